#pragma once

#include "engine/core/Component.h"

namespace engine {

// Sizes a layout group should give its node; a negative value means "not set". Without a
// layout element (or with a size not set) a node's preferred size is the size its
// rectangle has now, or its minimum where the group controls that size. An element that
// ignores layout is left where it is.
class LayoutElement : public Component {
public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore) { _ignoreLayout = ignore; }

    float MinWidth() const { return _minWidth; }
    float MinHeight() const { return _minHeight; }
    float PreferredWidth() const { return _preferredWidth; }
    float PreferredHeight() const { return _preferredHeight; }
    float FlexibleWidth() const { return _flexibleWidth; }
    float FlexibleHeight() const { return _flexibleHeight; }
    void SetMinWidth(float width) { _minWidth = width; }
    void SetMinHeight(float height) { _minHeight = height; }
    void SetPreferredWidth(float width) { _preferredWidth = width; }
    void SetPreferredHeight(float height) { _preferredHeight = height; }
    void SetFlexibleWidth(float width) { _flexibleWidth = width; }
    void SetFlexibleHeight(float height) { _flexibleHeight = height; }

private:
    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
};

} // namespace engine
