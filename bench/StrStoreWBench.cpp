// Building a large text from many short pieces: StrStoreW against std::u16string,
// each from a fresh string and with a buffer kept from the previous iteration.

#include "foundation/StrStoreW.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kPieces = 1000000;

struct Piece {
    const char16_t* text;
    int length;
};

// 1,000,000 pieces of 5 to 12 units, lengths and contents varied but fixed for every run.
const std::vector<Piece>& Pieces()
{
    static const std::u16string pool = [] {
        std::u16string units;
        for (int i = 0; i < 4096 + 16; ++i)
            units += char16_t(u'a' + (i * 7) % 26);
        return units;
    }();
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> all;
        all.reserve(kPieces);
        uint32_t seed = 12345;
        for (int i = 0; i < kPieces; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int length = 5 + int((seed >> 24) % 8);
            const int offset = int((seed >> 8) % 4096);
            all.push_back({pool.data() + offset, length});
        }
        return all;
    }();
    return pieces;
}

void BM_StrStoreW_AppendShortPieces(benchmark::State& state)
{
    const auto& pieces = Pieces();
    for (auto _ : state) {
        StrStoreW text;
        for (const Piece& piece : pieces)
            text.appendString(piece.text, piece.length);
        benchmark::DoNotOptimize(text.getString());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_StrStoreW_AppendShortPieces)->Unit(benchmark::kMillisecond);

void BM_U16String_AppendShortPieces(benchmark::State& state)
{
    const auto& pieces = Pieces();
    for (auto _ : state) {
        std::u16string text;
        for (const Piece& piece : pieces)
            text.append(piece.text, size_t(piece.length));
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_U16String_AppendShortPieces)->Unit(benchmark::kMillisecond);

// The same with the target's buffer kept from the previous iteration: no
// allocation and no page faults, only the per-append work.
void BM_StrStoreW_AppendShortPiecesWarm(benchmark::State& state)
{
    const auto& pieces = Pieces();
    StrStoreW text;
    for (auto _ : state) {
        text.removeChars(int(text.getLength()), StrStoreW::kRemoveLast); // empties, keeps the capacity
        for (const Piece& piece : pieces)
            text.appendString(piece.text, piece.length);
        benchmark::DoNotOptimize(text.getString());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_StrStoreW_AppendShortPiecesWarm)->Unit(benchmark::kMillisecond);

void BM_U16String_AppendShortPiecesWarm(benchmark::State& state)
{
    const auto& pieces = Pieces();
    std::u16string text;
    for (auto _ : state) {
        text.clear();
        for (const Piece& piece : pieces)
            text.append(piece.text, size_t(piece.length));
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_U16String_AppendShortPiecesWarm)->Unit(benchmark::kMillisecond);

} // namespace
