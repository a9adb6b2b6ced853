#include "engine/html/HtmlParseArena.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZOV_ARENA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOV_ARENA_SANITIZED 1
#endif
#endif

namespace {

// The parser keeps pointers, sizes and characters in its blocks, nothing wider.
constexpr size_t kAlignment = alignof(void*);
// A slab starts with its size class; a larger block is preceded by its own.
constexpr size_t kHeader = sizeof(size_t);
constexpr size_t kHugePage = 2 << 20;

[[noreturn]] void OutOfMemory()
{
    // The parser cannot take a failed allocation: it would write through the
    // null pointer. The worker's new-handler ends it as out of memory.
    if (const std::new_handler outOfMemory = std::get_new_handler())
        outOfMemory();
    std::abort();
}

// Under AddressSanitizer, only the bytes a block was asked for may be read,
// and every block ends in poisoned bytes: a read past a short block (a text
// node read as an element) must be caught here too, where the next block of
// the slab would otherwise take it.
#ifdef ZOV_ARENA_SANITIZED
constexpr size_t kRedZone = 16;
#else
constexpr size_t kRedZone = 0;
#endif

void Poison(const void* at, size_t size)
{
    ASAN_POISON_MEMORY_REGION(at, size);
}

void Unpoison(const void* at, size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(at, size);
}

size_t PageRounded(size_t size)
{
    const size_t page = 4096;
    return (std::max<size_t>(size, 1) + page - 1) & ~(page - 1);
}

} // namespace

HtmlParseArena::~HtmlParseArena()
{
    for (const Region* region : {&slabs_, &large_})
        for (const Chunk& chunk : region->chunks) {
            // The next mapping at these addresses must not find them poisoned.
            Unpoison(chunk.begin, chunk.size);
            munmap(chunk.begin, chunk.size);
        }
    for (const auto& [block, size] : huge_)
        munmap(block, size);
}

size_t HtmlParseArena::MappedBytes() const
{
    size_t bytes = 0;
    for (const Region* region : {&slabs_, &large_})
        for (const Chunk& chunk : region->chunks)
            bytes += chunk.size;
    for (const auto& [block, size] : huge_)
        bytes += size;
    return bytes;
}

// Chunks are multiples of kSlab and aligned to it (and to huge pages), so slabs cut from them are too.
void HtmlParseArena::AddChunk(Region& region, size_t atLeast)
{
    size_t size = region.nextChunk;
    while (size < atLeast)
        size *= 2;
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        OutOfMemory();
    char* begin = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(begin) + kHugePage - 1) & ~(kHugePage - 1));
    // Only the aligned part is kept.
    if (aligned > begin)
        munmap(begin, size_t(aligned - begin));
    if (const size_t tail = kHugePage - size_t(aligned - begin); tail > 0)
        munmap(aligned + size, tail);
    madvise(aligned, size, MADV_HUGEPAGE);
    Poison(aligned, size);
    region.chunks.push_back({aligned, size});
    region.next = aligned;
    region.left = size;
    if (region.nextChunk < kLargestChunk)
        region.nextChunk *= 2;
}

char* HtmlParseArena::Cut(Region& region, size_t size)
{
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (size > region.left)
        AddChunk(region, size);
    char* block = region.next;
    region.next += size;
    region.left -= size;
    return block;
}

bool HtmlParseArena::HoldsLarge(const void* block) const
{
    const auto* at = static_cast<const char*>(block);
    return std::any_of(large_.chunks.begin(), large_.chunks.end(),
                       [at](const Chunk& chunk) { return at >= chunk.begin && at < chunk.begin + chunk.size; });
}

void* HtmlParseArena::AllocateSmall(size_t sizeClass)
{
    const size_t size = (sizeClass + 1) * kSmallStep;
    Region& slab = slab_[sizeClass];
    if (slab.left < size) {
        char* fresh = Cut(slabs_, kSlab);
        Unpoison(fresh, kHeader);
        *reinterpret_cast<size_t*>(fresh) = sizeClass;
        slab.next = fresh + kHeader;
        slab.left = kSlab - kHeader;
    }
    return Cut(slab, size);
}

void* HtmlParseArena::AllocateLarge(size_t sizeClass)
{
    char* block = Cut(large_, kHeader + (kSmallLimit << (sizeClass - kSmallClasses + 1)));
    Unpoison(block, kHeader);
    *reinterpret_cast<size_t*>(block) = sizeClass;
    return block + kHeader;
}

void* HtmlParseArena::Allocate(size_t size)
{
    if (size >= kHugeBlock) {
        const size_t bytes = PageRounded(size);
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            OutOfMemory();
        huge_.emplace(mapped, bytes);
        return mapped;
    }
    const size_t held = size + kRedZone;
    const size_t sizeClass =
        held <= kSmallLimit
            ? (held == 0 ? 0 : (held - 1) / kSmallStep)
            : kSmallClasses + size_t(std::bit_width(held - 1) - std::bit_width(kSmallLimit));
    if (sizeClass >= kClasses)
        OutOfMemory();
    void* block = free_[sizeClass];
    if (block) {
        Unpoison(block, sizeof(FreeBlock));
        free_[sizeClass] = free_[sizeClass]->next;
        Poison(block, sizeof(FreeBlock));
    } else {
        block = sizeClass < kSmallClasses ? AllocateSmall(sizeClass) : AllocateLarge(sizeClass);
    }
    Unpoison(block, size);
    return block;
}

size_t HtmlParseArena::ClassBytes(size_t sizeClass)
{
    return sizeClass < kSmallClasses ? (sizeClass + 1) * kSmallStep
                                     : kSmallLimit << (sizeClass - kSmallClasses + 1);
}

size_t HtmlParseArena::ClassOf(const void* block) const
{
    const char* header = HoldsLarge(block)
                             ? static_cast<const char*>(block) - kHeader
                             : reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(block) & ~(kSlab - 1));
    return *reinterpret_cast<const size_t*>(header);
}

void* HtmlParseArena::Reallocate(void* block, size_t size)
{
    if (!block)
        return Allocate(size);
    if (const auto huge = huge_.find(block); huge != huge_.end()) {
        const size_t bytes = PageRounded(size);
        void* moved = mremap(block, huge->second, bytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            OutOfMemory();
        huge_.erase(huge);
        huge_.emplace(moved, bytes);
        return moved;
    }
    const size_t held = ClassBytes(ClassOf(block)) - kRedZone;
    if (size <= held) {
        Unpoison(block, size);
        return block;
    }
    void* moved = Allocate(size);
    // The bytes past those asked for at first are copied too, unread.
    Unpoison(block, held);
    std::memcpy(moved, block, held);
    Deallocate(block);
    return moved;
}

void HtmlParseArena::Deallocate(void* block)
{
    if (!block)
        return;
    if (!huge_.empty()) {
        if (const auto huge = huge_.find(block); huge != huge_.end()) {
            munmap(huge->first, huge->second);
            huge_.erase(huge);
            return;
        }
    }
    const size_t sizeClass = ClassOf(block);
    Poison(block, ClassBytes(sizeClass));
    Unpoison(block, sizeof(FreeBlock));
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
    Poison(block, sizeof(FreeBlock));
}

void* HtmlParseArena::AllocateHook(void* arena, size_t size)
{
    return static_cast<HtmlParseArena*>(arena)->Allocate(size);
}

void HtmlParseArena::DeallocateHook(void* arena, void* block)
{
    static_cast<HtmlParseArena*>(arena)->Deallocate(block);
}
