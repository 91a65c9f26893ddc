/*
 * Builds a story stage in memory for tests and turns what it shows into lines of text. The
 * constructor loads small master data, starts the sound managers and instantiates the stage,
 * running frames wherever a load has to finish. A test then makes a paragraph from cells, shows
 * it, and runs frames through the probe, which takes a snapshot after each one and writes a line
 * for what changed since the last. Expected lines are finally looked up in order, with others
 * allowed between them.
 */
#include "StageWorld.h"

#include "story/CharacterView.h"
#include "story/CharactersView.h"

#include "sound/SoundAssets.h"

#include "masterdata/database/DatabaseBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/scene/GameObjectTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ostrel::testing {
namespace {

// Fills in just the id, the prefix and the full name; the other columns stay empty or zero. The
// constructor takes its arguments by position, so a new column has to be added at its place here.
MasterCharacter Character(int32_t id, std::string fullName, std::string prefix)
{
    return MasterCharacter(id, std::move(prefix), {}, {}, 0, {}, {}, {}, std::move(fullName), {}, {}, {}, {}, {}, {}, 0,
        {}, {}, 0, 0, 0, 0, {}, {});
}

// The rows name their assets by the last part of an address: "daily_loop" belongs to
// "Bgm/daily_loop" and "room" to "Background/room", which the StageWorld constructor adds. A new
// row that is to load needs its asset added there as well.
std::vector<uint8_t> MasterFile()
{
    DatabaseBuilder builder;
    builder.Append(std::vector<MasterBgm> {
        MasterBgm(1, "bgm_daily", "", "daily_loop", 0), MasterBgm(2, "bgm_night", "", "night_loop", 0)});
    builder.Append(std::vector<MasterSe> {MasterSe(1, "se_door", "door", false)});
    builder.Append(std::vector<MasterBackground> {MasterBackground(1, "bg_room", "room", "#FFE0C0", 0),
        MasterBackground(2, "bg_night", "night", "", 0), MasterBackground(3, "bg_street", "street", "sepia", 0)});
    builder.Append(
        std::vector<MasterCharacterAssetSetting> {MasterCharacterAssetSetting(1, "yunaki_smile", "yunaki_full",
                                                      "yunaki_smile", "yunaki_eye", 10.0f, 20.0f, "ユナキ", "ユナキ"),
            MasterCharacterAssetSetting(
                2, "yunaki_angry", "yunaki_full", "yunaki_angry", "yunaki_eye", 10.0f, 20.0f, "ユナキ", "ユナキ"),
            MasterCharacterAssetSetting(3, "sorune_normal", "sorune_full", "", "", 0.0f, 0.0f, "ソルネ", "ソルネ")});
    builder.Append(std::vector<MasterCharacter> {Character(1, "ユナキ", "yunaki")});
    builder.Append(std::vector<MasterStoryFieldAnimation> {
        MasterStoryFieldAnimation(1, "shake_v", "Story_Shake_vertical", "Field", false, false, 0, true, 0),
        MasterStoryFieldAnimation(
            2, "jump_center", "Story_Character_Jump", "CenterCharacter", false, false, 0, true, 0),
        MasterStoryFieldAnimation(3, "warp_left", "WarpFade", "LeftCharacter", false, false, 0, false, 0),
        MasterStoryFieldAnimation(4, "zoom", "Story_Zoom_in", "Field", false, false, 0, false, 0),
        MasterStoryFieldAnimation(5, "odd", "Story_Zoom_in", "Top", false, false, 0, false, 0),
        MasterStoryFieldAnimation(6, "typo", "Story_No_Such_State", "Field", false, false, 0, false, 0)});
    builder.Append(std::vector<MasterStoryParticleEffect> {MasterStoryParticleEffect(1, "sakura", "Particle_Sakura"),
        MasterStoryParticleEffect(2, "snow", "Particle_Snow"),
        MasterStoryParticleEffect(3, "ghost", "Particle_Missing")});
    return builder.Build();
}

void AddSprite(engine::MemoryAssetProvider& memory, const std::string& address)
{
    // 2 by 2 pixels of four bytes make the 16 bytes, all at 255: opaque white.
    auto texture = std::make_shared<engine::Texture2D>(2, 2, std::vector<uint8_t>(16, 255));
    memory.Add(address, engine::Sprite(texture));
}

void AddClip(engine::MemoryAssetProvider& memory, const std::string& address)
{
    memory.Add(address, engine::AudioClip(48000, 1, int64_t(48000)));
}

// "Images/Character/full/yunaki_full" gives "yunaki_full". For an address without a slash rfind
// returns npos, and npos + 1 wraps to 0, so the whole address is returned. No sprite gives "-".
std::string LastPart(const std::shared_ptr<const engine::Sprite>& sprite)
{
    if (!sprite)
        return "-";
    const std::string& address = sprite->Address();
    return address.substr(address.rfind('/') + 1);
}

// The animator reports its state as a hash, so the name is found by comparing that hash with the
// states of the first layer. "-" means there is nothing to ask, "?" that the hash belongs to no
// state listed there.
std::string StateName(const engine::Animator* animator)
{
    if (!animator || !animator->Controller() || animator->LayerCount() == 0)
        return "-";
    const int hash = animator->GetCurrentAnimatorStateInfo(0).shortNameHash;
    for (const auto& state : animator->Controller()->Layers()[0].states)
        if (state.shortNameHash == hash)
            return state.state.name;
    return "?";
}

// Reduces the alpha to 0 for clear, 1 for partly covered and 2 for fully covered; a missing fade
// counts as clear. A fade running through 0.2, 0.5 and 0.8 stays at 1, so the probe notes where it
// starts and ends and not each step.
int CoverLevel(const FadeView* fade)
{
    const float alpha = fade && fade->CanvasGroup() ? fade->CanvasGroup()->Alpha() : 0.0f;
    return alpha <= 0.0f ? 0 : alpha >= 1.0f ? 2 : 1;
}

} // namespace

