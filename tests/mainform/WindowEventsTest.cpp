// The main window's own events: files dropped on it or on an editor view,
// the mouse's extra buttons, being shown; the view toolbar's check marks, the
// items of features this build lacks; and many files from one command line.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/MessagesModel.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/MessageListView.h"
#include "support/CpuTime.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QTest>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

using Parameters = AddNewFileTabParmClass;

// Five messages, as the build's stand-in engine finds them.
const QString kMessagesPage = QStringLiteral(
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t</title></head>\r\n<body>\r\n"
    "<p>one <blinker><img src=\"b.png\" alt=\"\" border=\"0\"></blinker></p>\r\n"
    "<p>two <img src=\"a.png\" alt=\"\" hspace=\"2\"><img src=\"a.png\" alt=\"\" border=\"0\"></p>\r\n</body></html>\r\n");

// The main window that notes every file it is asked to open, with the status
// text at that moment.
class OpenRecordingForm : public TZOVQEForm {
public:
    struct Request {
        QString name;
        uint32_t flags;
        QString status;
    };
    using TZOVQEForm::AddNewFileTab;
    int AddNewFileTab(const char16_t* fileName, uint32_t flags) override
    {
        requests.push_back({QString::fromUtf16(fileName), flags, StatusTextStatusBarLabel->text()});
        return TZOVQEForm::AddNewFileTab(fileName, flags);
    }
    std::vector<Request> requests;
};

void DropOn(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    // The drop goes where the drag was let in.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The files open once the drag is over.
    QCoreApplication::sendPostedEvents(target->window(), QEvent::MetaCall);
}

class WindowEventsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_);
    }

    // The window after its deferred start-up, noting what it is asked to open.
    OpenRecordingForm& StartedRecording()
    {
        Close();
        root_object_ = std::make_unique<prgclass>(QString::fromUtf8(ZOV_PROGRAM_DIR));
        prg = root_object_.get();
        auto window = std::make_unique<OpenRecordingForm>();
        OpenRecordingForm& form = *window;
        window_ = std::move(window);
        RunIdleCalls(1);
        return form;
    }

    QString File(const std::filesystem::path& relative, const std::string& bytes = "<p>text</p>\r\n")
    {
        const std::filesystem::path path = files_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return QString::fromStdString(path.string());
    }

    QStringList TabTexts() const
    {
        QStringList texts;
        for (int index = 0; index < window_->LMDTabControl1->count(); ++index)
            texts << window_->LMDTabControl1->tabText(index);
        return texts;
    }

    // Documents of the message page with the given paths in place of the
    // start-up's placeholder, the one at index current shown.
    std::vector<fileinfoclass*> MessagePages(std::initializer_list<const char*> paths, size_t current)
    {
        while (State().Documents->getCount() > 0)
            tabinfoclass::DeleteTab(State().TabBindings.get(), State().Documents->itemAs<fileinfoclass>(0),
                                    State().Documents.get(),
                                    tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
        std::vector<fileinfoclass*> documents;
        for (const char* path : paths) {
            documents.push_back(AddDocument(path, false));
            documents.back()->EditDocument->loadText(kMessagesPage);
            documents.back()->AssignScheme();
        }
        window_->SelectTab(window_->LMDTabControl1, documents[current], nullptr, 0);
        return documents;
    }

    // The CPU time of opening count more small files named on one command line.
    double SecondsToOpen(int count)
    {
        QString line;
        for (const int end = pagesMade_ + count; pagesMade_ < end; ++pagesMade_)
            line += QLatin1Char('"') + File("many/page" + std::to_string(pagesMade_) + ".html") + QStringLiteral("\" ");
        // The opening runs on this thread; its CPU time, unlike the process's,
        // leaves out what other threads do meanwhile.
        const auto start = testsupport::ThreadCpuTime();
        State().AddCommand(StrStoreW(line).getString(), 0);
        State().ProcessCommands();
        return std::chrono::duration<double>(testsupport::ThreadCpuTime() - start).count();
    }

    std::filesystem::path files_;
    int pagesMade_ = 0;
};

} // namespace

