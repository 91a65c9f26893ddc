#pragma once

#include "framework/DialogView.h"

namespace ostrel {

// The loading dialog's view; the same template as the mini loading.
class LoadingView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/Parts/LoadingView";

    // Built from the template and left as it is: its cameras join the stack when it appears.
    static engine::Task<LoadingView*> LoadAsync();
};

} // namespace ostrel