StageWorld::StageWorld()
{
    // Install returns the store it replaces, which the destructor puts back.
    _previousPreferences = engine::PreferenceStore::Install(preferences);
    auto& assets = loop.Service<engine::AssetSystem>();
    assets.AddProvider(templates);
    assets.AddProvider(memory);
    loader = std::make_shared<AddressableResourceLoader>(assets);
    assetMap = std::make_shared<AssetMap>(loader);
    SoundAssets::Register(*templates);
    StoryAssets::Register(*templates);

    // The end of this address matches the name given to LoadAsync below. The file must be in
    // memory before that load starts.
    memory->Add("Master/MasterData_stage", engine::TextAsset(MasterFile()));
    for (const char* address : {"Images/Character/full/yunaki_full", "Images/Character/face/yunaki_smile",
             "Images/Character/face/yunaki_angry", "Images/Character/eye/yunaki_eye",
             "Images/Character/full/sorune_full", "Background/room", "Background/night", "Background/street",
             "Images/Story/StoryPlay/story_serif_window_name_frame_def",
             "Images/Story/StoryPlay/story_serif_window_name_frame_yunaki"})
        AddSprite(*memory, address);
    for (const char* address : {"Bgm/daily_loop", "Bgm/night_loop", "Se/door"})
        AddClip(*memory, address);

    MasterManager::Instance().SetResourceLoader(loader);
    auto master = MasterManager::Instance().LoadAsync("stage");
    FramesUntil([&] { return master.IsCompleted(); });
    master.GetResult();
    // The managers are started through static calls and later found through Instance(), which is
    // how the probe reads the music and sounds.
    auto bgm = BgmManager::InitializeAsync(loader);
    FramesUntil([&] { return bgm.IsCompleted(); });
    bgm.GetResult();
    auto se = SeManager::InitializeAsync(loader);
    FramesUntil([&] { return se.IsCompleted(); });
    se.GetResult();
    // Held in an optional so that the scope starts here, not when the members are built, and can
    // be ended explicitly in the destructor.
    _currentSaveData.emplace(saveData);

    // The dialog's default frame is loaded with the reading's assets.
    assetMap->RequireAsset<engine::Sprite>("Images/Story/StoryPlay/story_serif_window_name_frame_def");
    auto frame = assetMap->LoadAllRequestsAsync();
    FramesUntil([&] { return frame.IsCompleted(); });
    frame.GetResult();

    // The lambda sets `stage` while the template is instantiated, so Stage() may be used only
    // after Instantiate. The root's name is the first part of the path that Tap uses.
    engine::GameObjectTemplate prefab("StoryPlayDialogView", engine::TransformKind::Rect, [this](engine::Node& root) {
        engine::Node& camera = engine::Node::Create("Camera", &root);
        stage = StoryAssets::BuildStage(root, &camera.AddComponent<engine::Camera>());
    });
    prefab.Instantiate();
    // Initialize receives the asset map, so the frame loaded above has to be complete by now.
    Stage().Initialize(*assetMap);
    Stage().InitializeTextUI();
}

