// The engine library through its interface against the markup library run
// in this process on the same bytes, and the cost of reading many messages
// back. The library is loaded with dlopen, as the editor loads it.

#include "engine/ZovEngineApi.h"

#include "platform/CodePages.h"

#include <benchmark/benchmark.h>
#include <tidy.h>
#include <tidybuffio.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zovengine;

namespace {

// The first call loads the library and fills the table, and later calls return the same table. The
// module handle is never closed, so the function pointers stay valid until the process ends. A
// failed load prints the loader's message and exits, since no benchmark here could run without it.
const EngineFunctionTable& Engine()
{
    static const EngineFunctionTable table = [] {
        EngineFunctionTable bound;
        // RTLD_NOW resolves the library's function references here rather than at a first call
        // inside a timed loop. RTLD_LOCAL keeps its symbols from being used to resolve libraries
        // loaded later.
        void* module = dlopen(ZOV_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
// One name serves as both the table's field and the exported symbol looked up, so the two must be
// spelled alike.
#define ZOV_BENCH_BIND(name) bound.name = reinterpret_cast<decltype(bound.name)>(dlsym(module, #name));
        ZOV_ENGINE_EXPORTS(ZOV_BENCH_BIND)
#undef ZOV_BENCH_BIND
        return bound;
    }();
    return table;
}

// The same text in the two forms the contenders take: one block for the markup library, separate
// lines without line ends for the interface.
struct Document {
    std::string bytes;                 // UTF-8, lines joined by line feeds
    std::vector<std::u16string> lines; // as the editor sends them
};

Document Make(const std::vector<std::string>& lines)
{
    Document document;
    for (const std::string& line : lines) {
        // The separator goes in front of a line, so the text does not end with a line feed.
        if (!document.bytes.empty())
            document.bytes += '\n';
        document.bytes += line;
        std::u16string units;
        platform::CodePages::Decode(line.data(), line.size(), platform::CodePages::kUtf8, units);
        document.lines.push_back(std::move(units));
    }
    return document;
}

// About 5 MB of an ordinary page with a fault now and then.
const Document& FiveMegabytePage()
{
    static const Document document = [] {
        std::vector<std::string> lines = {"<!DOCTYPE html>", "<html lang=\"en\"><head><meta charset=\"utf-8\">",
                                          "<title>Five megabytes</title></head><body>"};
        size_t size = 0;
        // The count includes one byte per line feed but leaves out the head and closing lines, so
        // the page ends slightly above 5,000,000 bytes.
        for (int row = 0; size < 5 * 1000 * 1000; ++row) {
            std::string line = "<div class=\"row\"><p>Row " + std::to_string(row) +
                               " with <b>bold</b> text, <a href=\"page.html\">a link</a> and more words.</p>";
            // Rows 0, 10, 20 and so on get an image without alt text and a span left open; the
            // other rows just close their div.
            line += row % 10 == 0 ? "<img src=\"x.png\"><span>unclosed</div>" : "</div>";
            size += line.size() + 1;
            lines.push_back(std::move(line));
        }
        lines.push_back("</body></html>");
        return Make(lines);
    }();
    return document;
}

// A page that gives just over 500,000 messages: three for each unknown element.
const Document& ManyMessagesPage()
{
    static const Document document = [] {
        std::vector<std::string> lines = {"<!DOCTYPE html><html><head><title>Many</title></head><body>"};
        // 500000 / 3 is 166666 in whole numbers; one more row makes 166667, and three messages
        // each give 500001.
        for (int row = 0; row < 500000 / 3 + 1; ++row)
            lines.push_back("<p><blinker>x</blinker></p>");
        lines.push_back("</body></html>");
        return Make(lines);
    }();
    return document;
}

// One configuration handle is made on first use and shared by all runs; nothing is set on it here.
int Configuration()
{
    static const int configuration = Engine().ZOVGetNewHandle(kConfigurationHandle);
    return configuration;
}

// Sends the lines and runs the validation; the result handle.
int RunThroughInterface(const Document& document)
{
    const EngineFunctionTable& engine = Engine();
    // Each run takes a fresh job, so no lines are left over from the run before. The job is freed
    // before returning, while the result has its own handle, which the caller must free.
    const int job = engine.ZOVGetNewHandle(kJobHandle);
    engine.ZOVSetInteger(job, kJobKind, kValidateHtml);
    engine.ZOVSetInteger(job, kDiscardText, 0);
    for (const std::u16string& line : document.lines)
        engine.ZOVSetStringW(job, kTextLine, line.c_str());
    engine.ZOVSetFlag(job, kJobFlags, kTextByLines, 1);
    engine.ZOVSetStringW(job, kInputName, u"bench.html");
    const int result = engine.ZOVRunJob(nullptr, Configuration(), job, 0);
    engine.ZOVFreeHandle(job, 0);
    return result;
}

// Reads every message back as the editor does; the sum of what was read.
int64_t ReadBack(int result)
{
    const EngineFunctionTable& engine = Engine();
    int64_t sum = 0;
    for (int id : {kErrorCount, kWarningCount, kMessageTypeCount, kCommentCount})
        sum += engine.ZOVGetIntegerEZ(result, id);
    sum += engine.ZOVGetFlag(result, kResultFlags, 0);
    const int count = engine.ZOVGetIntegerEZ(result, kMessageCount);
    // Message indexes start at 1 and include the count itself.
    for (int i = 1; i <= count; ++i) {
        const int type = engine.ZOVGetInteger2EZ(result, kMessageType, i);
        sum += type + engine.ZOVGetInteger2EZ(result, kMessageLine, i) +
               engine.ZOVGetInteger2EZ(result, kMessageCharacter, i) + engine.ZOVGetInteger2EZ(result, kMessageSpan, i) +
               engine.ZOVGetInteger2EZ(result, kMessageFlags, i);
        // Either string may be null, which adds 0. Only the first unit is read, so the figure
        // covers fetching the strings, not walking through them.
        const char16_t* text = engine.ZOVGetString2W(result, kMessageText, i);
        const char16_t* typeName = engine.ZOVGetString6W(kTypeName, type);
        sum += (text ? text[0] : 0) + (typeName ? typeName[0] : 0);
    }
    return sum;
}

struct TidyReport {
    int line;
    int column;
    int level;
    std::string text;
};

// Finds the vector through the document's app data, which must be set before parsing. The text is
// copied so that the report does not depend on the message. Returning no keeps Tidy from also
// writing the message to its own output.
Bool CollectReport(TidyMessage message)
{
    auto* reports = static_cast<std::vector<TidyReport>*>(tidyGetAppData(tidyGetMessageDoc(message)));
    const char* text = tidyGetMessageDefault(message);
    reports->push_back({tidyGetMessageLine(message), tidyGetMessageColumn(message),
                        int(tidyGetMessageLevel(message)), text ? text : ""});
    return no;
}

// The markup library on the same bytes with the same options, keeping every report.
size_t RunInProcess(const std::string& bytes)
{
    std::vector<TidyReport> reports;
    TidyDoc doc = tidyCreate();
    tidySetAppData(doc, &reports);
    tidySetMessageCallback(doc, CollectReport);
    // Tidy shows only a few errors by default; the largest int lifts that limit.
    tidyOptSetInt(doc, TidyShowErrors, INT_MAX);
    tidyOptSetBool(doc, TidyQuiet, yes);
    // A tab then advances the column by one, like any other character.
    tidyOptSetInt(doc, TidyTabSize, 1);
    tidySetCharEncoding(doc, "utf8");
    TidyBuffer input;
    tidyBufInit(&input);
    // The buffer borrows the string's memory without copying it; the cast is needed only because
    // the call takes a non-const pointer.
    tidyBufAttach(&input, reinterpret_cast<byte*>(const_cast<char*>(bytes.data())), uint(bytes.size()));
    tidyParseBuffer(doc, &input);
    tidyRunDiagnostics(doc);
    // Detaching lets go of the memory without freeing it, as it still belongs to the string.
    tidyBufDetach(&input);
    tidyRelease(doc);
    return reports.size();
}

void BM_ValidateFiveMegabytesThroughTheInterface(benchmark::State& state)
{
    const Document& document = FiveMegabytePage();
    int64_t messages = 0;
    for (auto _ : state) {
        const int result = RunThroughInterface(document);
        benchmark::DoNotOptimize(ReadBack(result));
        messages = Engine().ZOVGetIntegerEZ(result, kMessageCount);
        // Freed in every iteration, so half-read or finished results do not pile up while the
        // benchmark repeats.
        Engine().ZOVFreeHandle(result, 0);
    }
    state.counters["messages"] = double(messages);
    // Counted in UTF-8 bytes although the lines cross as UTF-16, so the rate compares directly
    // with the in-process run.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.bytes.size()));
}
BENCHMARK(BM_ValidateFiveMegabytesThroughTheInterface)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_ValidateFiveMegabytesInProcess(benchmark::State& state)
{
    const Document& document = FiveMegabytePage();
    size_t reports = 0;
    // Creating and releasing the Tidy document is part of each timed pass, as the job and result
    // handles are on the interface's side.
    for (auto _ : state)
        benchmark::DoNotOptimize(reports = RunInProcess(document.bytes));
    state.counters["messages"] = double(reports);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.bytes.size()));
}
BENCHMARK(BM_ValidateFiveMegabytesInProcess)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_RunGivingHalfAMillionMessages(benchmark::State& state)
{
    const Document& document = ManyMessagesPage();
    for (auto _ : state) {
        const int result = RunThroughInterface(document);
        // Read before the result is freed; each pass overwrites the counter rather than adding to
        // it.
        state.counters["messages"] = Engine().ZOVGetIntegerEZ(result, kMessageCount);
        Engine().ZOVFreeHandle(result, 0);
    }
}
BENCHMARK(BM_RunGivingHalfAMillionMessages)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_ReadBackHalfAMillionMessages(benchmark::State& state)
{
    // The validation runs once, before the timed loop, so only reading is measured, over the same
    // result each time.
    const int result = RunThroughInterface(ManyMessagesPage());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBack(result));
    state.counters["messages"] = Engine().ZOVGetIntegerEZ(result, kMessageCount);
    Engine().ZOVFreeHandle(result, 0);
}
BENCHMARK(BM_ReadBackHalfAMillionMessages)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace
