#pragma once
// The memory of one parse: the parser's many small blocks are cut from large
// mappings and all given back at once when the arena goes, instead of one
// free per node. A new page of memory is dear (the kernel's first touch of
// each page costs more than the parse of its bytes), so the mappings ask for
// huge pages and nothing is ever handed back to the system mid-parse.
//
// The parser frees many short-lived blocks (a token's buffers, a buffer it
// outgrew and copied): a freed block serves the next request of its size
// class, so the arena grows with the tree, not with all the parser ever
// asked for. Small blocks, the tree's nodes among them, carry nothing beside
// them: they are cut from aligned slabs of one class each, whose class a
// free finds at the slab's start. Larger blocks carry their class before them.
// Blocks of kHugeBlock and more, the buffers a parser keeps doubling, are
// mappings of their own that go back to the system when freed and grow in
// place, so a buffer's outgrown copies are not kept.
//
// Both parsers, the HTML standard's and the markup library, use it.

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

class HtmlParseArena {
public:
    static constexpr size_t kFirstChunk = 1 << 20;
    static constexpr size_t kLargestChunk = 64 << 20;
    static constexpr size_t kSmallLimit = 256;
    static constexpr size_t kSlab = 64 << 10;
    static constexpr size_t kHugeBlock = 256 << 10;

    HtmlParseArena() = default;
    ~HtmlParseArena();
    HtmlParseArena(const HtmlParseArena&) = delete;
    HtmlParseArena& operator=(const HtmlParseArena&) = delete;

    void* Allocate(size_t size);
    void* Reallocate(void* block, size_t size);
    void Deallocate(void* block);

    // The parser's hooks; `arena` is the HtmlParseArena.
    static void* AllocateHook(void* arena, size_t size);
    static void DeallocateHook(void* arena, void* block);

    // What the arena holds of the system now, mapped and not yet handed back.
    size_t MappedBytes() const;

private:
    struct Chunk {
        char* begin;
        size_t size;
    };
    struct FreeBlock {
        FreeBlock* next;
    };
    // Consecutive mappings that blocks are cut from in turn.
    struct Region {
        std::vector<Chunk> chunks;
        char* next = nullptr;
        size_t left = 0;
        size_t nextChunk = kFirstChunk;
    };

    // Classes: steps of kSmallStep up to kSmallLimit, then powers of two.
    static constexpr size_t kSmallStep = 8;
    static constexpr size_t kSmallClasses = kSmallLimit / kSmallStep;
    static constexpr size_t kClasses = kSmallClasses + 48;

    static size_t ClassBytes(size_t sizeClass);
    size_t ClassOf(const void* block) const;
    static char* Cut(Region& region, size_t size);
    static void AddChunk(Region& region, size_t atLeast);
    void* AllocateSmall(size_t sizeClass);
    void* AllocateLarge(size_t sizeClass);
    bool HoldsLarge(const void* block) const;

    Region slabs_;
    Region large_;
    std::array<Region, kSmallClasses> slab_{}; // the slab each small class cuts from now
    std::array<FreeBlock*, kClasses> free_{};
    std::unordered_map<void*, size_t> huge_; // block -> mapped bytes
};
