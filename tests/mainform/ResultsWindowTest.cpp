// Validating from the main window and reading the results: F6 and the
// Validate drop-down, "Validate All" with its summary, the message list with
// its placeholder, stepping through the messages, the repeat guard, copying
// and the list's pop-up menu. The engine is the build's stand-in library.

#include "mainform/MainFormTestSupport.h"

#include "editor/MessagesModel.h"
#include "editor/ValidationRuns.h"
#include "editor/interfaceclass.h"
#include "editor/msginfoclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "mainform/MessageListView.h"
#include "platform/Exception.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "support/ScopedVariable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <algorithm>

namespace {

// Five messages: an error and a warning on line 4, two warnings on line 5 and a comment without a line.
const QString kPage = QStringLiteral(
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t</title></head>\r\n<body>\r\n"
    "<p>one <blinker><img src=\"b.png\" alt=\"\" border=\"0\"></blinker></p>\r\n"
    "<p>two <img src=\"a.png\" alt=\"\" hspace=\"2\"><img src=\"a.png\" alt=\"\" border=\"0\"></p>\r\n</body></html>\r\n");
const QString kPlaceholder = QStringLiteral(
    "You must first validate the document (F6 or click here) to see the messages.");

struct Caret {
    int line;
    int column;
    bool operator==(const Caret&) const = default;
};

void PrintTo(const Caret& caret, std::ostream* out) { *out << caret.line << ":" << caret.column; }

class ResultsWindowTest : public MainWindowTest {
protected:
    // The window after its deferred start-up, which also builds the Validate drop-down.
    // The tests make their own documents: the start-up's untitled placeholder goes.
    TZOVQEForm& Started()
    {
        TZOVQEForm& window = Open();
        RunIdleCalls(2);
        RemoveAllDocuments();
        return window;
    }

    // A document with the text, made the current one of the first strip and its view.
    fileinfoclass* Show(const char* path, const QString& text)
    {
        fileinfoclass* document = AddDocument(path);
        document->EditDocument->loadText(text);
        document->AssignScheme();
        MakeCurrent(document);
        return document;
    }

    void MakeCurrent(fileinfoclass* document)
    {
        QTabBar* tabs = window_->LMDTabControl1;
        for (int index = 0; index < tabs->count(); ++index)
            if (GetTabFileInfo(tabs, index) == document)
                tabs->setCurrentIndex(index);
        window_->LMDEdit1->setEditDocument(document->EditDocument.get());
    }

