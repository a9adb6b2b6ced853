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
// own needs: the bound holds in the optimised build, the one users run.
TEST(WorkerMemoryTest, AValidationHoldsAFloorAndTwelveTimesThePageAtMost)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "resident memory under the sanitizer is no measure";
#endif
    const std::string page = ParagraphPage(size_t(4) << 20);
    WorkerRequest request;
    request.kind = zovengine::kValidateHtml;
    request.switches = EngineOptions::Defaults().CheckSwitches() & ~kCheckSpelling;
    request.text = page;
    const WorkerProcess::Run run = WorkerProcess::Execute(QStringLiteral(ZOV_WORKER_PATH),
                                                          WorkerProtocol::EncodeRequestHeader(request), page,
                                                          std::chrono::minutes(5), {});
    ASSERT_EQ(run.outcome, WorkerProcess::Outcome::Answered);
    // The floor holds the libraries, the script engine and the heap's reserve.
    constexpr uint64_t kFloor = uint64_t(24) << 20;
    EXPECT_LE(run.peakMemory, kFloor + 12 * page.size())
        << "peak " << (run.peakMemory >> 20) << " MB for a page of " << (page.size() >> 20) << " MB";
}
