/*
 * Passes heap requests to the installed memory service, which must be set first, and turns a null
 * allocation into the end of the program.
 */
#include "platform/process/memory.h"

#include "platform/process/runtime_error.h"
#include "platform/process/services.h"

namespace platform {

void* AllocateBlock(std::size_t bytes) {
    void* block = services.memory->Allocate(bytes);
    if (block == nullptr) {
        // RunError does not return, so the block handed back below is never null.
        RunError(RuntimeErrorCode::HeapOverflow);
    }
    return block;
}

void FreeBlock(void* block, std::size_t bytes) {
    if (block != nullptr) {
        services.memory->Release(block, bytes);
    }
}

std::size_t LargestFreeBlock() { return services.memory->LargestFreeBlock(); }

} // namespace platform
