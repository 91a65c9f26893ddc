#pragma once

#include <memory>

namespace engine {

// Something that holds a resource or a subscription until it is disposed. Disposing twice
// is harmless.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

using DisposablePtr = std::shared_ptr<IDisposable>;

} // namespace engine
