/*
 * Narrows a stored JSON integer to 32 bits by dropping the high half, so 4294967297 becomes 1 and
 * 4294967295 becomes -1.
 */
#include "support/EnqueteQuestionBase.h"

namespace ostrel {

int32_t EnqueteQuestionBase::LowBits(const nlohmann::json& integer)
{
    const uint64_t bits
        = integer.is_number_unsigned() ? integer.get<uint64_t>() : static_cast<uint64_t>(integer.get<int64_t>());
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

} // namespace ostrel
