#pragma once

#include "server/IRequestParameter.h"

#include "http/VantorRequestParams.h"

#include <vector>

namespace ostrel {

// Parameters for a URL-encoded UTF-8 form body, in the order added; a key added twice is
// sent twice.
class FormParams final : public IRequestParameter {
public:
    using IRequestParameter::Set;

    void Set(std::string_view key, std::optional<std::string_view> value) override;
    void Set(std::string_view key, int32_t value) override;
    void Set(std::string_view key, int64_t value) override;
    void Set(std::string_view key, bool value) override;
    // Sent as a Base64url text field, as in a query string.
    void Set(std::string_view key, std::span<const uint8_t> value) override;

    // The encoded body.
    std::vector<uint8_t> Data() const;
    // The form's own headers: its content type.
    VantorKeyValueList Headers() const;

private:
    VantorKeyValueList _form;
};

} // namespace ostrel
