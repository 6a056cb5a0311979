// Zero-filled memory for large arrays that are mostly never used. Blocks of a few pages
// and more come straight from the system as fresh pages, which cost nothing until they
// are first touched; the heap would clear such a block at once (touching every page of
// it when it is carved from memory the heap already holds).
#pragma once
#include <cstddef>

namespace plat {

// bytes of zeros; nullptr when no memory is left. A block is given back with
// FreeZeroed and the same size.
void* AllocZeroed(size_t bytes);
void FreeZeroed(void* block, size_t bytes);

}  // namespace plat
