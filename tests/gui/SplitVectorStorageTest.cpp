// The editing component's gap buffers (text, styles, line starts) on their own
// storage: contents must survive every growth (heap, heap to mapping, mapping
// remapped) and gap move, added elements must read as zero, and a buffer of
// megabytes must sit in a mapping that asks for huge pages.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform.h"
#include "SplitVector.h"

#include <gtest/gtest.h>

namespace {

using Scintilla::SplitVector;

// Whether the mapping holding `address` was advised to use huge pages
// ("hg" among its VmFlags in /proc/self/smaps).
bool SplitStorageAdvisedHuge(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto wanted = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = wanted >= from && wanted < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return (" " + line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

template <typename T>
std::vector<T> SplitStorageContents(const SplitVector<T>& buffer)
{
    std::vector<T> out(static_cast<size_t>(buffer.Length()));
    if (!out.empty())
        buffer.GetRange(out.data(), 0, buffer.Length());
    return out;
}

// One step of an edit script, played on the buffer and on a plain vector.
struct SplitStorageStep {
    enum Kind { Insert, InsertEmpty, Delete, DeleteAll, Reserve } kind;
    double where;    // fraction of the current length
    ptrdiff_t bytes; // inserted, deleted or reserved
};

template <typename T>
void PlaySplitStorageScript(const std::vector<SplitStorageStep>& steps)
{
    SplitVector<T> buffer;
    std::vector<T> model;
    uint32_t seed = 12345;
    for (const SplitStorageStep& step : steps) {
        const auto at = static_cast<ptrdiff_t>(step.where * static_cast<double>(model.size()));
        const ptrdiff_t count = step.bytes / static_cast<ptrdiff_t>(sizeof(T));
        switch (step.kind) {
        case SplitStorageStep::Insert: {
            std::vector<T> values(static_cast<size_t>(count));
            for (T& v : values) {
                seed = seed * 1664525u + 1013904223u;
                v = static_cast<T>((seed >> 8) | 1u);
            }
            buffer.InsertFromArray(at, values.data(), 0, count);
            model.insert(model.begin() + at, values.begin(), values.end());
            break;
        }
        case SplitStorageStep::InsertEmpty:
            buffer.InsertEmpty(at, count);
            model.insert(model.begin() + at, static_cast<size_t>(count), T{});
            break;
        case SplitStorageStep::Delete: {
            const ptrdiff_t n = std::min<ptrdiff_t>(count, static_cast<ptrdiff_t>(model.size()) - at);
            buffer.DeleteRange(at, n);
            model.erase(model.begin() + at, model.begin() + at + n);
            break;
        }
        case SplitStorageStep::DeleteAll:
            buffer.DeleteAll();
            model.clear();
            break;
        case SplitStorageStep::Reserve:
            buffer.ReAllocate(buffer.Length() + count);
            break;
        }
        ASSERT_EQ(SplitStorageContents(buffer), model) << "after step " << (&step - steps.data());
    }
    // Room added by growth, then deleted into the gap, must read as zero when
    // it comes back as empty elements.
    const ptrdiff_t more = 3000000 / static_cast<ptrdiff_t>(sizeof(T));
    buffer.EnsureLength(buffer.Length() + more);
    model.resize(model.size() + static_cast<size_t>(more), T{});
    EXPECT_EQ(SplitStorageContents(buffer), model);
}

constexpr ptrdiff_t kSplitStorageMB = 1 << 20;

// Small on the heap, across the mapping threshold, remapped larger, with the gap
// moved to both ends and the middle, emptied and grown again.
const std::vector<SplitStorageStep> kSplitStorageScript = {
    {SplitStorageStep::Insert, 0.0, 100},
    {SplitStorageStep::Insert, 0.5, 4000},
    {SplitStorageStep::Delete, 0.25, 1000},
    {SplitStorageStep::Insert, 1.0, 3 * kSplitStorageMB},
    {SplitStorageStep::Insert, 0.1, 7},
    {SplitStorageStep::Delete, 0.5, kSplitStorageMB},
    {SplitStorageStep::InsertEmpty, 0.9, 5000},
    {SplitStorageStep::Reserve, 0.0, 6 * kSplitStorageMB},
    {SplitStorageStep::Insert, 0.3, 5 * kSplitStorageMB},
    {SplitStorageStep::Delete, 0.0, 2 * kSplitStorageMB},
    {SplitStorageStep::Insert, 1.0, 9 * kSplitStorageMB},
    {SplitStorageStep::DeleteAll, 0.0, 0},
    {SplitStorageStep::InsertEmpty, 0.0, 3 * kSplitStorageMB},
    {SplitStorageStep::Insert, 0.5, 200},
};

} // namespace

TEST(SplitVectorStorage, KeepsContentsAndZerosAcrossGrowthGapMovesAndEmptying)
{
    PlaySplitStorageScript<char>(kSplitStorageScript);
    PlaySplitStorageScript<ptrdiff_t>(kSplitStorageScript);
}

TEST(SplitVectorStorage, BufferOfMegabytesAsksForHugePagesAndKeepsThemWhenItGrows)
{
    SplitVector<char> text;
    text.ReAllocate(8 * kSplitStorageMB);
    const std::string chunk(kSplitStorageMB, 'x');
    text.InsertFromArray(0, chunk.data(), 0, static_cast<ptrdiff_t>(chunk.size()));
    EXPECT_TRUE(SplitStorageAdvisedHuge(text.BufferPointer()));
    for (int i = 0; i < 12; ++i)
        text.InsertFromArray(text.Length(), chunk.data(), 0, static_cast<ptrdiff_t>(chunk.size()));
    EXPECT_TRUE(SplitStorageAdvisedHuge(text.BufferPointer()));
    EXPECT_EQ(text.Length(), 13 * kSplitStorageMB);
    EXPECT_EQ(text.ValueAt(13 * kSplitStorageMB - 1), 'x');
}
