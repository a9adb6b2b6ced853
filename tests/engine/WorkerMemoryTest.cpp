// What one validation costs the worker process in memory: a page of many
// megabytes must not take the machine's memory with it.

#include "engine/core/EngineOptions.h"
#include "engine/core/WorkerProcess.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdlib>
#include <string>

namespace {

// Rows of markup about `bytes` long, with `end` before the body's end tag.
std::string RowPage(size_t bytes, const std::string& row, const std::string& end = {})
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Paragraphs</title>\n"
                       "</head>\n<body>\n";
    while (page.size() < bytes)
        page += row;
    return page + end + "</body>\n</html>\n";
}

// Ordinary paragraphs with a link and inline markup, about `bytes` long.
std::string ParagraphPage(size_t bytes, const std::string& end = {})
{
    return RowPage(bytes,
                   "<p class=\"c\">Every row of this page is read and checked like the others, "
                   "<a href=\"page.html\">with a link</a> and <b>some bold words</b>.</p>\n",
                   end);
}

WorkerProcess::Run ValidateWithoutSpelling(const std::string& page)
{
    WorkerRequest request;
    request.kind = zovengine::kValidateHtml;
    request.switches = EngineOptions::Defaults().CheckSwitches() & ~kCheckSpelling;
    request.text = page;
    return WorkerProcess::Execute(QString::fromUtf8(ZOV_WORKER_PATH), WorkerProtocol::EncodeRequestHeader(request),
                                  page, std::chrono::minutes(5), {});
}

// A page of a manual in kind, about `bytes` long: sections of text with
// inline markup, links, lists and examples, and the scripts of its search box.
std::string ManualPage(size_t bytes)
{
    return RowPage(bytes,
                   "<h2>A section of the manual</h2>\n<p>The option <code>--quiet</code> keeps the program from "
                   "printing what it does with the files it was given; <a href=\"options.html#quiet\">the list of "
                   "options</a> names <em>every</em> other one, and the examples below show the most common ways to "
                   "call it.</p>\n<ul>\n"
                   "  <li>The first point of a list</li>\n  <li><a href=\"#top\">Back to the top</a></li>\n</ul>\n"
                   "<pre class=\"example\">program --quiet input.txt &gt; output.txt</pre>\n",
                   "<script src=\"searchtools.js\"></script>\n<script>var index = [\"manual\", 1];</script>\n");
}

} // namespace

