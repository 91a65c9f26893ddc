/*
 * Hands the finished text to std::runtime_error, so what() carries any offset and no separate
 * field holds it.
 */
#include "engine/serial/SerializationError.h"

namespace engine::serial {

SerializationError::SerializationError(const std::string& message) : std::runtime_error(message)
{
}

SerializationError::SerializationError(const std::string& message, size_t offset)
    : std::runtime_error(message + " at offset " + std::to_string(offset))
{
}

} // namespace engine::serial
