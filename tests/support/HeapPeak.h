#pragma once

// The most heap a piece of code held at once, for tests that show a decoder refuses hostile
// input before it allocates for it. Measured through AddressSanitizer's allocation hooks, so
// it exists only in sanitized builds; elsewhere Available() is false.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_HEAP_PEAK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_HEAP_PEAK 1
#endif
#endif

#if defined(OSTREL_HEAP_PEAK)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace testsupport {

#if defined(OSTREL_HEAP_PEAK)
struct Counters {
    std::atomic<bool> counting {false};
    // Signed: blocks allocated before counting began may be freed while it runs.
    std::atomic<long long> current {0};
    std::atomic<long long> peak {0};
};
#endif

class HeapPeak {
public:
    static constexpr bool Available()
    {
#if defined(OSTREL_HEAP_PEAK)
        return true;
#else
        return false;
#endif
    }

    // The peak in bytes above what was held when `run` started, counting every thread.
    template <class F> static size_t During(F&& run)
    {
#if defined(OSTREL_HEAP_PEAK)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        (void)installed;
        struct Counting {
            Counting()
            {
                state.current = 0;
                state.peak = 0;
                state.counting = true;
            }
            ~Counting() { state.counting = false; }
        } counting;
        run();
        return static_cast<size_t>(state.peak.load());
#else
        run();
        return 0;
#endif
    }

private:
#if defined(OSTREL_HEAP_PEAK)
    static inline Counters state;

    static void OnMalloc(const volatile void*, size_t size)
    {
        if (!state.counting)
            return;
        long long now = state.current += static_cast<long long>(size);
        long long peak = state.peak;
        while (now > peak && !state.peak.compare_exchange_weak(peak, now)) { }
    }

    static void OnFree(const volatile void* pointer)
    {
        if (state.counting)
            state.current -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
    }
#endif
};

} // namespace testsupport
