// No document and no failing worker can crash or hang the program that runs
// the engine: every run ends in messages or a failed run within the time limit.

#include "EngineLibrary.h"

#include "platform/RegistryTestSupport.h"

#include <QTimer>

#include <chrono>
#include <random>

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
        const Clock::time_point start = Clock::now();
        const int result = run.Run(kValidateHtml, test.lines);
        EXPECT_GE(result, 0) << test.name;
        EXPECT_LT(Seconds(start), 20.0) << test.name;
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
    };
    setenv("ZOV_ENGINE_TIME_LIMIT_MS", "1500", 1);
    for (const Case& test : {Case{"crash", kWorkerCrashed}, Case{"hang", kWorkerTimedOut},
                             Case{"garble", kWorkerGarbled}}) {
        setenv("ZOV_ENGINE_WORKER_FAULT", test.fault, 1);
        EngineRun run;
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(run.Run(kValidateHtml, {u"<p>x</p>"}), test.failure) << test.fault;
        EXPECT_LT(Seconds(start), 10.0) << test.fault;
        EXPECT_EQ(run.engine_.ZOVGetNumberOfHandles(kResultHandle), 0);
    }
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    EngineRun run;
    EXPECT_GE(run.Run(kValidateHtml, {u"<p>x</p>"}), 0) << "the next run works again";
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
}
