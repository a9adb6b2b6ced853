// The parsers' arena: a buffer that keeps doubling, as a parser's text
// buffer does, must not leave its outgrown copies behind.

#include "engine/html/HtmlParseArena.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HtmlParseArenaTest, AGrowingBufferKeepsItsBytesAndNotItsOutgrownCopies)
{
    HtmlParseArena arena;
    constexpr size_t kFinal = size_t(16) << 20;
    size_t size = 16;
    auto* buffer = static_cast<unsigned char*>(arena.Allocate(size));
    std::memset(buffer, 0x5a, size);
    while (size < kFinal) {
        buffer = static_cast<unsigned char*>(arena.Reallocate(buffer, size * 2));
        ASSERT_EQ(buffer[0], 0x5a);
        ASSERT_EQ(buffer[size - 1], 0x5a) << "at " << size;
        std::memset(buffer + size, 0x5a, size);
        size *= 2;
    }
    // Small blocks alongside, freed and asked for again, come from the same place.
    for (int round = 0; round < 2; ++round) {
        void* blocks[1000];
        for (void*& block : blocks)
            block = arena.Allocate(100);
        for (void* block : blocks)
            arena.Deallocate(block);
    }
    EXPECT_LE(arena.MappedBytes(), kFinal + (size_t(2) << 20));
    arena.Deallocate(buffer);
    EXPECT_LE(arena.MappedBytes(), size_t(2) << 20);
}
