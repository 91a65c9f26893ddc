/*
 * Checks and gathers a request's description, then hands it to a shared Transfer that the frame
 * loop's system drives. Before Send the setters and getters work on _description; Send moves it
 * and the handler into _transfer, and from then on the getters read the transfer and the setters
 * throw. Abort and the destructor reach the system through the transfer, and only while it is
 * unfinished and still attached to one.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/WebRequestSystem.h"

#include <algorithm>
#include <stdexcept>

namespace engine::net {
namespace {

bool IsControl(char c)
{
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // the cast lets UTF-8 text through.
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// RFC 9110 token characters.
bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Getters that return references need an object that outlives the call when there is no transfer
// yet.
const std::string EmptyText;
const HeaderList EmptyHeaders;

} // namespace

WebRequest::WebRequest(std::string method, std::string url)
{
    if (method.empty() || !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        throw std::invalid_argument("an HTTP method is an upper-case word");
    // A blank or line break here could split the request line, so it is refused before anything is
    // stored.
    if (std::any_of(url.begin(), url.end(), [](char c) { return IsControl(c) || c == ' '; }))
        throw std::invalid_argument("a URL holds no blank or control character");
    _description.method = std::move(method);
    _description.url = std::move(url);
}

WebRequest::~WebRequest()
{
    // A moved-from request has no transfer, so destroying it does not abort the exchange its new
    // owner holds.
    if (_transfer && !_transfer->IsDone())
        if (WebRequestSystem* system = _transfer->System())
            system->Abort(*_transfer, RequestAbortedError);
}

// The flag _sent is copied, not reset: a sent request that was moved from still counts as sent and
// refuses changes.
WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept
{
    if (this != &other) {
        // Takes over the old exchange, so that its destructor aborts it, if still in flight, at
        // the end of this block, when the new members are already in place.
        WebRequest dropped(std::move(*this));
        _description = std::move(other._description);
        _handler = std::move(other._handler);
        _transfer = std::move(other._transfer);
        _sent = other._sent;
    }
    return *this;
}

void WebRequest::RequireUnsent() const
{
    if (_sent)
        throw std::logic_error("a web request cannot change after it was sent");
}

void WebRequest::SetTimeout(int seconds)
{
    RequireUnsent();
    // A negative time-out becomes 0, which sets no deadline.
    _description.timeoutSeconds = std::max(seconds, 0);
}

void WebRequest::SetUploadBody(std::vector<uint8_t> body)
{
    RequireUnsent();
    _description.body = std::move(body);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value)
{
    RequireUnsent();
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenCharacter))
        throw std::invalid_argument("a header name is a token of letters, digits and a few marks");
    // A tab is allowed inside a value; a line break would start another header.
    if (std::any_of(value.begin(), value.end(), [](char c) { return IsControl(c) && c != '\t'; }))
        throw std::invalid_argument("the value of header " + std::string(name) + " holds a control character");
    // Only the value changes on a match; the position and first spelling stay. Setting "Accept"
    // and then "ACCEPT" leaves one header, named "Accept".
    for (auto& [existing, existingValue] : _description.headers) {
        if (EqualsIgnoringCase(existing, name)) {
            existingValue = value;
            return;
        }
    }
    _description.headers.emplace_back(name, value);
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler)
{
    RequireUnsent();
    _handler = std::move(handler);
}

void WebRequest::Send()
{
    if (_sent)
        throw std::logic_error("a web request is sent only once");
    // Set before the hand-over: the next line empties _description, so even if starting throws,
    // the request must not be changed or sent again.
    _sent = true;
    _transfer = std::make_shared<Transfer>(std::move(_description), std::move(_handler));
    WebRequestSystem::Current().Start(_transfer);
}

void WebRequest::Abort()
{
    // Aborting an unsent or finished request does nothing, so a published outcome is never
    // overwritten.
    if (!_transfer || _transfer->IsDone())
        return;
    if (WebRequestSystem* system = _transfer->System())
        system->Abort(*_transfer, RequestAbortedError);
}

bool WebRequest::IsDone() const
{
    return _transfer && _transfer->IsDone();
}

WebRequestResult WebRequest::Result() const
{
    // An unsent request reports InProgress just like one in flight; IsSent tells them apart.
    return _transfer ? _transfer->Result() : WebRequestResult::InProgress;
}

const std::string& WebRequest::Error() const
{
    return _transfer ? _transfer->Error() : EmptyText;
}

int64_t WebRequest::ResponseCode() const
{
    return _transfer ? _transfer->ResponseCode() : 0;
}

const HeaderList& WebRequest::ResponseHeaders() const
{
    return _transfer ? _transfer->ResponseHeaders() : EmptyHeaders;
}

std::optional<std::string_view> WebRequest::GetResponseHeader(std::string_view name) const
{
    for (const auto& [headerName, value] : ResponseHeaders())
        if (EqualsIgnoringCase(headerName, name))
            return value;
    return std::nullopt;
}

const std::string& WebRequest::Method() const
{
    return _transfer ? _transfer->Request().method : _description.method;
}

const std::string& WebRequest::Url() const
{
    // The transfer starts out with the requested URL, so this holds a sensible value before any
    // response.
    return _transfer ? _transfer->FinalUrl() : _description.url;
}

std::span<const uint8_t> WebRequest::DownloadedBytes() const
{
    // Empty while in flight, since the buffer may still grow and move. A streamed download stays
    // empty here too, because its bytes go to the handler.
    if (!_transfer || !_transfer->IsDone())
        return {};
    return _transfer->Body();
}

std::vector<uint8_t> WebRequest::TakeDownloadedBytes()
{
    if (!_transfer || !_transfer->IsDone())
        return {};
    // Moves the buffer out without a copy, which ends the use of spans from DownloadedBytes on
    // this request; a later call finds nothing left.
    return std::move(_transfer->Body());
}

} // namespace engine::net
