// What one validation costs the worker process in memory: a page of many
// megabytes must not take the machine's memory with it.

#include "engine/EngineOptions.h"
#include "engine/WorkerProcess.h"
#include "engine/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ordinary paragraphs with a link and inline markup, about `bytes` long.
std::string ParagraphPage(size_t bytes)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Paragraphs</title>\n"
                       "</head>\n<body>\n";
    const std::string row = "<p class=\"c\">Every row of this page is read and checked like the others, "
                            "<a href=\"page.html\">with a link</a> and <b>some bold words</b>.</p>\n";
    while (page.size() < bytes)
        page += row;
    return page + "</body>\n</html>\n";
}

} // namespace

// The sanitizers' shadow memory and quarantine say nothing of the worker's
// own needs: the bound holds in the optimised build, the one users run. The
// pages lie on both sides of the size where the two parses stop running at once.
TEST(WorkerMemoryTest, AValidationHoldsAFloorAndTenTimesThePageAtMost)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "resident memory under the sanitizer is no measure";
#endif
    for (const size_t kilobytes : {700, 1500, 4096}) {
        const std::string page = ParagraphPage(kilobytes << 10);
        WorkerRequest request;
        request.kind = zovengine::kValidateHtml;
        request.switches = EngineOptions::Defaults().CheckSwitches() & ~kCheckSpelling;
        request.text = page;
        const WorkerProcess::Run run =
            WorkerProcess::Execute(QStringLiteral(ZOV_WORKER_PATH), WorkerProtocol::EncodeRequestHeader(request),
                                   page, std::chrono::minutes(5), {});
        ASSERT_EQ(run.outcome, WorkerProcess::Outcome::Answered);
        // The floor holds the libraries, the script engine and the heap's
        // reserve; how far the worker's threads have got when the peak falls
        // moves it by a few hundred KB from run to run on a busy machine.
        constexpr uint64_t kFloor = uint64_t(26) << 20;
        EXPECT_LE(run.peakMemory, kFloor + 10 * page.size())
            << "peak " << (run.peakMemory >> 20) << " MB for a page of " << kilobytes << " KB";
    }
}