TEST_F(WindowEventsTest, DroppedFilesOpenInTurnWithTheirCountersAndAFolderIsSkipped)
{
    OpenRecordingForm& window = StartedRecording();
    const QString before = window.StatusTextStatusBarLabel->text();
    const QString first = File("one.html");
    const QString second = File("two.html");
    std::filesystem::create_directories(files_ / "folder");
    DropOn(&window, {QString::fromStdString((files_ / "folder").string()), first, second});

    ASSERT_EQ(window.requests.size(), 2u);
    EXPECT_EQ(window.requests[0].name, first);
    EXPECT_EQ(window.requests[0].flags, uint32_t(Parameters::kOneOfSeveral));   // more follow: not selected
    EXPECT_EQ(window.requests[0].status, QStringLiteral("[2<>3] one.html"));
    EXPECT_EQ(window.requests[1].name, second);
    EXPECT_EQ(window.requests[1].flags, 0u);
    EXPECT_EQ(window.requests[1].status, QStringLiteral("[3<>3] two.html"));
    EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("one.html"), QStringLiteral("two.html")}));
    EXPECT_EQ(window.GetCurrentFileInfo()->Path.toQString(), second);
    // The counters go with the drop.
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(), before);
    EXPECT_TRUE(dialogs_.dialogs().empty());

    // A folder after the last file does not leave that file in the background.
    const QString third = File("three.html");
    DropOn(&window, {third, QString::fromStdString((files_ / "folder").string())});
    ASSERT_EQ(window.requests.size(), 3u);
    EXPECT_EQ(window.requests[2].flags, 0u);
    EXPECT_EQ(window.requests[2].status, QStringLiteral("[1<>2] three.html"));
    EXPECT_EQ(window.GetCurrentFileInfo()->Path.toQString(), third);
}

TEST_F(WindowEventsTest, AFileDroppedOnAnEditorOpensByItsWholeNameInsteadOfBecomingText)
{
    OpenRecordingForm& window = StartedRecording();
    // A path far beyond 256 characters, each folder name within the system's limit.
    const std::filesystem::path deep = std::filesystem::path(std::string(120, 'a')) / std::string(120, 'b');
    const QString name = File(deep / (std::string(60, 'c') + ".html"), "<p>deep</p>");
    ASSERT_GT(name.size(), 300);
    EditDocument* placeholder = window.LMDEdit1->editDocument();
    DropOn(window.LMDEdit1->viewport(), {name});

    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].name, name);
    fileinfoclass* opened = window.GetCurrentFileInfo();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Path.toQString(), name);
    EXPECT_EQ(window.LMDEdit1->editDocument()->text(), QStringLiteral("<p>deep</p>"));
    EXPECT_NE(window.LMDEdit1->editDocument(), placeholder);
    EXPECT_TRUE(dialogs_.dialogs().empty());
}

TEST_F(WindowEventsTest, ADropWhileTheProgramClosesIsIgnored)
{
    OpenRecordingForm& window = StartedRecording();
    const uint32_t documents = State().Documents->getCount();
    State().Closing = 1;
    DropOn(&window, {File("late.html")});
    State().Closing = 0;
    EXPECT_TRUE(window.requests.empty());
    EXPECT_EQ(State().Documents->getCount(), documents);
}

TEST_F(WindowEventsTest, ExtraMouseButtonsStepThroughMessagesOrWithCtrlDocumentsFromTheEditors)
{
    TZOVQEForm& window = Open();
    RunIdleCalls(2);
    const std::vector<fileinfoclass*> documents = MessagePages({"/site/a.html", "/site/b.html", "/site/c.html"}, 1);
    window.ViewNextMessage->trigger();   // validates, selecting the first message
    ASSERT_EQ(window.ResultsMessages->rowCount(), 5);
    ASSERT_EQ(window.ResultsListView->SelectedRow(), 0);

    window.activateWindow();
    window.LMDEdit1->setFocus();
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == window.LMDEdit1; }, 2000);
    if (QApplication::focusWidget() != window.LMDEdit1)
        GTEST_SKIP() << "this platform gives no window the focus";
    const auto release = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), button, Qt::NoButton,
                          modifiers);
        QApplication::sendEvent(window.LMDEdit1->viewport(), &event);
    };
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int row;
        int document;
    } kSteps[] = {
        {Qt::BackButton, Qt::NoModifier, 1, 1},          // back: the next message
        {Qt::BackButton, Qt::NoModifier, 2, 1},
        {Qt::ForwardButton, Qt::NoModifier, 1, 1},       // forward: the previous one
        {Qt::BackButton, Qt::ControlModifier, -1, 0},    // with Ctrl: the previous document
        {Qt::ForwardButton, Qt::ControlModifier, -1, 1}, // and the next
        {Qt::ForwardButton, Qt::ControlModifier, -1, 2},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(int(step.button) * 10 + (step.modifiers ? 1 : 0));
        release(step.button, step.modifiers);
        EXPECT_EQ(window.GetCurrentFileInfo(), documents[size_t(step.document)]);
        if (step.row >= 0) {
            EXPECT_EQ(window.ResultsListView->SelectedRow(), step.row);
        }
    }
    // Another button, or the focus outside the editors and the results: not taken, nothing moves.
    EXPECT_FALSE(window.ExtraMouseButtonUp(Qt::MiddleButton, Qt::NoModifier));
    window.LMDEdit1->clearFocus();
    EXPECT_FALSE(window.ExtraMouseButtonUp(Qt::BackButton, Qt::ControlModifier));
    EXPECT_EQ(window.GetCurrentFileInfo(), documents[2]);
}

