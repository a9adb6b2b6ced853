// The Selection submenu's text tools on a selection of a million lines, each
// against the plain work it must stay near: the sorts against std::sort of the
// same lines (split, sorted and joined), every other tool against a single
// pass over the text that copies it with its ASCII letters lower-cased. The
// ratios are printed at the end (target: within 3x).

#include "BenchFigures.h"
#include "editor/SelectionTools.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1'000'000;

// Every seventh line is blank (every fourteenth two lines), and every fifth
// repeats an earlier one, so the blank-line and duplicate tools have work; the
// others have tags, entities, mixed case and white space at line ends.
const StrStoreW& Selection()
{
    static const StrStoreW text = [] {
        std::u16string built;
        for (int i = 0; i < kLines; ++i) {
            if (i % 7 == 0) {
                built += i % 14 == 0 ? u"\r\n\r\n" : u"\r\n";
                continue;
            }
            const int number = i % 5 == 0 ? i / 5 : (i * 7919) % 1000003;
            std::string item = "<p>Item " + std::to_string(number) + " &amp; text</p> \r\n";
            built.append(item.begin(), item.end());
        }
        return StrStoreW(built.c_str());
    }();
    return text;
}

// How many times the selection's length each tool wrote: a tool whose result
// is several times the text cannot stay within a few passes over the text.
std::map<std::string, double>& Growth()
{
    static std::map<std::string, double> growth;
    return growth;
}

void BM_PlainSort(benchmark::State& state)
{
    const StrStoreW& text = Selection();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const std::u16string_view all(text.getString(), text.getLength());
        std::vector<std::u16string> lines;
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find(u'\n', start);
            end = end == std::u16string_view::npos ? all.size() : end;
            lines.emplace_back(all.substr(start, end - start - (end > start && all[end - 1] == u'\r')));
            start = end + 1;
        }
        std::sort(lines.begin(), lines.end());
        std::u16string joined;
        joined.reserve(all.size());
        for (const std::u16string& line : lines)
            joined.append(line).append(u"\r\n");
        benchmark::DoNotOptimize(joined.data());
    }
    Record(state, "base: std::sort", double(timer.nsecsElapsed()) / 1e6);
}
BENCHMARK(BM_PlainSort)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlainPass(benchmark::State& state)
{
    const StrStoreW& text = Selection();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        std::u16string copy;
        copy.reserve(text.getLength());
        for (const char16_t* p = text.getString(); *p; ++p)
            copy += (*p >= u'A' && *p <= u'Z') ? char16_t(*p + 32) : *p;
        benchmark::DoNotOptimize(copy.data());
    }
    Record(state, "base: one pass", double(timer.nsecsElapsed()) / 1e6);
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

struct Tool {
    const char* name;
    SelectionTools::Outcome (*run)(const StrStoreW& text);
    bool sorts;
};

using S = SelectionTools;
const Tool kTools[] = {
    {"lowercase", S::LowerCase, false},
    {"uppercase", S::UpperCase, false},
    {"invert case", S::InvertCase, false},
    {"capitalize", S::Capitalize, false},
    {"to entities", S::EncodeEntities, false},
    {"to references", S::EncodeReferences, false},
    {"references to chars", S::DecodeReferences, false},
    {"remove tags", S::RemoveTags, false},
    {"line breaks", S::RemoveLineBreaks, false},
    {"extra blank lines", S::RemoveExtraBlankLines, false},
    {"all blank lines", S::RemoveAllBlankLines, false},
    {"double line breaks", S::RemoveDoubleLineBreaks, false},
    {"duplicate lines", S::RemoveDuplicateLines, false},
    {"whitespace characters", S::RemoveWhiteSpace, false},
    {"whitespace at line ends", [](const StrStoreW& t) { return S::RemoveWhiteSpaceAtLineEnds(t, true); }, false},
    {"enclose in <li>", [](const StrStoreW& t) { return S::EncloseLines(t, u"li", 0, false); }, false},
    {"end in <br />", [](const StrStoreW& t) { return S::EncloseLines(t, u"br", S::kEndEachLine, true); }, false},
    {"sort case ascending", [](const StrStoreW& t) { return S::SortLines(t, S::kSortCaseSensitive); }, true},
    {"sort case descending",
     [](const StrStoreW& t) { return S::SortLines(t, S::kSortCaseSensitive | S::kSortDescending); }, true},
    {"sort no case ascending", [](const StrStoreW& t) { return S::SortLines(t, 0); }, true},
    {"sort no case descending", [](const StrStoreW& t) { return S::SortLines(t, S::kSortDescending); }, true},
};

void RunTool(benchmark::State& state, const Tool& tool)
{
    const StrStoreW& text = Selection();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        SelectionTools::Outcome outcome = tool.run(text);
        benchmark::DoNotOptimize(outcome.text.getString());
        Growth()[tool.name] = double(outcome.text.getLength()) / double(text.getLength());
    }
    Record(state, tool.name, double(timer.nsecsElapsed()) / 1e6);
}

void PrintRatios()
{
    const auto& figures = Figures();
    const auto sort = figures.find("base: std::sort");
    const auto pass = figures.find("base: one pass");
    if (sort == figures.end() || pass == figures.end())
        return;
    std::printf("\nA selection of %d lines (%.1f M units); std::sort %.1f ms, one pass %.1f ms:\n", kLines,
                double(Selection().getLength()) / 1e6, sort->second, pass->second);
    for (const Tool& tool : kTools) {
        const auto found = figures.find(tool.name);
        if (found == figures.end())
            continue;
        const double base = tool.sorts ? sort->second : pass->second;
        std::printf("  %-26s %9.1f ms  %5.2fx %s (target <= 3x), result %.2fx the text\n", tool.name, found->second,
                    found->second / base, tool.sorts ? "std::sort" : "one pass ", Growth()[tool.name]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const Tool& tool : kTools)
        benchmark::RegisterBenchmark(tool.name, [&tool](benchmark::State& state) { RunTool(state, tool); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
