// Closing the main window: what the close stores and in which order against
// the engine, a close refused in the save question, a quit arriving inside
// that question, and a quit arriving inside a dialog of other work.

#include "mainform/MainFormTestSupport.h"

#include "editor/inserterclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"
#include "mainform/ProgramShutdown.h"
#include "platform/Registry.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

const QString kQuitText = QStringLiteral("Quit signal received--exiting--unsaved changes will be lost.");
const QString kEditorKey = QStringLiteral("Software\\Nortavel\\Markvane Zaru v6\\Editor");
const QString kOpenFilesKey = kEditorKey + QStringLiteral("\\LastOpenFiles");
const QString kRecentFilesKey = kEditorKey + QStringLiteral("\\Reopen");
const QString kWindowKey = kEditorKey + QStringLiteral("\\Interface");

class ShutdownTest : public MainWindowTest {
protected:
    // The window after its deferred start-up, with real files of these names open in this order.
    TZOVQEForm& StartedWith(std::initializer_list<const char*> names)
    {
        TZOVQEForm& window = Open();
        RunIdleCalls(2);
        for (const char* name : names) {
            const std::filesystem::path path = root_ / name;
            WriteText(path, "<html><head><title>t</title></head><body><p>text</body></html>\n");
            paths_.push_back(QString::fromStdString(path.string()));
            EXPECT_EQ(window.AddNewFileTab(reinterpret_cast<const char16_t*>(paths_.back().utf16()), 0),
                      TZOVQEForm::kOpenDone);
        }
        return window;
    }

    static std::optional<QString> Stored(const QString& key, const char* name)
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(QLatin1String(name)))
            return std::nullopt;
        return registry.ReadString(QLatin1String(name));
    }

    static std::optional<int32_t> StoredInteger(const QString& key, const char* name)
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(QLatin1String(name)))
            return std::nullopt;
        return registry.ReadInteger(QLatin1String(name));
    }

    // Where the first line that begins with prefix stands in the trace from `from` on; -1 when none.
    ptrdiff_t TraceIndex(const std::vector<std::string>& lines, size_t from, const std::string& prefix) const
    {
        const auto found = std::find_if(lines.begin() + ptrdiff_t(from), lines.end(),
                                        [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return found == lines.end() ? -1 : found - lines.begin();
    }

    std::vector<QString> paths_;
};

} // namespace

TEST_F(ShutdownTest, TheCloseStoresWhatTheNextRunNeedsBeforeTheEngineSavesAndLetsGoLast)
{
    TZOVQEForm& window = StartedWith({"a.html", "b.html"});
    window.SearchSettings = {1, 2, 3, 9};
    window.move(30, 40);
    window.resize(760, 480);
    auto* inserter = State().Inserters->itemAs<inserterclass>(0);
    ASSERT_NE(inserter, nullptr);
    inserter->top = 777;   // moved during the run; the exit does not keep inserter positions
    const size_t before = TraceLines().size();

    EXPECT_TRUE(window.close());
    EXPECT_TRUE(ApplicationTerminating());
    EXPECT_TRUE(State().Closing);
    EXPECT_EQ(State().Documents->getCount(), 0u);

    // The engine stores its settings after the program's own, and lets go of its help cookie last.
    const std::vector<std::string> lines = TraceLines();
    ASSERT_GE(TraceIndex(lines, before, "ZOVWriteToRegistry("), 0);
    EXPECT_EQ(lines.back().rfind("ZOVGetInteger3EZ(16010)", 0), 0u) << lines.back();

    Restart();
    EXPECT_EQ(StoredInteger(kOpenFilesKey, "NumberOfStrings"), 2);
    EXPECT_TRUE(Stored(kOpenFilesKey, "String0").value_or(QString()).endsWith(paths_[0]));
    EXPECT_TRUE(Stored(kOpenFilesKey, "String1").value_or(QString()).endsWith(paths_[1]));
    EXPECT_TRUE(Stored(kRecentFilesKey, "String0").value_or(QString()).endsWith(paths_[1]));
    EXPECT_EQ(Stored(kWindowKey, "EditorSearchDlgOptions"), QStringLiteral("1,4,1,2,3,9,"));
    EXPECT_EQ(StoredInteger(kWindowKey, "MainFormLeft"), 30);
    EXPECT_EQ(StoredInteger(kWindowKey, "MainFormTop"), 40);
    EXPECT_EQ(StoredInteger(kWindowKey, "MainFormWidth"), 760);
    EXPECT_EQ(StoredInteger(kWindowKey, "MainFormHeight"), 480);
    EXPECT_NE(StoredInteger(kWindowKey, "TagInserterTop"), 777);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kWindowKey));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("ToolbarLayoutQt")));
}

