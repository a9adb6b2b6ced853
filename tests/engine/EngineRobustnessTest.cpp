// No document and no failing worker can crash or hang the program that runs
// the engine: every run ends in messages or a failed run within the time limit.

#include "EngineLibrary.h"

#include "platform/RegistryTestSupport.h"
#include "support/CpuTime.h"
#include "support/ScopedVariable.h"

#include <QTimer>

#include <chrono>
#include <random>
#include <set>

using namespace enginetest;
using namespace zovengine;
using Clock = std::chrono::steady_clock;

namespace {

class EngineRobustnessTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ZOV_ENGINE_WORKER_FAULT");
        unsetenv("ZOV_ENGINE_TIME_LIMIT_MS");
        RegistryFolders::TearDown();
    }
};

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The CPU time the worker processes ended since `since` (a ChildrenCpuTime) used, in seconds.
double WorkerSeconds(std::chrono::nanoseconds since)
{
    return std::chrono::duration<double>(testsupport::ChildrenCpuTime() - since).count();
}

// About `megabytes` of a page of long paragraphs, with a fault now and then.
std::vector<std::u16string> LargePage(size_t megabytes)
{
    std::vector<std::u16string> lines = {u"<!DOCTYPE html>", u"<html lang=\"en\"><head><meta charset=\"utf-8\">",
                                         u"<title>Large</title></head><body>"};
    const std::u16string prose =
        u"The quick brown fox jumps over the lazy dog while the validator reads every word of this long line; "
        u"a document of sixty megabytes holds a great many of them, each one counted in UTF-16 units 😀 as the "
        u"editor counts them, and the check must still end within its time limit. ";
    size_t size = 0;
    for (int row = 0; size < megabytes * 1024 * 1024; ++row) {
        std::u16string line = u"<p id=\"p" + U(QString::number(row)) + u"\">" + prose + u"<b>" + prose + u"</b> " +
                              u"<a href=\"page.html\">" + prose + u"</a></p>";
        if (row % 100 == 0)
            line += u"<img src=\"x.png\">";
        size += line.size() + 1;
        lines.push_back(std::move(line));
    }
    lines.push_back(u"</body></html>");
    return lines;
}

} // namespace

TEST_F(EngineRobustnessTest, HostileDocumentsEndInMessagesWithinTheTimeLimit)
{
    std::mt19937 random(6);
    std::u16string garbage;
    for (int i = 0; i < 1 << 20; ++i)
        garbage += char16_t(random() % 0xD800); // any BMP unit but surrogates, NUL included
    std::vector<std::u16string> nested = {u"<!DOCTYPE html><html><head><title>x</title></head><body>"};
    for (int i = 0; i < 100000; ++i)
        nested.push_back(u"<div>");

    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"100,000 nested unclosed div elements", nested},
        {"binary garbage", {garbage}},
        {"an empty document", {u""}},
        {"no lines at all", {}},
    };
    for (const Case& test : cases) {
        EngineRun run;
        const std::chrono::nanoseconds start = testsupport::ChildrenCpuTime();
        const int result = run.Run(kValidateHtml, test.lines);
        EXPECT_GE(result, 0) << test.name;
        EXPECT_LT(WorkerSeconds(start), 20.0) << test.name;
        if (result >= 0) {
            EXPECT_GT(run.messages.size(), 0u) << test.name;
            run.ExpectCountsMatchMessages();
        }
    }
}

TEST_F(EngineRobustnessTest, DeepNestingIsCheckedUpToTheDepthLimit)
{
    std::vector<std::u16string> lines = {u"<!DOCTYPE html><html><head><title>x</title></head><body>"};
    for (int i = 0; i < 100000; ++i)
        lines.push_back(u"<div>");
    EngineRun run;
    ASSERT_GE(run.Run(kValidateHtml, lines), 0);
    const auto stop = std::find_if(run.messages.begin(), run.messages.end(), [](const Message& message) {
        return message.text.find(u"nested more than 1000 levels") != std::u16string::npos;
    });
    ASSERT_NE(stop, run.messages.end());
    EXPECT_EQ(stop->type, kError);
    EXPECT_EQ(stop->line, 1000) << "the 999th div, inside html and body";
    EXPECT_GE(run.Count(kError), 998) << "each checked div is never closed";
}

TEST_F(EngineRobustnessTest, ASixtyMegabyteDocumentIsValidated)
{
    // The page's two parses take turns, so that only one tree is held at a
    // time; under the sanitizer on a busy machine that takes about a minute.
    const ScopedVariable limit("ZOV_ENGINE_TIME_LIMIT_MS", "300000");
    const std::vector<std::u16string> lines = LargePage(60);
    EngineRun run;
    const Clock::time_point start = Clock::now();
    ASSERT_GE(run.Run(kValidateHtml, lines), 0);
    std::cout << "60 MB document: " << run.messages.size() << " messages in " << Seconds(start) << " s\n";
    EXPECT_GT(run.Count(kError) + run.Count(kWarning), 0);
    run.ExpectCountsMatchMessages();
}

