/*
 * Holds the widgets of the ticket recovery dialog and offers what the player can do there as three
 * event streams. SetParts takes the widgets, LoadAsync delivers a checked instance, and Initialize
 * fills in the numbers. The share and advertisement streams come directly from their buttons,
 * while closing has two sources. The accessors dereference without a test, so they need a view
 * whose parts are set.
 */
#pragma once

#include "framework/ButtonView.h"
#include "framework/DialogView.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// Only a reference to it is used here, so the full type is left to the source.
struct UserTicketResponse;

// The ticket recovery dialog: today's remaining shares and advertisements with what each
// gives, a button for each and a close button.
class TicketGetDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/TicketGetDialogView";
    // This name and the next go to the animator as they stand, so they must match the animations
    // in the prefab.
    static constexpr std::string_view AppearAnimationName = "DialogView_open";
    static constexpr std::string_view DisappearAnimationName = "DialogView_close";

    // The null defaults let LoadAsync recognise a part that was not assigned.
    struct Parts {
        engine::Animator* animator = nullptr;
        engine::PointerDownTrigger* closePointerDown = nullptr;
        ButtonView* closeButton = nullptr;
        ButtonView* shareButton = nullptr;
        ButtonView* advertisementButton = nullptr;
        engine::Text* shareRemainingDescription = nullptr;
        engine::Text* advertisementRemainingDescription = nullptr;
        engine::Text* shareGetTicketCount = nullptr;
        engine::Text* advertisementGetTicketCount = nullptr;
    };

    // "本日あと {0}/{1}回".
    static std::string RemainingText(int32_t remaining, int32_t max);

    // Made from the template; fails when it lacks a part.
    static engine::Task<TicketGetDialogView*> LoadAsync();

    using DialogView::Initialize;
    // An overload declared here would hide the base's Initialize without the using line above it.
    // This one calls the base version first and then writes the counts.
    void Initialize(const UserTicketResponse& response);
    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    engine::Observable<engine::Unit> CloseEvent() const;
    engine::Observable<engine::Unit> ShareEvent() const { return _shareButton->OnClickObservable(); }
    engine::Observable<engine::Unit> AdvertisementEvent() const { return _advertisementButton->OnClickObservable(); }

    ButtonView& ShareButton() const { return *_shareButton; }
    ButtonView& AdvertisementButton() const { return *_advertisementButton; }

    // Takes the pointers over without checking them; the check is made in LoadAsync.
    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<engine::PointerDownTrigger> _closePointerDown;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<ButtonView> _shareButton;
    engine::ObjectPtr<ButtonView> _advertisementButton;
    engine::ObjectPtr<engine::Text> _shareRemainingDescription;
    engine::ObjectPtr<engine::Text> _advertisementRemainingDescription;
    engine::ObjectPtr<engine::Text> _shareGetTicketCount;
    engine::ObjectPtr<engine::Text> _advertisementGetTicketCount;
};

} // namespace ostrel
