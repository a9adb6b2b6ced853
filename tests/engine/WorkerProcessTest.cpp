// The worker started ahead of a run: it must answer as a worker started for
// the run would, and never serve a run that would have started another.

#include "engine/WorkerProcess.h"
#include "engine/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

WorkerProcess::Run Validate(const std::string& page)
{
    WorkerRequest request;
    request.kind = zovengine::kValidateHtml;
    request.switches = kCheckMarkupErrors | kCheckTidyAdvice;
    request.text = page;
    return WorkerProcess::Execute(QStringLiteral(ZOV_WORKER_PATH), WorkerProtocol::EncodeRequestHeader(request),
                                  page, std::chrono::minutes(2), {});
}

} // namespace

TEST(WorkerProcessTest, TheNextRunFindsItsWorkerStartedAndAnswersAlike)
{
    const std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head>\n"
                             "<body><p>One <b>two</p></body></html>\n";
    const WorkerProcess::Run first = Validate(page);
    const WorkerProcess::Run second = Validate(page);
    const WorkerProcess::Run third = Validate(page + "<p>more\n");
    ASSERT_EQ(first.outcome, WorkerProcess::Outcome::Answered);
    ASSERT_EQ(second.outcome, WorkerProcess::Outcome::Answered);
    ASSERT_EQ(third.outcome, WorkerProcess::Outcome::Answered);
    EXPECT_TRUE(second.startedAhead);
    EXPECT_TRUE(third.startedAhead);
    EXPECT_EQ(second.answer, first.answer);
    EXPECT_NE(third.answer, first.answer); // the request written late is the one checked
}

// The test hooks and tunables reach the worker through its environment: a
// worker started before they changed would ignore them.
TEST(WorkerProcessTest, AWorkerStartedBeforeTheEnvironmentChangedServesNoRun)
{
    const std::string page = "<p>x</p>\n";
    ASSERT_EQ(Validate(page).outcome, WorkerProcess::Outcome::Answered);
    setenv("ZOV_ENGINE_WORKER_FAULT", "crash", 1);
    const WorkerProcess::Run crashed = Validate(page);
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    EXPECT_EQ(crashed.outcome, WorkerProcess::Outcome::Crashed);
    EXPECT_FALSE(crashed.startedAhead);
    const WorkerProcess::Run after = Validate(page);
    EXPECT_EQ(after.outcome, WorkerProcess::Outcome::Answered);
    EXPECT_FALSE(after.startedAhead); // the one started under the fault is not used either
}