    // 1-based, as the messages count.
    Caret CaretAt() const { return {window_->LMDEdit1->caretLine() + 1, window_->LMDEdit1->caretColumn() + 1}; }
    int SelectedRow() const { return window_->ResultsListView->SelectedRow(); }
    QString Cell(int row, int column) const
    {
        return window_->ResultsMessages->index(row, column).data().toString();
    }
    static std::vector<platform::DialogDescription> Summaries(const DialogRecorder& dialogs)
    {
        std::vector<platform::DialogDescription> found;
        std::copy_if(dialogs.dialogs().begin(), dialogs.dialogs().end(), std::back_inserter(found),
                     [](const platform::DialogDescription& description) {
                         return description.caption == "Markvane: Validate All Results";
                     });
        return found;
    }
    size_t TraceCount(const std::string& part) const
    {
        const auto lines = TraceLines();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
};

} // namespace

TEST_F(ResultsWindowTest, F6FillsTheListWithTheEnginesMessagesAndTheStatusBarWithTheirCounts)
{
    TZOVQEForm& window = Open();
    Show("/site/page.html", kPage);
    // Before start-up has finished F6 does nothing.
    window.ToolsValidate->trigger();
    EXPECT_EQ(TraceCount("ZOVRunJob("), 0u);
    RunIdleCalls(2);
    EXPECT_TRUE(window.ResultsPanel->isHidden());

    window.ToolsValidate->trigger();
    EXPECT_FALSE(window.ResultsPanel->isHidden());
    EXPECT_TRUE(prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40ResultsWindowVisible);
    EXPECT_FALSE(window.ResultsListView->isHidden());
    EXPECT_TRUE(window.MessagesPanel->isHidden());
    const struct {
        const char* type;
        const char* line;
        const char* text;
    } kRows[] = {
        {"Error", "4", "Unknown element \"<blinker>\"."},
        {"Warning", "4", "The attribute \"border\" on \"<img>\" is obsolete; use CSS instead."},
        {"Warning", "5", "The attribute \"hspace\" on \"<img>\" is obsolete; use CSS instead."},
        {"Warning", "5", "The attribute \"border\" on \"<img>\" is obsolete; use CSS instead."},
        {"Comment", "", "Document content looks like HTML5"},
    };
    ASSERT_EQ(window.ResultsMessages->rowCount(), int(std::size(kRows)));
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(row, MessagesModel::kTypeColumn), QString::fromLatin1(kRows[row].type));
        EXPECT_EQ(Cell(row, MessagesModel::kLineColumn), QString::fromLatin1(kRows[row].line));
        EXPECT_EQ(Cell(row, MessagesModel::kMessageColumn), QString::fromLatin1(kRows[row].text));
        EXPECT_FALSE(window.ResultsMessages->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(), QStringLiteral("1 error, 3 warnings, 0 messages, 1 comment."));
    // The first error is selected and the editor stands on it; the message window shows its text.
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(CaretAt(), (Caret{4, 8}));
    EXPECT_TRUE(window.LMDResultsMessageEdit->text().startsWith(QStringLiteral("Unknown element \"<blinker>\".")));
}

TEST_F(ResultsWindowTest, ABlankDocumentIsNotValidatedAndTheUserIsToldWhy)
{
    const struct {
        int documents;
        const char* caption;
    } kCases[] = {{1, "Markvane: Open Document Now?"}, {2, "Markvane: Empty Document"}};
    for (const auto& test : kCases) {
        SCOPED_TRACE(test.documents);
        TZOVQEForm& window = Started();
        for (int made = 1; made < test.documents; ++made)
            AddDocument("/site/other.html");
        Show("/site/empty.html", QStringLiteral("  \r\n\t\r\n"));
        const size_t before = dialogs_.dialogs().size();
        EXPECT_EQ(window.ValidateIt(nullptr, nullptr, TZOVQEForm::kValidateItCurrent, kDocumentsOwnMode), 1);
        ASSERT_EQ(dialogs_.dialogs().size(), before + 1);
        EXPECT_EQ(dialogs_.dialogs().back().caption, QString::fromLatin1(test.caption));
        EXPECT_EQ(TraceCount("ZOVRunJob("), 0u);
        Close();
    }
}

TEST_F(ResultsWindowTest, TheValidateDropDownOffersTheModeTheCommandsAndTheResultsMessageSwitch)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.ValidateBigBtnPopup();
    QStringList captions;
    for (QAction* item : window.ValidateBigBtn->menu()->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(captions, (QStringList{"Full", "-", "Validate &Current Document", "Validate &All Open Documents", "-",
                                     "Validate Style Sheet with TopStyle", "-", "Display 'Validate All' Results Message",
                                     "&Validator Engine Options"}));
    EXPECT_TRUE(window.ValidationModeFullItem->isChecked());
    EXPECT_EQ(window.ValidateCurrentDocumentItem->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(window.ValidateAllDocumentsItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F6));
    EXPECT_TRUE(window.ValidateAllResultsMessageItem->isChecked());
    window.ValidateAllResultsMessageItem->trigger();
    EXPECT_FALSE(prg->Interface->Flags4 & interfaceclass::kFlags4ShowValidateAllResults);

    // "Full" validates with mode 0; F6 leaves the mode to the document.
    window.ValidationModeFullItem->trigger();
    EXPECT_EQ(TraceCount(",5004,0)"), 1u);
    window.ToolsValidate->trigger();
    EXPECT_EQ(TraceCount("ZOVRunJob("), 2u);
    EXPECT_EQ(TraceCount(",5004,"), 1u);
}

