#pragma once

#include "engine/core/Node.h"
#include "engine/scene/TemplateRegistry.h"

namespace ostrel {

// The templates of the support screens' dialogs: "UI/Prefabs/DataTransferDialogView",
// "UI/Prefabs/DataTransferSettingDialogView", "UI/Prefabs/NameSettingDialogView" and
// "UI/Prefabs/SystemSettingDialogView", with the animator states their views play.
class SupportAssets {
public:
    static void Register(engine::TemplateRegistry& templates);

    static void BuildDataTransferDialogView(engine::Node& root);
    static void BuildDataTransferSettingDialogView(engine::Node& root);
    static void BuildNameSettingDialogView(engine::Node& root);
    static void BuildSystemSettingDialogView(engine::Node& root);
};

} // namespace ostrel