TEST_F(EngineRobustnessTest, AFailingWorkerIsAFailedRunAndTheCallerGoesOn)
{
    struct Case {
        const char* fault;
        int failure;
        const char16_t* cause; // a pattern
    };
    const char16_t* const unchanged = u" The document itself is unchanged\\.$";
    for (const Case& test :
         {Case{"crash", kWorkerCrashed, u"^The validator's worker process crashed on this document \\(signal 11\\)\\."},
          Case{"hang", kWorkerTimedOut, u"^The check of this document took longer than 1\\.5 seconds and was stopped\\."},
          Case{"garble", kWorkerGarbled, u"^The validator's worker process gave an unreadable answer for this document\\."},
          Case{"oom", kWorkerOutOfMemory,
               u"^The check of this document ran out of memory \\(limit [0-9.]+ GB\\) and was stopped\\."}}) {
        setenv("ZOV_ENGINE_WORKER_FAULT", test.fault, 1);
        // Only the hanging worker meets the short limit. The other faults must end the run by themselves:
        // their limit is one only a hang reaches, and a run it ended would be a time-out, not their failure.
        // (A busy machine short of memory takes half a minute and more to fill the worker's.)
        setenv("ZOV_ENGINE_TIME_LIMIT_MS", std::string_view(test.fault) == "hang" ? "1500" : "600000", 1);
        EngineRun run;
        // Results of runs before this one may still be held in this process.
        const int resultsBefore = run.engine_.ZOVGetNumberOfHandles(kResultHandle);
        EXPECT_EQ(run.Run(kValidateHtml, {u"<p>x</p>"}), test.failure) << test.fault;
        EXPECT_EQ(run.engine_.ZOVGetNumberOfHandles(kResultHandle), resultsBefore);
        const char16_t* cause = run.engine_.ZOVGetString3W(kLastRunFailure);
        ASSERT_NE(cause, nullptr);
        EXPECT_TRUE(QString::fromUtf16(cause).contains(
            QRegularExpression(QString::fromUtf16(test.cause) + QString::fromUtf16(unchanged))))
            << QString::fromUtf16(cause).toStdString();
    }
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    unsetenv("ZOV_ENGINE_TIME_LIMIT_MS");
    EngineRun run;
    EXPECT_GE(run.Run(kValidateHtml, {u"<p>x</p>"}), 0) << "the next run works again";
    EXPECT_EQ(std::u16string(run.engine_.ZOVGetString3W(kLastRunFailure)), u"") << "and has no failure to tell";
}

TEST_F(EngineRobustnessTest, ARunStartedDuringARunIsRefusedQuietly)
{
    // A long run processes the caller's timers; one of them tries to run the engine again.
    setenv("ZOV_ENGINE_WORKER_FAULT", "hang", 1);
    setenv("ZOV_ENGINE_TIME_LIMIT_MS", "1000", 1);
    EngineRun outer;
    int nested = 0;
    QTimer::singleShot(300, [&] {
        EngineRun inner;
        nested = inner.Run(kValidateHtml, {u"<p>x</p>"});
    });
    EXPECT_EQ(outer.Run(kValidateHtml, {u"<p>x</p>"}), kWorkerTimedOut);
    EXPECT_EQ(nested, kBusy);
}

TEST_F(EngineRobustnessTest, AMissingWorkerIsAFailedRun)
{
    // A copy of the library without its worker beside it.
    const std::filesystem::path folder = root_ / "program";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZOV_ENGINE_LIBRARY, folder / "zovvalidatorliteV110.dll");
    const EngineFunctionTable engine = Bind(Open((folder / "zovvalidatorliteV110.dll").string()));
    EngineRun run(engine);
    EXPECT_EQ(run.Run(kValidateHtml, {u"<p>x</p>"}), kWorkerNotStarted);
    const QString cause = QString::fromUtf16(engine.ZOVGetString3W(kLastRunFailure));
    EXPECT_TRUE(cause.startsWith(QStringLiteral("The validator's worker process could not be started: ") +
                                 QString::fromStdString((folder / "zovvalidatorworker").string())))
        << cause.toStdString();
}

namespace {

// Sends lines as the editor does, each with its length when it holds a NUL, and runs the job.
int RunWithNuls(EngineRun& run, int kind, const std::vector<std::u16string>& lines, int flags = 0,
                const std::u16string& name = u"nul.html")
{
    const EngineFunctionTable& engine = run.engine_;
    const int job = run.Job(kind);
    for (const std::u16string& line : lines) {
        if (line.find(u'\0') != std::u16string::npos) {
            EXPECT_EQ(engine.ZOVSetInteger(job, kTextLineLength, int(line.size())), 0);
        }
        EXPECT_EQ(engine.ZOVSetStringW(job, kTextLine, line.c_str()), 0);
    }
    engine.ZOVSetFlag(job, kJobFlags, flags ? unsigned(flags) : unsigned(kTextByLines), 1);
    engine.ZOVSetStringW(job, kInputName, name.c_str());
    run.result = engine.ZOVRunJob(nullptr, run.configuration, job, 0);
    engine.ZOVFreeHandle(job, 0);
    if (run.result >= 0)
        run.messages = ReadMessages(engine, run.result);
    return run.result;
}

std::vector<std::u16string> OutputWithNuls(const EngineFunctionTable& engine, int result)
{
    std::vector<std::u16string> lines;
    const int count = engine.ZOVGetIntegerEZ(result, kOutputLineCount);
    for (int i = 0; i < count; ++i) {
        const int length = engine.ZOVGetInteger2EZ(result, kOutputLineLength, i);
        const char16_t* line = engine.ZOVGetString2W(result, kOutputLine, i);
        EXPECT_GE(length, 0);
        lines.emplace_back(line, size_t(std::max(length, 0)));
    }
    return lines;
}

} // namespace

