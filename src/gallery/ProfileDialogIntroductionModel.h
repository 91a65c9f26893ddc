#pragma once

#include "masterdata/records/MasterCharacterIntroduction.h"
#include "savedata/UserChapter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// One introduction of a profile with its lock state: unlocked exactly when every condition it
// names is met (one of its stories read in any route; the happy or love sum of the
// character's own route at 100 or more).
class ProfileDialogIntroductionModel {
public:
    static constexpr int32_t MaxValue = 100;

    // A happy or love condition with no route of the character to read it from stays locked.
    ProfileDialogIntroductionModel(std::shared_ptr<const MasterCharacterIntroduction> introduction,
        const UserChapter* selfUserChapter, const std::vector<int32_t>& readStoryIds);

    std::shared_ptr<const MasterCharacterIntroduction> Introduction;
    bool Locked = false;
};

} // namespace ostrel
