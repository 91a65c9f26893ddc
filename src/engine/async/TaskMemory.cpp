#include "engine/async/TaskMemory.h"

namespace engine::detail {

// Frees a thread's kept blocks when the thread ends; blocks freed after that go straight
// back to the general allocator.
class TaskMemoryStock {
public:
    TaskMemoryStock()
    {
        for (auto& list : TaskMemory::t_lists)
            list.kept = true;
    }

    ~TaskMemoryStock()
    {
        for (auto& list : TaskMemory::t_lists) {
            list.kept = false;
            while (TaskMemory::FreeBlock* block = list.head) {
                list.head = block->next;
                ::operator delete(block);
            }
            list.count = 0;
        }
    }
};

void* TaskMemory::AllocateSlowly(size_t size)
{
    size_t sizeClass = (size - 1) / Granule;
    if (sizeClass >= ClassCount)
        return ::operator new(size);
    // Made on the thread's first small block; a block is returned to a kept list only once it is.
    static thread_local TaskMemoryStock stock;
    (void)stock;
    return ::operator new((sizeClass + 1) * Granule);
}

} // namespace engine::detail
