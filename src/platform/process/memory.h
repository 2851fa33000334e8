#pragma once
// The heap: blocks allocated and freed by the program, and the largest free block, from
// which the log's capacity is sized at start-up. An allocation that fails ends the program
// with run-time error 203.

#include <cstddef>

namespace platform {

class Memory {
public:
    virtual ~Memory() = default;
    // Null when the block cannot be had.
    virtual void* Allocate(std::size_t bytes) = 0;
    virtual void Release(void* block, std::size_t bytes) = 0;
    virtual std::size_t LargestFreeBlock() = 0;
};

// Never null: a failed allocation is run-time error 203.
void* AllocateBlock(std::size_t bytes);
void FreeBlock(void* block, std::size_t bytes);
std::size_t LargestFreeBlock();

} // namespace platform
