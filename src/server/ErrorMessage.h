/*
 * Fixed Japanese texts for failed connections, time-outs, unreadable answers and failed loads.
 * Apart from the network and unknown errors, each has two lines split by "\n": what failed, then
 * what to try.
 */
#pragma once

namespace ostrel {

// The client's own error texts.
struct ErrorMessage {
    static constexpr const char* NetworkErrorMessage = "ネットワークに接続できません";
    static constexpr const char* RequestTimeoutErrorMessage
        = "サーバーへの接続中にタイムアウトが発生しました。\n通信環境の良い場所で再度お試しください。";
    static constexpr const char* SerializationErrorMessage
        = "通信の読み取りに失敗しました。\n通信環境の良い場所で再度お試しください。";
    static constexpr const char* CatalogLoadFailedErrorMessage
        = "データのロードに失敗しました。\n通信環境の良い場所で再度お試しください。";
    // Advises trying again after restarting the app, where the other two-line texts advise a place
    // with better reception.
    static constexpr const char* CacheDeleteFailedErrorMessage
        = "キャッシュの削除に失敗しました。\nアプリ再起動後に再度お試しください。";
    static constexpr const char* AssetLoadFailedErrorMessage
        = "アセットのロードに失敗しました。\n通信環境の良い場所で再度お試しください。";
    static constexpr const char* AssetLoadTimeoutErrorMessage
        = "アセットのロード中にタイムアウトが発生しました。\n通信環境の良い場所で再度お試しください。";
    // These three names share one text, so editing AssetLoadFailedErrorMessage changes them as
    // well.
    static constexpr const char* FileDownloaderFailedErrorMessage = AssetLoadFailedErrorMessage;
    static constexpr const char* CriCueSheetLoadFailedErrorMessage = AssetLoadFailedErrorMessage;
    static constexpr const char* ChartLoadFailedErrorMessage = AssetLoadFailedErrorMessage;
    static constexpr const char* UnknownErrorMessage = "予期せぬエラーが発生しました";
};

} // namespace ostrel