TEST_F(WindowEventsTest, TheViewToolbarChecksFollowTheOptionWordsAndTheToggles)
{
    TZOVQEForm& window = Open();
    interfaceclass& settings = *prg->Interface;
    const struct {
        QAction* TZOVQEForm::*button;
        uint32_t* word;
        uint32_t bit;
    } kChecks[] = {
        {&TZOVQEForm::ViewSplitViewBtn, &settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40SplitView},
        {&TZOVQEForm::ViewHorzSplitBtn, &settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40HorizontalSplit},
        {&TZOVQEForm::ViewGutterBtn, &settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40GutterShown},
        {&TZOVQEForm::ViewLineNumbersBtn, &settings.InterfaceFlags40,
         interfaceclass::kInterfaceFlags40LineNumbersShown},
        {&TZOVQEForm::ViewFullScreenBtn, &settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40FullScreen},
        {&TZOVQEForm::OptionsWordWrapBtn, &settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40WordWrap},
        {&TZOVQEForm::ViewSymbolsBtn, &settings.Flags2V45, interfaceclass::kFlags2V45SpecialCharsShown},
        // The line highlighting button follows the editor's option word, not the interface's.
        {&TZOVQEForm::LineHighlightButton, &prg->Config->EditorFlags40,
         prgconfigclass::kEditorFlags40MessageLineHighlighting},
    };
    for (const auto& check : kChecks) {
        for (const bool on : {true, false}) {
            *check.word = on ? (*check.word | check.bit) : (*check.word & ~check.bit);
            window.UpdateToolbarChecks();
            EXPECT_EQ((window.*check.button)->isChecked(), on) << (window.*check.button)->objectName().toStdString();
        }
    }
    settings.InterfaceFlags40 |= interfaceclass::kInterfaceFlags40LineNumbersShown;
    window.ViewLineNumbers->trigger();
    EXPECT_FALSE(settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40LineNumbersShown);
    EXPECT_FALSE(window.ViewLineNumbersBtn->isChecked());
    window.ViewLineNumbersBtn->trigger();
    EXPECT_TRUE(settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40LineNumbersShown);
    EXPECT_TRUE(window.ViewLineNumbersBtn->isChecked());
    const uint32_t margin = settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40RightMarginShown;
    window.ViewRightMargin->trigger();
    EXPECT_NE(settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40RightMarginShown, margin);
}

TEST_F(WindowEventsTest, TheItemsOfFeaturesThisBuildLacksAreHiddenAndTheOthersStay)
{
    TZOVQEForm& window = Open();
    for (QAction* item : {window.ToolsBatchWizard, window.ViewWebBrowser, window.OptionsOfflineMode,
                          window.ResultsPopupValidateWithWizard, window.ResultsPopupMessageOptionsSeparatorItem,
                          window.ToolsTidyProfilesSubmenu->menuAction(),
                          window.OptionsHTMLConfigurationEditor->menuAction(), window.TidyBtn, window.ViewBrowserBtn}) {
        EXPECT_FALSE(item->isVisible()) << item->text().toStdString();
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }
    EXPECT_TRUE(window.MainToolbarSPX->widgetForAction(window.TidyBtn)->isHidden());
    // The menu command of the same feature is not among them.
    EXPECT_TRUE(window.ToolsTidy->isVisible());
    EXPECT_EQ(window.ResultsPageControl->currentWidget(), window.MessagesSheet);
    EXPECT_FALSE(window.ResultsPageControl->isTabVisible(window.ResultsPageControl->indexOf(window.MessagesSheet)));
    // Only the tab goes: the page itself is what the results window shows.
    EXPECT_FALSE(window.MessagesSheet->isHidden());
}

