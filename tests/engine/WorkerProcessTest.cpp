// The worker started ahead of a run: it must answer as a worker started for
// the run would, and never serve a run that would have started another.

#include "engine/core/WorkerProcess.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

WorkerProcess::Run Validate(const std::string& page)
{
    WorkerRequest request;
    request.kind = zovengine::kValidateHtml;
    request.switches = kCheckMarkupErrors | kCheckTidyAdvice | kCheckJavaScript;
    request.text = page;
    return WorkerProcess::Execute(QString::fromUtf8(ZOV_WORKER_PATH), WorkerProtocol::EncodeRequestHeader(request),
                                  page, std::chrono::minutes(2), {});
}

// A run's answer without the worker's peak memory, which differs from run to run.
std::string Findings(const WorkerProcess::Run& run)
{
    std::string answer = run.answer;
    WorkerProtocol::SetPeakResident(answer, 0);
    return answer;
}

// The workers this process has started that are alive now.
int RunningWorkers()
{
    int workers = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(child.trimmed())))
                                        .symLinkTarget();
            if (!child.trimmed().isEmpty() && program == QFileInfo(QString::fromUtf8(ZOV_WORKER_PATH)).canonicalFilePath())
                ++workers;
        }
    }
    return workers;
}

} // namespace

// The next run's worker loads its libraries while this run checks, not
// after: over many small pages the loading would cost as much as the checks.
TEST(WorkerProcessTest, TheNextRunsWorkerStartsWhileThisRunChecks)
{
    setenv("ZOV_ENGINE_WORKER_FAULT", "hang", 1);
    WorkerRequest request;
    request.kind = zovengine::kValidateHtml;
    const std::string page = "<p>x</p>\n";
    request.text = page;
    int workersWhileWaiting = 0;
    const WorkerProcess::Run run =
        WorkerProcess::Execute(QString::fromUtf8(ZOV_WORKER_PATH), WorkerProtocol::EncodeRequestHeader(request), page,
                               std::chrono::milliseconds(1500), [&] {
                                   workersWhileWaiting = RunningWorkers();
                                   return false;
                               });
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    EXPECT_EQ(run.outcome, WorkerProcess::Outcome::Cancelled);
    EXPECT_EQ(workersWhileWaiting, 2) << "the hanging run's worker and the next one";
}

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
    EXPECT_EQ(Findings(second), Findings(first));
    EXPECT_NE(Findings(third), Findings(first)); // the request written late is the one checked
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

// A worker that started the script parser while it waited answers a page
// with scripts as any worker does, and serves no page without, which would
// pay for a parser it never uses.
TEST(WorkerProcessTest, AWorkerReadyWithTheScriptParserServesOnlyPagesWithScripts)
{
    const std::string scripted = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title>\n"
                                 "<script>let x = ;</script></head><body><p>x</p></body></html>\n";
    const std::string plain = "<p>x</p>\n";
    const WorkerProcess::Run plainFirst = Validate(plain);
    const WorkerProcess::Run scriptedAfterPlain = Validate(scripted);
    const WorkerProcess::Run scriptedAfterScripted = Validate(scripted);
    const WorkerProcess::Run plainAfterScripted = Validate(plain);
    for (const WorkerProcess::Run* run : {&plainFirst, &scriptedAfterPlain, &scriptedAfterScripted, &plainAfterScripted})
        ASSERT_EQ(run->outcome, WorkerProcess::Outcome::Answered);
    EXPECT_TRUE(scriptedAfterPlain.startedAhead);
    EXPECT_TRUE(scriptedAfterScripted.startedAhead);
    EXPECT_FALSE(plainAfterScripted.startedAhead);
    EXPECT_EQ(Findings(scriptedAfterScripted), Findings(scriptedAfterPlain));
    const std::optional<WorkerResponse> response = WorkerProtocol::DecodeResponse(scriptedAfterScripted.answer);
    ASSERT_TRUE(response);
    EXPECT_TRUE(std::any_of(response->messages.begin(), response->messages.end(), [&](const WorkerMessage& message) {
        return message.line == 3 && response->Text(message).find("yntax") != std::string_view::npos;
    })) << "the script's error is reported by the parser started ahead";
}
