#pragma once

#include <cstddef>
#include <new>

namespace engine::detail {

// Memory for coroutine frames and task states. A task's life is short and its sizes repeat,
// so each thread keeps the blocks it frees, by size class, for the next task; the general
// allocator is reached only while a thread's stock of a size runs short or overflows, and
// for large frames. A block may be freed on another thread than the one that made it.
class TaskMemory {
public:
    static void* Allocate(size_t size)
    {
        size_t sizeClass = (size - 1) / Granule;
        if (sizeClass < ClassCount) {
            List& list = t_lists[sizeClass];
            if (FreeBlock* block = list.head) {
                list.head = block->next;
                --list.count;
                return block;
            }
        }
        return AllocateSlowly(size);
    }

    static void Free(void* block, size_t size) noexcept
    {
        size_t sizeClass = (size - 1) / Granule;
        if (sizeClass < ClassCount) {
            List& list = t_lists[sizeClass];
            if (list.count < KeptPerClass && list.kept) {
                list.head = new (block) FreeBlock {list.head};
                ++list.count;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static constexpr size_t Granule = 64;
    static constexpr size_t ClassCount = 16;
    // Per class and thread: enough for the tasks of a busy frame, little memory kept idle.
    static constexpr size_t KeptPerClass = 512;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct List {
        FreeBlock* head;
        size_t count;
        // False until the thread has a stock to free its blocks when it ends, and after that.
        bool kept;
    };

    static void* AllocateSlowly(size_t size);
    friend class TaskMemoryStock;

    // Trivial, so that reaching it costs no initialisation check.
    static inline thread_local List t_lists[ClassCount] {};
};

// Where coroutine frames and task states come from: TaskMemory, except under the address
// sanitizer, which must see each of them freed to catch a use after it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool TasksUseTaskMemory = false;
#elif defined(__has_feature)
inline constexpr bool TasksUseTaskMemory = !__has_feature(address_sanitizer);
#else
inline constexpr bool TasksUseTaskMemory = true;
#endif

inline void* AllocateTaskBlock(size_t size)
{
    return TasksUseTaskMemory ? TaskMemory::Allocate(size) : ::operator new(size);
}

inline void FreeTaskBlock(void* block, size_t size) noexcept
{
    if (TasksUseTaskMemory)
        TaskMemory::Free(block, size);
    else
        ::operator delete(block);
}

} // namespace engine::detail
