#include <sys/mman.h>

#include "platform/memory_pages.h"

namespace platform {

void* AllocatePages(std::size_t bytes) {
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  // Only a hint: without huge pages the block is ordinary memory.
  ::madvise(pages, bytes, MADV_HUGEPAGE);
  return pages;
}

void FreePages(void* pages, std::size_t bytes) { ::munmap(pages, bytes); }

}  // namespace platform
