#include "engine/HtmlParseArena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

// The parser keeps pointers, sizes and characters in its blocks, nothing wider.
constexpr size_t kAlignment = alignof(void*);
constexpr size_t kHugePage = 2 << 20;

} // namespace

HtmlParseArena::~HtmlParseArena()
{
    for (const Chunk& chunk : chunks_)
        munmap(chunk.begin, chunk.size);
}

void HtmlParseArena::AddChunk(size_t atLeast)
{
    size_t size = nextChunk_;
    while (size < atLeast)
        size *= 2;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The parser cannot take a failed allocation: it would write through the
    // null pointer. The worker's new-handler ends it as out of memory.
    if (mapped == MAP_FAILED) {
        if (const std::new_handler outOfMemory = std::get_new_handler())
            outOfMemory();
        std::abort();
    }
    if (size >= kHugePage)
        madvise(mapped, size, MADV_HUGEPAGE);
    chunks_.push_back({static_cast<char*>(mapped), size});
    next_ = static_cast<char*>(mapped);
    left_ = size;
    if (nextChunk_ < kLargestChunk)
        nextChunk_ *= 2;
}

void* HtmlParseArena::Allocate(size_t size)
{
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (size > left_)
        AddChunk(size);
    void* block = next_;
    next_ += size;
    left_ -= size;
    return block;
}

void* HtmlParseArena::AllocateHook(void* arena, size_t size)
{
    return static_cast<HtmlParseArena*>(arena)->Allocate(size);
}

void HtmlParseArena::DeallocateHook(void*, void*)
{
    // Everything goes with the arena.
}
