// The parsers' arena: a buffer that keeps doubling, as a parser's text
// buffer does, must not leave its outgrown copies behind.

#include "engine/html/HtmlParseArena.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" int __asan_address_is_poisoned(const volatile void* address) __attribute__((weak));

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

// The parser's nodes take the bytes their kind needs, one after the other in
// a slab: under the sanitizer, a read past a block's bytes (a text node read
// as an element) must be reported, not served by the next block, and a freed
// block must not be readable.
TEST(HtmlParseArenaTest, UnderTheSanitizerOnlyTheBytesAskedForCanBeRead)
{
    if (!zovtest::BuiltWithAddressSanitizer())
        GTEST_SKIP() << "only the sanitizer tells what may be read";
    HtmlParseArena arena;
    for (const size_t size : {size_t(56), size_t(60), size_t(112), size_t(300), size_t(5000)}) {
        const auto* first = static_cast<const char*>(arena.Allocate(size));
        const auto* second = static_cast<const char*>(arena.Allocate(size));
        EXPECT_FALSE(__asan_address_is_poisoned(first + size - 1)) << size;
        EXPECT_TRUE(__asan_address_is_poisoned(first + size)) << size;
        EXPECT_FALSE(__asan_address_is_poisoned(second)) << size;
        auto* grown = static_cast<char*>(arena.Reallocate(const_cast<char*>(second), size + 1));
        EXPECT_FALSE(__asan_address_is_poisoned(grown + size)) << size;
        arena.Deallocate(grown);
        EXPECT_TRUE(__asan_address_is_poisoned(grown)) << size;
    }
}