TEST_F(ResultsWindowTest, ValidateAllCountsTheDocumentsAndEndsWithItsSummaryDialog)
{
    TZOVQEForm& window = Started();
    fileinfoclass* page = Show("/site/page.html", kPage);
    fileinfoclass* style = Show("/site/style.css", QStringLiteral("p { color: red; }\r\n"));
    Show("/site/notes.txt", QStringLiteral("notes\r\n"));
    MakeCurrent(page);

    bool keepShowing = true;
    DialogRecorder dialogs([&](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.verifyChecked = keepShowing;
        return answer;
    });
    window.ValidateAll(nullptr, 0);
    ASSERT_EQ(Summaries(dialogs).size(), 1u);
    const platform::DialogDescription summary = Summaries(dialogs)[0];
    EXPECT_EQ(summary.instruction, QStringLiteral("The 'validate all' results are..."));
    EXPECT_EQ(summary.content, QStringLiteral("1 document validated\n2 documents can't be validated\n"
                                              "1 document with errors\n1 document with warnings\n"
                                              "1 total errors\n3 total warnings"));
    EXPECT_EQ(summary.verifyText, QStringLiteral("Show these results"));
    EXPECT_TRUE(summary.verifyChecked);
    EXPECT_GE(page->ResultHandle.get(), 0);
    EXPECT_LT(style->ResultHandle.get(), 0);
    EXPECT_EQ(TraceCount("ZOVSetInteger3(16006,1)"), 1u);

    // A style sheet validated on its own (it has no messages, and F6 says so) has a result and is
    // validated again with the rest.
    MakeCurrent(style);
    window.ToolsValidate->trigger();
    ASSERT_GE(style->ResultHandle.get(), 0);
    EXPECT_EQ(dialogs.dialogs().back().caption, QStringLiteral("Markvane: No Messages"));
    keepShowing = false;
    window.ValidateAll(nullptr, 0);
    ASSERT_EQ(Summaries(dialogs).size(), 2u);
    EXPECT_TRUE(Summaries(dialogs)[1].content.startsWith(
        QStringLiteral("2 documents validated\n1 document can't be validated\n1 document with errors\n")));
    // The cleared box stops the dialog for later runs.
    EXPECT_FALSE(prg->Interface->Flags4 & interfaceclass::kFlags4ShowValidateAllResults);
    window.ValidateAll(nullptr, 0);
    EXPECT_EQ(Summaries(dialogs).size(), 2u);
    EXPECT_EQ(TraceCount("ZOVSetInteger3(16006,1)"), 3u);
}