TEST_F(ShutdownTest, ARefusedCloseKeepsEverythingRunningAndAQuitInsideItsQuestionWaitsForIt)
{
    TZOVQEForm& window = StartedWith({"a.html"});
    window.ToolsValidate->trigger();   // the document holds an engine result from now on
    fileinfoclass* document = window.GetCurrentFileInfo();
    document->EditDocument->setText(u"changed");
    window.Help().DynamicHelpTimer = new QTimer(&window);
    window.Help().DynamicHelpTimer->start(1000);
    const QString caption = window.windowTitle();

    bool helpStoppedWhileAsking = false;
    bool secondCloseRefused = false;
    DialogRecorder dialogs([&](const platform::DialogDescription& description) {
        helpStoppedWhileAsking = !window.Help().DynamicHelpTimer->isActive();
        // A quit arrives while the user is being asked: neither the idle call,
        // the close-request timer nor a close query may start a second shutdown.
        RequestQuit();
        window.ApplicationEvents1Idle();
        window.Timer1Timer();
        secondCloseRefused = !window.FormCloseQuery();
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = platform::IDCANCEL;
        return answer;
    });
    EXPECT_FALSE(window.close());
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(helpStoppedWhileAsking);
    EXPECT_TRUE(secondCloseRefused);

    // Refused: everything as it was, and the open documents already stored.
    EXPECT_FALSE(ApplicationTerminating());
    EXPECT_FALSE(State().Closing);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_EQ(window.GetCurrentFileInfo(), document);
    EXPECT_TRUE(document->EditDocument->isModified());
    for (const QTimer* timer : {window.Timer1, window.FiveMinuteTimer, window.Help().DynamicHelpTimer})
        EXPECT_TRUE(timer->isActive()) << timer->objectName().toStdString();
    EXPECT_TRUE(Stored(kOpenFilesKey, "String0").value_or(QString()).endsWith(paths_[0]));

    // The quit is still asked for: the close-request timer ends the program
    // without a question. Its documents stay open until the engine has
    // stored its settings, and go (with their results) before the help cookie.
    const size_t before = TraceLines().size();
    window.Timer1Timer();
    EXPECT_TRUE(ApplicationTerminating());
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    const std::vector<std::string> lines = TraceLines();
    const ptrdiff_t write = TraceIndex(lines, before, "ZOVWriteToRegistry(");
    ASSERT_GE(write, 0);
    EXPECT_GT(TraceIndex(lines, size_t(write), "ZOVFreeHandle(r"), write);
    EXPECT_EQ(lines.back().rfind("ZOVGetInteger3EZ(16010)", 0), 0u) << lines.back();
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(), kQuitText);
    EXPECT_EQ(window.StatusTextStatusBarLabel->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
}

TEST_F(ShutdownTest, AQuitInsideADialogOfOtherWorkClosesOnlyOnceThatWorkHasReturned)
{
    TZOVQEForm& window = StartedWith({"a.html"});
    bool closedInside = true;
    uint32_t documentsAfterTheDialog = 0;
    // The event loop handles an event whose work opens a dialog (a nested
    // loop), in which the quit arrives and the close-request timer fires.
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        QEventLoop dialog;
        QTimer::singleShot(0, [&] {
            RequestQuit();
            window.Timer1Timer();
            window.ApplicationEvents1Idle();
            closedInside = ApplicationTerminating();
            dialog.quit();
        });
        dialog.exec();
        documentsAfterTheDialog = State().Documents->getCount();
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(closedInside);
    EXPECT_EQ(documentsAfterTheDialog, 1u);

    window.Timer1Timer();
    EXPECT_TRUE(ApplicationTerminating());
    EXPECT_EQ(State().Documents->getCount(), 0u);
}