// The editor holds big documents, and a process started from it inherits
// the record of its highest resident memory; the worker's figure must be its
// own all the same. A few hundred MB touched here stand for the documents.
TEST(WorkerMemoryTest, TheWorkersPeakIsItsOwnNotThatOfTheProgramThatStartedIt)
{
    constexpr size_t kHeld = size_t(640) << 20;
    void* held = mmap(nullptr, kHeld, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    ASSERT_NE(held, MAP_FAILED);
    munmap(held, kHeld);
    const std::string page = ParagraphPage(4 << 10);
    // The first run may find its worker started before this process grew.
    for (int run = 0; run < 2; ++run) {
        const WorkerProcess::Run done = ValidateWithoutSpelling(page);
        ASSERT_EQ(done.outcome, WorkerProcess::Outcome::Answered);
        EXPECT_GT(done.peakMemory, uint64_t(1) << 20);
        EXPECT_LT(done.peakMemory, kHeld / 2) << "peak " << (done.peakMemory >> 20) << " MB in run " << run;
    }
    // A worker that gives no answer cannot tell its figure; it must not take this process's either.
    setenv("ZOV_ENGINE_WORKER_FAULT", "crash", 1);
    const WorkerProcess::Run crashed = ValidateWithoutSpelling(page);
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    EXPECT_EQ(crashed.outcome, WorkerProcess::Outcome::Crashed);
    EXPECT_LT(crashed.peakMemory, kHeld / 2);
}

// The sanitizers' shadow memory and quarantine say nothing of the worker's
// own needs: the bound holds in the optimised build, the one users run. The
// pages lie on both sides of the size where the two parses stop running at once.
TEST(WorkerMemoryTest, AValidationHoldsAFloorAndTenTimesThePageAtMost)
{
    if (zovtest::BuiltWithAddressSanitizer())
        GTEST_SKIP() << "resident memory under the sanitizer is no measure";
    for (const size_t kilobytes : {700, 1500, 4096}) {
        const std::string page = ParagraphPage(kilobytes << 10);
        const WorkerProcess::Run run = ValidateWithoutSpelling(page);
        ASSERT_EQ(run.outcome, WorkerProcess::Outcome::Answered);
        // The floor holds the libraries, the script engine and the heap's
        // reserve; how far the worker's threads have got when the peak falls
        // moves it by a few hundred KB from run to run on a busy machine.
        constexpr uint64_t kFloor = uint64_t(26) << 20;
        EXPECT_LE(run.peakMemory, kFloor + 10 * page.size())
            << "peak " << (run.peakMemory >> 20) << " MB for a page of " << kilobytes << " KB";
    }
}

// What a large page's peak must not carry beside its tree: the script
// parser's heap, and the findings past those reported. Each pair of pages
// differs in that alone.
TEST(WorkerMemoryTest, ALargePagesTreeCarriesNeitherTheScriptParserNorUnreportedFindings)
{
    if (zovtest::BuiltWithAddressSanitizer())
        GTEST_SKIP() << "resident memory under the sanitizer is no measure";
    constexpr size_t kBytes = size_t(3) << 20;
    const std::string scripts = "<script>function twice(a) { return 2 * a; }</script>\n"
                                "<script>var half = twice(0.25);</script>\n";
    struct Case {
        const char* what;
        std::string plain;
        std::string with;
        uint64_t allowed; // beyond the plain page's peak
    };
    const Case cases[] = {
        {"two short scripts", ParagraphPage(kBytes), ParagraphPage(kBytes, scripts), uint64_t(4) << 20},
        // The tree's findings are cut to the first ten thousand; a hundred thousand would take 25 MB.
        {"an image without alt on every line", RowPage(kBytes, "<p><img src=\"a.png\" alt=\"\"></p>\n"),
         RowPage(kBytes, "<p><img src=\"a.png\"></p>\n"), uint64_t(12) << 20},
    };
    for (const Case& each : cases) {
        const WorkerProcess::Run plain = ValidateWithoutSpelling(each.plain);
        const WorkerProcess::Run with = ValidateWithoutSpelling(each.with);
        ASSERT_EQ(plain.outcome, WorkerProcess::Outcome::Answered) << each.what;
        ASSERT_EQ(with.outcome, WorkerProcess::Outcome::Answered) << each.what;
        EXPECT_LE(with.peakMemory, plain.peakMemory + each.allowed)
            << each.what << ": peak " << (with.peakMemory >> 20) << " MB against " << (plain.peakMemory >> 20) << " MB";
    }
}

// What each megabyte of ordinary markup adds to the peak: the parsed tree of
// short texts, indentation between the elements and attributes holds a node
// for every dozen or so bytes of such a page, and must not cost more than a
// few times the page. The difference of two pages leaves the libraries' and
// the heap's floor out.
TEST(WorkerMemoryTest, EachMegabyteOfOrdinaryMarkupAddsAtMostTwelveToThePeak)
{
    if (zovtest::BuiltWithAddressSanitizer())
        GTEST_SKIP() << "resident memory under the sanitizer is no measure";
    const std::string row = "<div class=\"entry\">\n  <h3>A heading of its own</h3>\n"
                            "  <p>A sentence of text with <code>some code</code> in it, <em>a word</em> set off and "
                            "<a href=\"other.html#part\" title=\"The other page\">a link</a> to another page.</p>\n"
                            "  <ul>\n    <li>The first item</li>\n    <li><a href=\"#top\">The second item</a></li>\n"
                            "  </ul>\n</div>\n";
    const std::string small = RowPage(size_t(512) << 10, row);
    const std::string large = RowPage(size_t(4) << 20, row);
    const WorkerProcess::Run base = ValidateWithoutSpelling(small);
    const WorkerProcess::Run run = ValidateWithoutSpelling(large);
    ASSERT_EQ(base.outcome, WorkerProcess::Outcome::Answered);
    ASSERT_EQ(run.outcome, WorkerProcess::Outcome::Answered);
    const double added = double(run.peakMemory) - double(base.peakMemory);
    EXPECT_LE(added, 12.0 * double(large.size() - small.size()))
        << "peaks " << (base.peakMemory >> 10) << " KB and " << (run.peakMemory >> 10) << " KB: "
        << added / double(large.size() - small.size()) << " times the added page";
}

// The whole run of a page of a few megabytes with the editor's default
// checks, the libraries and the heap included, within ten times the page: by
// the worker started for it, and by the one started ahead of the next
// validation of the same page, which finds its libraries loaded.
TEST(WorkerMemoryTest, AManualsPageOfSomeMegabytesPeaksWithinTenTimesThePage)
{
    if (zovtest::BuiltWithAddressSanitizer())
        GTEST_SKIP() << "resident memory under the sanitizer is no measure";
    const std::string page = ManualPage(size_t(5) << 20);
    WorkerRequest request;
    request.kind = zovengine::kValidateHtml;
    request.switches = EngineOptions::Defaults().CheckSwitches();
    request.text = page;
    for (const char* which : {"first", "next"}) {
        const WorkerProcess::Run run = WorkerProcess::Execute(QString::fromUtf8(ZOV_WORKER_PATH),
                                                              WorkerProtocol::EncodeRequestHeader(request), page,
                                                              std::chrono::minutes(5), {});
        ASSERT_EQ(run.outcome, WorkerProcess::Outcome::Answered) << which;
        EXPECT_LE(run.peakMemory, 10 * page.size())
            << "the " << which << " run" << (run.startedAhead ? ", started ahead," : "") << " peaks at "
            << (run.peakMemory >> 10) << " KB, " << double(run.peakMemory) / double(page.size()) << " times the page";
    }
}