// A round over many small pages spends its time on the pages: the window is
// painted at the pace of a long run, not whole again for every document.
TEST_F(ResultsWindowTest, ValidateAllDoesNotRepaintTheWindowForEveryDocument)
{
    TZOVQEForm& window = Started();
    constexpr int kPages = 20;
    std::vector<std::string> paths;
    for (int n = 0; n < kPages; ++n)
        paths.push_back("/site/page" + std::to_string(n) + ".html");
    for (const std::string& path : paths)
        Show(path.c_str(), kPage);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    // The main toolbar, which a round changes nothing in, was painted again for every document.
    class PaintCounter : public QObject {
    public:
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    window.MainToolbarSPX->installEventFilter(&counter);
    window.ValidateAll(nullptr, TZOVQEForm::kValidateAllNoDialog);
    window.MainToolbarSPX->removeEventFilter(&counter);
    EXPECT_EQ(TraceCount("ZOVRunJob("), size_t(kPages));
    EXPECT_LT(counter.paints, kPages / 2);
}

TEST_F(ResultsWindowTest, NextAndPreviousMoveTheEditorToEachMessageAndWrapAtTheEnds)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    // Without a result the step validates first, selecting the first error.
    window.ViewNextMessage->trigger();
    ASSERT_EQ(window.ResultsMessages->rowCount(), 5);
    EXPECT_EQ(SelectedRow(), 0);

    const struct {
        QAction* command;
        int row;
        Caret caret;
    } kSteps[] = {
        {window.ViewNextMessage, 1, {4, 41}},
        {window.ViewNextMessage, 2, {5, 32}},
        {window.SpTBXItem7, 3, {5, 67}},
        {window.ViewNextMessage, 4, {5, 67}},   // the comment has no place in the text
        {window.ViewNextMessage, 0, {4, 8}},
        {window.ViewPreviousMessage, 4, {4, 8}},
        {window.SpTBXItem4, 3, {5, 67}},
        {window.ViewPreviousMessage, 2, {5, 32}},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.row);
        step.command->trigger();
        EXPECT_EQ(SelectedRow(), step.row);
        EXPECT_EQ(CaretAt(), step.caret);
    }
    // Errors and warnings only: no wrap, and a rest of comments changes nothing.
    window.ResultsListView->SelectRow(3);
    EXPECT_EQ(window.Results().GoToNextMessage(nullptr, TZOVQEForm::kStepErrorsAndWarnings), 0);
    EXPECT_EQ(SelectedRow(), 3);
}

TEST_F(ResultsWindowTest, TheRepeatGuardIgnoresTheSameMessageAtOnceButForgetsItWithTheListsRows)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.ToolsValidate->trigger();
    ASSERT_EQ(CaretAt(), (Caret{4, 8}));
    msginfoclass* first = window.ResultsMessages->MessageAt(0);
    window.LMDEdit1->setCaretOffset(0);
    window.FocusResultMessage(first, MainFormServices::kFocusFromList);
    EXPECT_EQ(CaretAt(), (Caret{1, 1}));

    // Refilled with the same messages, the list's first row moves the editor again at once.
    window.ResultsListRefresh->trigger();
    EXPECT_EQ(window.Results().MessageHighlightMessage, nullptr);
    EXPECT_EQ(SelectedRow(), -1);
    window.ResultsListView->SelectRow(0);
    EXPECT_EQ(CaretAt(), (Caret{4, 8}));

    // Cleared, the messages are gone and so is the remembered one; the placeholder comes back.
    window.ResultsListClear->trigger();
    EXPECT_EQ(window.Results().MessageHighlightMessage, nullptr);
    EXPECT_EQ(window.ResultsMessages->rowCount(), 0);
    EXPECT_TRUE(window.ResultsListView->isHidden());
    EXPECT_FALSE(window.MessagesPanel->isHidden());
    EXPECT_EQ(window.MessagesPanel->text(), kPlaceholder);
}

TEST_F(ResultsWindowTest, CtrlCCopiesTheSelectedMessageAndThePopUpCopiesThemAll)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.ToolsValidate->trigger();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(window.ResultsListView, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Error in line 4 at character 8: Unknown element \"<blinker>\".\n"));

    window.ResultsPopupCopyInText->trigger();
    const QString all = clipboard->text();
    EXPECT_TRUE(all.contains(QStringLiteral("Validator message export for \"/site/page.html\":")));
    EXPECT_TRUE(all.contains(QStringLiteral("1. Error in line 4 at character 8: Unknown element \"<blinker>\".")));
    EXPECT_TRUE(all.contains(QStringLiteral("5. Comment: Document content looks like HTML5")));

    // XML output is not part of this build: a notice, and the clipboard keeps what it had.
    const size_t before = dialogs_.dialogs().size();
    window.ResultsPopupCopyInXML->trigger();
    ASSERT_EQ(dialogs_.dialogs().size(), before + 1);
    EXPECT_EQ(clipboard->text(), all);
}

