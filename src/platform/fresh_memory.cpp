#include "platform/fresh_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace plat {

namespace {
// Below this the heap's own blocks are cheaper than a mapping of their own.
constexpr size_t kFreshPagesFrom = 16 * 1024;
}  // namespace

void* AllocZeroed(size_t bytes) {
  if (bytes < kFreshPagesFrom) return std::calloc(1, bytes);
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void FreeZeroed(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kFreshPagesFrom) std::free(block);
  else munmap(block, bytes);
}

}  // namespace plat
