/*
 * Runs HTTP transfers on one libcurl multi handle. Start ties a curl easy handle to a Transfer in
 * an Exchange and adds it to the multi handle. Nothing moves until Pump is called: curl then does
 * what work is ready, the static callbacks pass status, headers and body to the Transfer, and
 * finished ones are told so and dropped. _exchanges owns the Exchanges by the Transfer's address,
 * so a Transfer has to stay in place until it is finished or removed.
 */
#include "engine/net/CurlTransport.h"

#include "engine/net/Transfer.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::net {
namespace {

void InitialiseLibraryOnce()
{
    // When the initialisation throws, the flag stays unset, so the next transport tries again
    // instead of going on without the library.
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

std::string_view Trim(std::string_view text)
{
    // Header lines come from curl with their line ending still on, so that goes along with the
    // blanks.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Header names are compared without regard to case. The casts are needed because std::tolower is
// undefined for negative char values.
bool HasHeader(const HeaderList& headers, std::string_view name)
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(headerName[i]))
                == std::tolower(static_cast<unsigned char>(name[i]));
        if (same)
            return true;
    }
    return false;
}

// The texts callers see; curl's own error buffer may quote the URL, which is not shown.
std::string ErrorText(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return RequestTimeoutError;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT:
        return "Cannot connect to destination host";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return "Unable to complete SSL connection";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "Unsupported protocol";
    case CURLE_URL_MALFORMAT:
        return "Malformed URL";
    case CURLE_TOO_MANY_REDIRECTS:
        return "Redirect limit exceeded";
    default:
        return curl_easy_strerror(code);
    }
}

} // namespace

// Kept on the heap, since curl holds its address as callback data and that must not change when
// the map does. The easy handle has to be out of the multi handle before this is destroyed.
struct CurlTransport::Exchange {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Transfer* transfer = nullptr;
    bool contentLengthSeen = false;

    ~Exchange()
    {
        if (easy)
            curl_easy_cleanup(easy);
        // Freed after the easy handle, which refers to the list without copying it. A null list,
        // from a Start that failed early, is fine here.
        curl_slist_free_all(headers);
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& exchange = *static_cast<Exchange*>(user);
        size_t length = size * count;
        std::string_view line(data, length);
        if (line.starts_with("HTTP/")) {
            // The status code is the second word of the status line.
            int64_t code = 0;
            // "HTTP/1.1 404 Not Found" gives 404, as the parsing stops at the blank after the
            // digits. A line without a number leaves the code at 0.
            size_t blank = line.find(' ');
            if (blank != std::string_view::npos)
                std::from_chars(line.data() + blank + 1, line.data() + line.size(), code);
            // Each response in a redirect chain brings its own status line, so the length check is
            // armed again for the body that follows.
            exchange.contentLengthSeen = false;
            exchange.transfer->ReceiveStatus(code, std::string(Trim(line)));
            return length;
        }
        // Only the first colon separates, so a value such as a URL keeps its own. The blank line
        // that ends the headers has no colon and is passed over, yet its length is returned,
        // because a smaller count makes curl abort.
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0)
            exchange.transfer->ReceiveHeader(
                std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        return length;
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user)
    {
        auto& exchange = *static_cast<Exchange*>(user);
        size_t length = size * count;
        // The announced length is reported once, ahead of the first body bytes, so the transfer
        // can refuse the body before taking any of it. curl gives -1 when the length is unknown,
        // and then ReceiveBody alone can stop it. Returning 0 for received data makes curl end the
        // transfer with a write error, which Pump passes to Fail.
        if (!exchange.contentLengthSeen) {
            exchange.contentLengthSeen = true;
            curl_off_t announced = -1;
            if (curl_easy_getinfo(exchange.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
                && announced >= 0 && !exchange.transfer->ReceiveContentLength(static_cast<uint64_t>(announced)))
                return 0;
        }
        if (!exchange.transfer->ReceiveBody({reinterpret_cast<const uint8_t*>(data), length}))
            return 0;
        return length;
    }
};

CurlTransport::CurlTransport()
{
    InitialiseLibraryOnce();
    _multi = curl_multi_init();
    if (!_multi)
        throw std::runtime_error("libcurl could not create a multi handle");
}

CurlTransport::~CurlTransport()
{
    // The order matters to curl: easy handles leave the multi handle, then they are cleaned up,
    // and the multi handle goes last. Transfers still under way get neither Finish nor Fail.
    for (auto& [transfer, exchange] : _exchanges)
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), exchange->easy);
    _exchanges.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlTransport::Start(Transfer& transfer)
{
    const Transfer::Description& request = transfer.Request();
    auto exchange = std::make_unique<Exchange>();
    exchange->transfer = &transfer;
    exchange->easy = curl_easy_init();
    if (!exchange->easy)
        throw std::runtime_error("libcurl could not create a request");
    CURL* easy = exchange->easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot point the request at a file
    // URL.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which is unsuitable in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // The custom request replaces just the method word. A PUT with a body is thus sent through
        // the POST options below, while a DELETE without one carries no body.
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || !request.body.empty()) {
            // curl does not copy the body, so the request's bytes must stay unchanged until the
            // transfer ends. The explicit size lets them contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
        }
    }

    auto append = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(exchange->headers, line.c_str());
        // A failed append leaves the old list intact; it is still held by the exchange and freed
        // with it.
        if (!grown)
            throw std::runtime_error("out of memory for request headers");
        exchange->headers = grown;
    };
    // In curl's notation "Name;" sends a header with no value, whereas "Name:" suppresses one that
    // curl would add itself. An empty X-Tag therefore becomes "X-Tag;".
    for (const auto& [name, value] : request.headers)
        append(value.empty() ? name + ";" : name + ": " + value);
    // The library sets no content type of its own and never waits for a "100 Continue".
    bool hasBody = request.method == "POST" || !request.body.empty();
    if (hasBody && !HasHeader(request.headers, "Content-Type"))
        append("Content-Type:");
    if (!HasHeader(request.headers, "Expect"))
        append("Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, exchange->headers);

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, exchange.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, exchange.get());
    // Lets Pump get from the easy handle in a completion message back to its Exchange.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, exchange.get());

    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK)
        throw std::runtime_error("libcurl could not take up the request");
    _exchanges.emplace(&transfer, std::move(exchange));
}

void CurlTransport::Remove(Transfer& transfer)
{
    auto found = _exchanges.find(&transfer);
    // A transfer that has finished or was never started is left alone, so calling this late does
    // no harm.
    if (found == _exchanges.end())
        return;
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), found->second->easy);
    _exchanges.erase(found);
}

void CurlTransport::Pump()
{
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Exchange* exchange = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &exchange);
        CURLcode code = message->data.result;
        Transfer& transfer = *exchange->transfer;
        // CURLE_OK tells that the exchange completed, whatever the HTTP status: a 404 also ends in
        // Finish.
        if (code == CURLE_OK) {
            char* effectiveUrl = nullptr;
            curl_easy_getinfo(exchange->easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
            transfer.Finish(effectiveUrl ? effectiveUrl : "");
        } else {
            // A limit the transfer enforced itself has already recorded its own failure.
            transfer.Fail(WebRequestResult::ConnectionError, ErrorText(code));
        }
        // Comes after Finish because effectiveUrl points into memory of the easy handle, which the
        // erase frees. The removal also invalidates message, so nothing may read it from here on.
        curl_multi_remove_handle(multi, exchange->easy);
        _exchanges.erase(&transfer);
    }
}

} // namespace engine::net
