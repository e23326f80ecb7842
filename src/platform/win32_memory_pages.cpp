/*
 * Commits read-write pages in one call; MEM_RELEASE frees the whole reservation, so the size goes
 * unused.
 */
#include <windows.h>

#include "platform/memory_pages.h"

namespace platform {

void* AllocatePages(std::size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

void FreePages(void* pages, std::size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace platform