TEST_F(ResultsWindowTest, ThePlaceholderValidatesWhenClickedAndThePopUpFollowsTheResult)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.Results().ResultsPopupMenuPopup();
    EXPECT_FALSE(window.ResultsListClear->isEnabled());
    EXPECT_FALSE(window.ResultsPopupCopyToClipboard->menuAction()->isEnabled());
    EXPECT_FALSE(window.ResultsPopupMessageOptions->menuAction()->isVisible());
    EXPECT_FALSE(window.ResultsPopupMenu->actions().first()->isSeparator());

    window.ViewResults->trigger();
    ASSERT_FALSE(window.MessagesPanel->isHidden());
    EXPECT_EQ(window.MessagesPanel->text(), kPlaceholder);
    QTest::mouseClick(window.MessagesPanel, Qt::LeftButton);
    EXPECT_EQ(window.ResultsMessages->rowCount(), 5);

    window.Results().ResultsPopupMenuPopup();
    EXPECT_TRUE(window.ResultsListClear->isEnabled());
    EXPECT_TRUE(window.ResultsPopupCopyToClipboard->menuAction()->isEnabled());
    EXPECT_FALSE(window.ResultsPopupExportLinksAll->isEnabled());
}

TEST_F(ResultsWindowTest, SortingByAColumnSurvivesARefresh)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.ToolsValidate->trigger();
    // Line, then line again: descending, the comment without a line first.
    emit window.ResultsListView->header()->sectionClicked(MessagesModel::kLineColumn);
    emit window.ResultsListView->header()->sectionClicked(MessagesModel::kLineColumn);
    EXPECT_EQ(Cell(0, MessagesModel::kLineColumn), QString());
    EXPECT_EQ(Cell(1, MessagesModel::kLineColumn), QStringLiteral("5"));
    window.ResultsListRefresh->trigger();
    EXPECT_EQ(Cell(0, MessagesModel::kLineColumn), QString());
    EXPECT_EQ(Cell(1, MessagesModel::kLineColumn), QStringLiteral("5"));
}

TEST_F(ResultsWindowTest, TheResultsWindowHidesAndComesBackAtLeastAtItsMinimumHeight)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.ToolsValidate->trigger();
    ASSERT_FALSE(window.ResultsPanel->isHidden());
    // Its page's close button hides the window; the page stays.
    emit window.ResultsPageControl->tabCloseRequested(0);
    EXPECT_TRUE(window.ResultsPanel->isHidden());
    EXPECT_EQ(window.ResultsPageControl->count(), 1);
    EXPECT_FALSE(prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40ResultsWindowVisible);

    prg->Interface->HorzSplit1Position = 100;
    window.ViewResults->trigger();
    EXPECT_FALSE(window.ResultsPanel->isHidden());
    EXPECT_EQ(prg->Interface->HorzSplit1Position, 150);
    window.ResultsPopupHideResultsWindow->trigger();
    EXPECT_TRUE(window.ResultsPanel->isHidden());
}

// The results window comes and goes around the editor views: their own
// settings are not set again, which would make them lay out and wrap their
// whole texts anew. A tab width the settings do not hold shows whether they were.
TEST_F(ResultsWindowTest, TheResultsWindowComingAndGoingLeavesTheEditorViewsAlone)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    ASSERT_TRUE(window.ResultsPanel->isHidden());
    const int own = prg->Config->TabWidth + 3;
    window.LMDEdit1->setTabAndIndentWidths(own, own);
    const struct {
        const char* step;
        QAction* action;
    } kSteps[] = {{"F6", window.ToolsValidate},
                  {"hide", window.ResultsPopupHideResultsWindow},
                  {"view", window.ViewResults}};
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.step);
        const bool hidden = window.ResultsPanel->isHidden();
        step.action->trigger();
        EXPECT_NE(window.ResultsPanel->isHidden(), hidden);
        EXPECT_EQ(window.LMDEdit1->tabWidthSetting(), own);
    }
}

