#pragma once

namespace ostrel {

// What one gallery tab lists; the page tells the kinds apart by their type.
class IGalleryListModel {
public:
    virtual ~IGalleryListModel() = default;
};

} // namespace ostrel
