#pragma once

#include "server/IRequestParameter.h"

#include "http/VantorRequestParams.h"

namespace ostrel {

// Parameters for a query string: keys and values escaped as RFC 3986 data, in the order
// first set; setting a key again replaces its value in place.
class UrlParams final : public IRequestParameter {
public:
    using IRequestParameter::Set;

    void Set(std::string_view key, std::optional<std::string_view> value) override;
    void Set(std::string_view key, int32_t value) override;
    void Set(std::string_view key, int64_t value) override;
    void Set(std::string_view key, bool value) override;
    void Set(std::string_view key, std::span<const uint8_t> value) override;

    // The escaped pairs, for the connection's URL.
    const VantorKeyValueList& Params() const { return _params; }

private:
    void SetEscaped(std::string key, std::string value);

    VantorKeyValueList _params;
};

} // namespace ostrel
