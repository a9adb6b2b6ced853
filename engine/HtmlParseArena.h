#pragma once
// The memory of one parse: the parser's many small blocks are cut from large
// mappings and all given back at once when the arena goes, instead of one
// free per node. A new page of memory is dear (the kernel's first touch of
// each page costs more than the parse of its bytes), so the mappings ask for
// huge pages and nothing is ever handed back to the allocator mid-parse.

#include <cstddef>
#include <vector>

class HtmlParseArena {
public:
    static constexpr size_t kFirstChunk = 1 << 20;
    static constexpr size_t kLargestChunk = 64 << 20;

    HtmlParseArena() = default;
    ~HtmlParseArena();
    HtmlParseArena(const HtmlParseArena&) = delete;
    HtmlParseArena& operator=(const HtmlParseArena&) = delete;

    void* Allocate(size_t size);

    // The parser's hooks; `arena` is the HtmlParseArena.
    static void* AllocateHook(void* arena, size_t size);
    static void DeallocateHook(void* arena, void* block);

private:
    struct Chunk {
        char* begin;
        size_t size;
    };

    void AddChunk(size_t atLeast);

    std::vector<Chunk> chunks_;
    char* next_ = nullptr;
    size_t left_ = 0;
    size_t nextChunk_ = kFirstChunk;
};
