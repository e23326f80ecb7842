#pragma once
// Large blocks of memory straight from the system, for pools that hand out many small nodes.

#include <cstddef>

namespace platform {

// Zero-filled, page-aligned; nullptr when the system has none to give.
void* AllocatePages(std::size_t bytes);
void FreePages(void* pages, std::size_t bytes);

}  // namespace platform
