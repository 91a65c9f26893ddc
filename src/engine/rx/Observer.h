#pragma once

#include <exception>

namespace engine {

// Receives a stream's values, then at most one of OnError or OnCompleted, after which
// nothing more arrives. A source never calls an observer whose subscription it has
// disposed.
template <class T> class Observer {
public:
    virtual ~Observer() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(std::exception_ptr error) = 0;
    virtual void OnCompleted() = 0;
};

} // namespace engine