TEST_F(WindowEventsTest, AShowByTheSystemLeavesTheResultsAloneAndTheProgramsOwnResetsThem)
{
    TZOVQEForm& window = Open();
    RunIdleCalls(2);
    MessagePages({"/site/page.html"}, 0);
    window.ToolsValidate->trigger();
    ASSERT_FALSE(window.ResultsListView->isHidden());

    // As the system delivers it when the window comes back from the task bar
    // (sendEvent would make it the program's own).
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QApplication::instance()->notify(&window, &restored);
    EXPECT_FALSE(window.ResultsListView->isHidden());
    EXPECT_TRUE(window.MessagesPanel->isHidden());

    prg->Interface->InterfaceFlags40 |= interfaceclass::kInterfaceFlags40Maximized;
    QShowEvent shown;
    QApplication::sendEvent(&window, &shown);
    EXPECT_TRUE(window.ResultsListView->isHidden());
    EXPECT_FALSE(window.MessagesPanel->isHidden());
    EXPECT_EQ(window.MessagesPanel->text(),
              QStringLiteral("You must first validate the document (F6 or click here) to see the messages."));
    EXPECT_EQ(window.ResultsPageControl->currentWidget(), window.MessagesSheet);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowEventsTest, OpeningManyFilesFromOneCommandLineCostsTheSameForEach)
{
    Open();
    RunIdleCalls(1);
    SecondsToOpen(1);   // the placeholder goes
    // The cheapest of five batches: other programs busy on the same cores, and
    // page faults on a machine short of memory, make single batches dearer at random.
    const auto cheapestOfFive = [this] {
        double cheapest = SecondsToOpen(50);
        for (int batch = 1; batch < 5; ++batch)
            cheapest = std::min(cheapest, SecondsToOpen(50));
        return cheapest;
    };
    const double first = cheapestOfFive();
    SecondsToOpen(500);
    const double last = cheapestOfFive();
    // The tab strip lays out every tab as one is added, so each file costs a
    // little more than the one before: on a quiet machine the last fifty take
    // 1.1-1.4 times as long as the first. Work done for every open document at
    // each opening (a menu or list rebuilt, a scan of every view) would make
    // them ten times dearer and more.
    EXPECT_LT(last, 4 * first + 0.1) << first << " s for the first fifty, " << last << " s for the last";
    ASSERT_EQ(State().Documents->getCount(), 1001u);
    EXPECT_EQ(window_->LMDTabControl1->count(), 1001);
    EXPECT_FALSE(window_->LMDTabControl1->isHidden());
    for (const int index : {0, 500, 1000})
        EXPECT_TRUE(window_->LMDTabControl1->isTabVisible(index)) << index;
    const QString lastFile = File("many/page1000.html");
    EXPECT_EQ(window_->GetCurrentFileInfo()->Path.toQString(), lastFile);
    EXPECT_EQ(prg->Interface->Reopen.getEntry(0)->getText().toQString(), lastFile);
    EXPECT_EQ(window_->FileRecentFiles->actions().first()->text(), lastFile);
}

TEST_F(WindowEventsTest, CancelInTheOpenErrorDialogGivesUpTheRestOfTheCommandLine)
{
    const struct {
        int answer;
        size_t dialogs;
    } kCases[] = {{platform::IDCANCEL, 1}, {platform::IDOK, 3}};
    for (const auto& c : kCases) {
        Open();
        RunIdleCalls(1);
        const int count = c.answer == platform::IDCANCEL ? 200 : 3;
        QString line;
        for (int index = 0; index < count; ++index)
            line += QString::fromStdString((files_ / ("missing" + std::to_string(index) + ".html")).string()) +
                    QLatin1Char(' ');
        DialogRecorder dialogs(c.answer);
        State().AddCommand(StrStoreW(line).getString(), 0);
        State().ProcessCommands();
        EXPECT_EQ(dialogs.dialogs().size(), c.dialogs) << c.answer;
        EXPECT_EQ(State().Documents->getCount(), 1u);   // the untitled placeholder alone
    }
}
