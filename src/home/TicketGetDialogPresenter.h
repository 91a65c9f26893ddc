#pragma once

#include "home/TicketGetDialogResult.h"
#include "home/TicketGetDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace ostrel {

struct UserTicketResponse;

// The ticket recovery flow of every home screen: the server's offer, the dialog with today's
// remaining shares and advertisements, a confirmation past five tickets, the chosen recovery
// and the server's record of it.
class TicketGetDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        static constexpr const char* ShowTicketRecoveryResponse = "GetTicketRecoveryResponse";
        static constexpr const char* Result = "Result";
    };

    struct Texts {
        static constexpr const char* ConfirmTitle = "確認";
        static constexpr const char* LimitBody
            = "手鏡は最大5つまでしか所持できません。\n補充を行ってもよろしいですか？";
        static constexpr const char* ShareDoneTitle = "シェア成功";
        static constexpr const char* ShareDoneBody = "シェアによる補充を完了しました。";
        static constexpr const char* AdvertisementDoneTitle = "広告視聴完了";
        static constexpr const char* AdvertisementDoneBody = "広告視聴による補充を完了しました。";
        static constexpr const char* ErrorTitle = "エラー";
        static constexpr const char* AdvertisementErrorBody
            = "広告の読み込みに失敗しました。\nしばらく時間をおいて再度お試しください。\n(";
    };
    static constexpr const char* AdvertisementKeyword = "女性向けゲーム";

    // The whole flow; (whether a ticket was recovered, how).
    static engine::Task<std::pair<bool, TicketGetDialogResult>> ShowModalAsync(std::optional<int32_t> chapterId);
    // Whether a recovery of gain tickets while holding held asks first: past five it does.
    static bool NeedsLimitConfirmation(int32_t held, int32_t gain) { return held + gain >= 6; }
    static engine::Task<bool> ConfirmTicketRecover(TicketGetDialogResult result, UserTicketResponse response);
    // Loads and shows one rewarded advertisement; true when the reward was granted. A load
    // error is told to the player here.
    static engine::Task<bool> ShowRewardedAd();

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void OnClose();
    void OnGetTicket(TicketGetDialogResult result);
    void SetResultAndClose(TicketGetDialogResult result);

    static engine::Task<std::pair<bool, TicketGetDialogResult>> ShareRecovery(
        std::shared_ptr<engine::Subject<engine::Unit>> closeSignal);
    static engine::Task<std::pair<bool, TicketGetDialogResult>> AdvertisementRecovery(
        std::shared_ptr<engine::Subject<engine::Unit>> closeSignal);

    engine::ObjectPtr<TicketGetDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    bool _closing = false;
};

} // namespace ostrel