StageWorld::~StageWorld()
{
    // The destructor body runs before the members are destroyed, so the earlier save data and
    // preferences are current again while the stage's parts go away.
    _currentSaveData.reset();
    engine::PreferenceStore::Install(_previousPreferences);
}

// Rounds to the nearest frame: a quotient of 29.9999 runs 30 frames, where cutting it off would
// run 29.
void StageWorld::Seconds(double seconds)
{
    Frames(int(std::lround(seconds / kStageFrame)));
}

// Asks before each frame, so a condition that already holds costs no frame. With a limit of 3 it
// runs at most three frames and asks once more after the last. Missing the limit fails the test
// without stopping it, so callers that cannot go on should look at the result.
bool StageWorld::FramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        Frame();
    }
    const bool reached = done();
    EXPECT_TRUE(reached) << "still not done after " << limit << " frames";
    return reached;
}

// The paragraph first registers what it needs, then the map loads the requests; in the other order
// the load would miss them. Returns once the load has completed or the frame limit is reached.
void StageWorld::Prepare(Paragraph& paragraph)
{
    paragraph.RequireAssets(*assetMap);
    auto load = assetMap->LoadAllRequestsAsync();
    FramesUntil([&] { return load.IsCompleted(); });
    load.GetResult();
}

// The frames needed for loading run inside this call, so the returned task covers the display
// alone. It does not wait for that task: the caller runs frames to move it on, and the token from
// `paragraphs` is what can cancel it.
engine::Task<void> StageWorld::Show(Paragraph paragraph)
{
    Prepare(paragraph);
    return Stage().ShowParagraphAsync(std::move(paragraph), setting, paragraphs.Token(), assetMap);
}

void StageWorld::Tap()
{
    // The path is made of node names, so renaming a node on the way breaks the tap.
    input.Tap("StoryPlayDialogView/StoryPlayView/StageCanvas/TapScreen");
}

// Any name other than "Left" and "Right" selects the center.
CharacterView& StageWorld::Slot(const std::string& name) const
{
    CharactersView& characters = *Stage().Characters();
    return name == "Left" ? *characters.LeftCharacter()
        : name == "Right" ? *characters.RightCharacter()
                          : *characters.CenterCharacter();
}

// Turns the short cells of a test into a full paragraph. Effects fill the numbered fields from the
// first on: two pairs set Effect1 and Effect2 with their values and leave the rest untouched, and
// a sixth pair is ignored.
Paragraph MakeParagraph(const ParagraphCells& cells, int32_t id)
{
    Paragraph paragraph;
    paragraph.Id = id;
    paragraph.Message = cells.message;
    paragraph.Speaker = cells.speaker;
    paragraph.CharacterCenter = cells.center;
    paragraph.CharacterLeft = cells.left;
    paragraph.CharacterRight = cells.right;
    paragraph.Background = cells.background;
    paragraph.FadeType = cells.fade;
    paragraph.Bgm = cells.bgm;
    paragraph.Se = cells.se;
    paragraph.Place = cells.place;
    // Pointers to the numbered fields let one loop fill them; both arrays must keep the same order
    // so that a value stays with its effect.
    std::optional<std::string>* effects[]
        = {&paragraph.Effect1, &paragraph.Effect2, &paragraph.Effect3, &paragraph.Effect4, &paragraph.Effect5};
    std::optional<std::string>* values[] = {&paragraph.Effect1Value, &paragraph.Effect2Value, &paragraph.Effect3Value,
        &paragraph.Effect4Value, &paragraph.Effect5Value};
    for (size_t i = 0; i < cells.effects.size() && i < 5; ++i) {
        *effects[i] = cells.effects[i].first;
        *values[i] = cells.effects[i].second;
    }
    paragraph.AfterTapEffect = cells.afterTap;
    paragraph.AfterTapEffectValue = cells.afterTapValue;
    return paragraph;
}

