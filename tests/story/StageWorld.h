#pragma once

#include "StorySaveData.h"

#include "story/StoryAssets.h"
#include "story/StoryPlaySetting.h"
#include "story/StoryPlayView.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "masterdata/MasterManager.h"
#include "masterdata/scenario/Paragraph.h"

#include "framework/AddressableResourceLoader.h"
#include "framework/AssetMap.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "engine/ui/InputSimulator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::testing {

inline constexpr float kStageFrame = 1.0f / 60.0f;

// The stage in a frame loop on virtual time, with its templates, the sound managers, a small
// master database (loaded into MasterManager::Instance()), the pictures and sounds it names in
// memory, player data with its names and the reading settings in a preference store.
//
// Master content: musics "bgm_daily" and "bgm_night"; sound "se_door"; backgrounds "bg_room"
// (tint #FFE0C0), "bg_night" (no tint), "bg_street" (a tint that is no colour); picture sets
// "yunaki_smile" and "yunaki_angry" (one character, face and eye) and "sorune_normal" (no face
// or eye); speaker "ユナキ" with her own name frame; field animations "shake_v" (field,
// before the picture too), "jump_center" (centre slot, before the picture too), "warp_left"
// (left slot), "zoom" (field), "odd" (an unknown controller), "typo" (a state nobody has);
// particles "sakura", "snow" and "ghost" (no template).
class StageWorld {
public:
    StageWorld();
    ~StageWorld();
    StageWorld(const StageWorld&) = delete;
    StageWorld& operator=(const StageWorld&) = delete;

    void Frame() { loop.RunFrame(kStageFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Seconds(double seconds);
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200);

    // Loads what the paragraph needs into the reading's asset map, as the player does before
    // the first paragraph, and fills its asset members.
    void Prepare(Paragraph& paragraph);
    // Prepares the paragraph and starts staging it with the world's token.
    engine::Task<void> Show(Paragraph paragraph);
    // A tap on the stage's tap area, delivered in the next frame.
    void Tap();

    StoryPlayView& Stage() const { return *stage.storyPlayView; }
    // The node of a character slot: "Left", "Center" or "Right".
    CharacterView& Slot(const std::string& name) const;

    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    MasterManager::ScopedInstance master;
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> memory = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<AddressableResourceLoader> loader;
    std::shared_ptr<AssetMap> assetMap;
    std::shared_ptr<engine::MemoryPreferenceStore> preferences = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<StorySaveData> saveData = std::make_shared<StorySaveData>();
    std::shared_ptr<StoryPlaySetting> setting = std::make_shared<StoryPlaySetting>();
    engine::CancellationTokenSource paragraphs;
    StoryAssets::Stage stage;

private:
    std::shared_ptr<engine::PreferenceStore> _previousPreferences;
    std::optional<ScopedSaveData> _currentSaveData;
};

// One paragraph cell by cell, in the scenario's terms.
struct ParagraphCells {
    std::optional<std::string> message {};
    std::optional<std::string> speaker {};
    std::optional<std::string> center {};
    std::optional<std::string> left {};
    std::optional<std::string> right {};
    std::optional<std::string> background {};
    std::optional<std::string> fade {};
    std::optional<std::string> bgm {};
    std::optional<std::string> se {};
    std::optional<std::string> place {};
    std::vector<std::pair<std::string, std::string>> effects {};
    std::optional<std::string> afterTap {};
    std::optional<std::string> afterTapValue {};
};
Paragraph MakeParagraph(const ParagraphCells& cells, int32_t id = 1);

// What the stage shows, sampled after each frame: every change since the last sample becomes
// one line ("cover up", "background Background/room", "center in ユナキ", "label ユナキ",
// "typing", "typed", ...), in a fixed order within one sample.
class StageProbe {
public:
    explicit StageProbe(const StageWorld& world) : _world(world) { Sample(); }

    void Sample();
    // Runs frames, sampling after each, until the predicate holds.
    bool FramesUntil(StageWorld& world, const std::function<bool()>& done, int limit = 1200);

    const std::vector<std::string>& Lines() const { return _lines; }
    void Clear() { _lines.clear(); }
    // Whether the lines hold these in this order (others may come between).
    bool InOrder(const std::vector<std::string>& expected) const;

private:
    struct Snapshot {
        int cover = 0; // 0 clear, 1 between, 2 covered
        int coverWithoutUI = 0;
        std::string background;
        std::string slots[3];
        std::string field;
        // Going back means the state started again.
        float fieldTime = 0.0f;
        std::string window;
        std::string label;
        bool typing = false;
        bool typed = false;
        bool marker = false;
        float windowAlpha = 1.0f;
        bool place = false;
        std::string notice;
        bool flash = false;
        int32_t bgm = 0;
        bool bgmPaused = false;
        std::vector<std::string> sounds;
        std::vector<std::string> particles;
        float remind = 0.0f;
    };
    Snapshot Take() const;

    const StageWorld& _world;
    Snapshot _last;
    bool _first = true;
    std::vector<std::string> _lines;
};

} // namespace ostrel::testing