TEST_F(EngineRobustnessTest, ANulIsACharacterOfItsLineBothWays)
{
    using namespace std::string_literals;
    const std::u16string nulLine = u"<p>a\0b</p><p>c</x>"s;
    std::vector<std::u16string> lines = {u"<!DOCTYPE html>", u"<html><head><title>t</title></head><body>"};
    for (int i = 0; i < 5; ++i)
        lines.push_back(nulLine);
    lines.push_back(u"</body></html>");

    // The stray end tag after the NUL is seen on every line, at its own column.
    EngineRun validation;
    ASSERT_GE(RunWithNuls(validation, kValidateHtml, lines), 0);
    std::set<int> linesWithStrayTag;
    for (const Message& message : validation.messages) {
        if (message.line >= 3 && message.line <= 7 && message.character == int(nulLine.find(u"</x>")) + 1)
            linesWithStrayTag.insert(message.line);
    }
    EXPECT_EQ(linesWithStrayTag, (std::set<int>{3, 4, 5, 6, 7}));

    // A tool keeps the NUL; without 8003 the line still ends at the NUL, as before.
    EngineRun tool;
    ASSERT_GE(RunWithNuls(tool, kToolUppercaseTags, {u"<p>a\0b</p>"s, u"<i>"}), 0);
    EXPECT_EQ(OutputWithNuls(tool.engine_, tool.result), (std::vector<std::u16string>{u"<P>a\0b</P>"s, u"<I>"}));
    EngineRun cut;
    ASSERT_GE(cut.Run(kToolUppercaseTags, {u"<p>a\0b</p>"s}), 0);
    EXPECT_EQ(ReadOutput(cut.engine_, cut.result), (std::vector<std::u16string>{u"<P>a"}));

    // A file input keeps its NULs when the tool writes it back.
    const std::filesystem::path file = root_ / "nul.html";
    WriteFile(file, "<p>a\0b</p>\n<i>"s);
    EngineRun fileTool;
    ASSERT_GE(RunWithNuls(fileTool, kToolUppercaseTags, {}, kInputIsFile, file.u16string()), 0);
    EXPECT_EQ(ReadFile(file), "<P>a\0b</P>\n<I>"s);
    EXPECT_EQ(OutputWithNuls(fileTool.engine_, fileTool.result),
              (std::vector<std::u16string>{u"<P>a\0b</P>"s, u"<I>"}));
}

TEST_F(EngineRobustnessTest, ATagWithThousandsOfAttributesCostsItsLength)
{
    // Doubling the attributes must not quadruple the time, as comparing each with every other would.
    const auto page = [](int count) {
        std::u16string tag = u"<p id=\"a\" id=\"b\"";
        for (int i = 0; i < count; ++i)
            tag += u" data-a" + U(QString::number(i)) + u"=\"x\"";
        return std::vector<std::u16string>{u"<!DOCTYPE html><html><head><title>t</title></head><body>",
                                           tag + u">text</p>", u"</body></html>"};
    };
    // The workers' CPU time, which a busy machine leaves alone.
    double seconds[2] = {};
    for (int round = 0; round < 2; ++round) {
        const int count = 20000 << round;
        EngineRun run;
        const std::chrono::nanoseconds start = testsupport::ChildrenCpuTime();
        ASSERT_GE(run.Run(kValidateHtml, page(count)), 0);
        seconds[round] = WorkerSeconds(start);
        const auto notice = std::find_if(run.messages.begin(), run.messages.end(), [&](const Message& message) {
            return message.text.starts_with(u"This tag has " + U(QString::number(count + 2)) + u" attributes");
        });
        ASSERT_NE(notice, run.messages.end()) << count;
        EXPECT_EQ(notice->line, 2);
        EXPECT_EQ(notice->character, 1);
        EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const Message& message) {
            return message.line == 2 && message.text.find(u"\"id\"") != std::u16string::npos;
        })) << "the first attributes are still checked (the repeated id)";
    }
    std::cout << "20,000 attributes: " << seconds[0] << " s, 40,000: " << seconds[1] << " s\n";
    EXPECT_LT(seconds[1], 3 * seconds[0] + 0.5);
}