// Reads the stage without changing it, mostly as short words, so that snapshots can be compared
// field by field and printed.
StageProbe::Snapshot StageProbe::Take() const
{
    const StoryPlayView& stage = _world.Stage();
    Snapshot snapshot;
    snapshot.cover = CoverLevel(stage.FadeWithUIView());
    snapshot.coverWithoutUI = CoverLevel(stage.FadeWithoutUIView());
    const engine::Image* background = stage.Background()->Image();
    // "none" is a disabled image, while "-" is an enabled one without a sprite.
    snapshot.background = background->Enabled() ? LastPart(background->GetSprite()) : "none";
    const char* names[] = {"Left", "Center", "Right"};
    for (int i = 0; i < 3; ++i) {
        // One string per slot holds the animator state, the character, the full picture and the
        // face. A change in any of the four makes the string differ, and Sample then writes the
        // whole slot. A face whose root is inactive reads "-" even if its sprite is still set.
        const CharacterView& slot = _world.Slot(names[i]);
        snapshot.slots[i] = StateName(slot.Animator()) + " " + slot.CurrentCharacter().value_or("-") + " "
            + LastPart(slot.Full()->GetSprite()) + " "
            + (slot.FaceRoot()->ActiveSelf() ? LastPart(slot.Face()->GetSprite()) : "-");
    }
    snapshot.field = StateName(stage.Field()->Animator());
    snapshot.fieldTime = stage.Field()->Animator()->GetCurrentAnimatorStateInfo(0).normalizedTime;
    const TextView& text = *stage.Text();
    // Taken from the animator's parameters, so the window counts as changed when it is requested,
    // not when its animation ends. Serif wins if both are set.
    const bool serif = text.Animator()->GetBool(TextView::ShowSerifParameter);
    const bool descriptive = text.Animator()->GetBool(TextView::ShowDescriptiveParameter);
    snapshot.window = serif ? "Serif" : descriptive ? "Descriptive" : "None";
    snapshot.label = text.LabelRoot()->ActiveSelf() ? text.Label()->GetText() : "";
    // Remains true once the text is complete, as long as it is on screen. The next line needs a
    // text that is not empty, or an empty message would count as fully typed.
    snapshot.typing = !text.CurrentText().empty();
    snapshot.typed = !text.AllText().empty() && text.CurrentText() == text.AllText();
    snapshot.marker = text.TapMarker()->ActiveSelf();
    snapshot.windowAlpha = text.TextBackgroundCanvasGroup()->Alpha();
    snapshot.place = stage.PlaceDisplay()->GetNode().ActiveSelf();
    snapshot.notice = stage.LeftTopStoryNotice()->Text()->GetText();
    snapshot.flash = stage.Flash()->CanvasGroup()->Alpha() > 0.0f;
    // Without a manager the snapshot keeps its default values.
    if (BgmManager* bgm = BgmManager::Instance()) {
        snapshot.bgm = bgm->PlayingBgmId();
        snapshot.bgmPaused = bgm->IsPaused();
    }
    if (SeManager* se = SeManager::Instance())
        for (const auto& state : se->PlayStates())
            if (state.AssetCode() && state.AudioSource().IsPlaying())
                snapshot.sounds.push_back(*state.AssetCode());
    // A node waiting for destruction is still a child, but counts as gone from the moment its
    // removal is requested.
    for (engine::Node* child : stage.EffectRoot()->Children())
        if (!child->IsDestroyPending())
            snapshot.particles.push_back(child->Name());
    snapshot.remind = stage.RemindEffectVolume()->Weight();
    return snapshot;
}

