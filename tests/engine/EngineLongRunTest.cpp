// A run that takes long keeps the caller's windows alive: what the user types
// meanwhile is dropped, and Esc gives the run up at once.

#include "EngineLibrary.h"

#include "platform/RegistryTestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <chrono>

using namespace enginetest;
using namespace zovengine;

namespace {

class EngineLongRunTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("ZOV_ENGINE_WORKER_FAULT", "hang", 1);
        setenv("ZOV_ENGINE_TIME_LIMIT_MS", "20000", 1);
    }
    void TearDown() override
    {
        unsetenv("ZOV_ENGINE_WORKER_FAULT");
        unsetenv("ZOV_ENGINE_TIME_LIMIT_MS");
        RegistryFolders::TearDown();
    }
};

void PostKey(QObject* receiver, int key, const QString& text = {})
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace

TEST_F(EngineLongRunTest, EscKillsAHangingRunAndTheKeysTypedMeanwhileAreDropped)
{
    QLineEdit document;
    document.show();
    QCoreApplication::processEvents();
    // The keys come from turns of the event loop during the run, counted rather than timed: a busy machine
    // may take a second to start the worker and let the loop in, and ending by Esc rather than by the time
    // limit shows the loop turned.
    int turns = 0;
    std::chrono::steady_clock::time_point escaped;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        if (++turns == 3)
            PostKey(&document, Qt::Key_X, QStringLiteral("x"));
        else if (turns == 6) {
            escaped = std::chrono::steady_clock::now();
            PostKey(&document, Qt::Key_Escape);
        }
    });
    ticking.start(50);

    EngineRun run;
    EXPECT_EQ(run.Run(kValidateHtml, {u"<p>x</p>"}), kCancelled);
    ASSERT_GE(turns, 6) << "the event loop turned during the run";
    EXPECT_LT(std::chrono::steady_clock::now() - escaped, std::chrono::seconds(10))
        << "Esc ended the run at once, well before its time limit";
    ticking.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(document.text(), QString());
    EXPECT_EQ(run.engine_.ZOVGetNumberOfHandles(kResultHandle), 0);

    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    EngineRun next;
    EXPECT_GE(next.Run(kValidateHtml, {u"<p>x</p>"}), 0) << "the next run works again";
    next.engine_.ZOVFreeHandle(next.result, 0);
}