TEST_F(ResultsWindowTest, AGivenDocumentIsValidatedQuietlyUnlessItIsTheCurrentOne)
{
    TZOVQEForm& window = Started();
    fileinfoclass* page = Show("/site/page.html", kPage);
    fileinfoclass* other = Show("/site/other.html", kPage);
    MakeCurrent(page);
    window.ValidateIt(nullptr, other, TZOVQEForm::kValidateItGiven, kDocumentsOwnMode);
    EXPECT_GE(other->ResultHandle.get(), 0);
    EXPECT_EQ(window.ResultsMessages->rowCount(), 0) << "the list shows the current document only";
    window.ValidateIt(nullptr, page, TZOVQEForm::kValidateItGiven, kDocumentsOwnMode);
    EXPECT_EQ(window.ResultsMessages->Tag(), page);
    EXPECT_EQ(window.ResultsMessages->rowCount(), 5);
    EXPECT_THROW(window.ValidateIt(nullptr, nullptr, TZOVQEForm::kValidateItGiven, kDocumentsOwnMode), Exception);
}

TEST_F(ResultsWindowTest, KeysInTheListMoveTheEditorWhileTheFocusStaysInTheList)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.ToolsValidate->trigger();
    ASSERT_EQ(SelectedRow(), 0);

    // Entering the list by keyboard clears its selection, so the next step starts at the top.
    window.ResultsListView->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(SelectedRow(), -1);
    QTest::keyClick(window.ResultsListView, Qt::Key_Down);
    QTest::keyClick(window.ResultsListView, Qt::Key_Down);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(CaretAt(), (Caret{5, 32}));
    EXPECT_TRUE(window.ResultsListView->hasFocus());
    // A step command hands the focus to the editor.
    window.ViewNextMessage->trigger();
    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_TRUE(window.LMDEdit1->hasFocus());
    window.ResultsListView->setFocus(Qt::TabFocusReason);
    window.ViewNextMessage->trigger();
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(ResultsWindowTest, AValidationAskedForWhileOneRunsStartsNothingAndTheUserIsToldTheFirstGoesOn)
{
    TZOVQEForm& window = Started();
    Show("/site/page.html", kPage);
    window.show();
    QCoreApplication::processEvents();
    // The run hangs until Esc; meanwhile the window stays painted and commands
    // that are no keystroke come in from the loop: F6's item and Validate All.
    const ScopedVariable hang("ZOV_ENGINE_WORKER_FAULT", "hang");
    const ScopedVariable limit("ZOV_ENGINE_TIME_LIMIT_MS", "60000");
    DialogRecorder dialogs;
    const size_t runsBefore = TraceCount("ZOVRunJob(");
    std::vector<std::pair<int, QString>> meanwhile; // each second request's answer and the status it left
    QTimer::singleShot(0, &window, [&] {
        for (const bool all : {false, true}) {
            window.StatusTextStatusBarLabel->clear();
            const int answer = all ? window.ValidateAll(nullptr, 0)
                                   : window.ValidateIt(nullptr, nullptr, TZOVQEForm::kValidateItCurrent, kDocumentsOwnMode);
            meanwhile.emplace_back(answer, window.StatusTextStatusBarLabel->text());
        }
        QCoreApplication::postEvent(window.LMDEdit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    window.ToolsValidate->trigger();

    ASSERT_EQ(meanwhile.size(), 2u) << "the run never let the loop turn";
    for (size_t index = 0; index < meanwhile.size(); ++index) {
        const auto& [answer, status] = meanwhile[index];
        SCOPED_TRACE(index == 0 ? "F6" : "Validate All");
        EXPECT_EQ(answer, TZOVQEForm::kValidateItBusy);
        EXPECT_EQ(status.toStdString(), "A validation is running: it goes on (Esc stops it).");
    }
    EXPECT_EQ(TraceCount("ZOVRunJob("), runsBefore + 1) << "one run, one worker";
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(), QStringLiteral("Validation cancelled."));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(window.MessagesPanel->text(), kPlaceholder);
}