// The first call only stores a starting point and writes nothing. Later calls compare with the
// previous snapshot, so changes that fall between two samples merge into one. Changes seen in the
// same sample are written in the order of the checks below, and InOrder expectations rely on that
// order.
void StageProbe::Sample()
{
    Snapshot now = Take();
    if (_first) {
        _first = false;
        _last = now;
        return;
    }
    auto line = [this](std::string text) { _lines.push_back(std::move(text)); };
    // A partial cover is named by where it came from: levels 0, 1, 2, 1, 0 give "rising", "up",
    // "falling", "down". A jump from 0 to 2 gives just "up".
    auto coverLine = [](int now, int last) {
        return now == 2 ? "up" : now == 0 ? "down" : last == 0 ? "rising" : "falling";
    };
    if (now.bgm != _last.bgm)
        line("bgm " + std::to_string(now.bgm));
    if (now.bgmPaused != _last.bgmPaused)
        line(now.bgmPaused ? "bgm paused" : "bgm resumed");
    if (now.cover != _last.cover)
        line(std::string("cover ") + coverLine(now.cover, _last.cover));
    if (now.remind != _last.remind)
        line(now.remind > 0.0f ? "remind on" : "remind off");
    // A time that runs backwards means the same state was started again: from 0.8 to 0.1 writes a
    // line although the name is unchanged.
    if (now.field != _last.field || now.fieldTime < _last.fieldTime)
        line("field " + now.field);
    if (now.background != _last.background)
        line("background " + now.background);
    const char* slotNames[] = {"left", "center", "right"};
    for (int i = 0; i < 3; ++i)
        if (now.slots[i] != _last.slots[i])
            line(std::string(slotNames[i]) + " " + now.slots[i]);
    // Hiding is checked before the change of window and showing after it, so a swap within one
    // sample reads in that sequence. A fade over several samples writes the line for each drop in
    // alpha.
    if (now.windowAlpha < _last.windowAlpha)
        line("window hidden");
    if (now.place != _last.place)
        line(now.place ? "place " + _world.Stage().PlaceDisplay()->Place()->GetText() : "place gone");
    if (now.window != _last.window)
        line("window " + now.window);
    if (now.windowAlpha > _last.windowAlpha)
        line("window shown");
    if (now.label != _last.label)
        line("label " + now.label);
    if (now.notice != _last.notice)
        line("notice " + now.notice);
    // Compared by code, so a second start of a sound that is still playing writes no line. The end
    // of a sound is not noted.
    for (const std::string& sound : now.sounds)
        if (std::find(_last.sounds.begin(), _last.sounds.end(), sound) == _last.sounds.end())
            line("se " + sound);
    // Writes on the change from empty to not empty. A following text gets its own line only if a
    // sample saw the text empty in between.
    if (now.typing && !_last.typing)
        line("typing");
    if (now.typed && !_last.typed)
        line("typed");
    if (now.marker != _last.marker)
        line(now.marker ? "marker on" : "marker off");
    if (now.flash != _last.flash)
        line(now.flash ? "flash" : "flash gone");
    for (const std::string& particle : now.particles)
        if (std::find(_last.particles.begin(), _last.particles.end(), particle) == _last.particles.end())
            line("particle " + particle);
    for (const std::string& particle : _last.particles)
        if (std::find(now.particles.begin(), now.particles.end(), particle) == now.particles.end())
            line("particle gone " + particle);
    if (now.coverWithoutUI != _last.coverWithoutUI)
        line(std::string("picture cover ") + coverLine(now.coverWithoutUI, _last.coverWithoutUI));
    // Must come last, since the checks above need both snapshots and `now` is given up here.
    _last = std::move(now);
}

// Like the world's own loop, but samples after every frame so that short changes are caught.
// Frames run on the world directly are not sampled, and their changes show up together in the next
// sample.
bool StageProbe::FramesUntil(StageWorld& world, const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        world.Frame();
        Sample();
    }
    const bool reached = done();
    EXPECT_TRUE(reached) << "still not done after " << limit << " frames";
    return reached;
}

// Looks for the expected lines as a subsequence: with the lines a, b, c, asking for a, c succeeds
// and c, a fails. An empty list succeeds.
bool StageProbe::InOrder(const std::vector<std::string>& expected) const
{
    auto at = _lines.begin();
    for (const std::string& wanted : expected) {
        at = std::find(at, _lines.end(), wanted);
        if (at == _lines.end())
            return false;
        // Steps past the match, so a line expected twice must have been written twice.
        ++at;
    }
    return true;
}

} // namespace ostrel::testing
