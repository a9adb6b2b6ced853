// Tabs of the main window: moving between documents, the results each one
// brings along, and closing documents one at a time, all at once and with the
// window, with the question about their changes.

#include "mainform/MainFormTestSupport.h"

#include "editor/MessagesModel.h"
#include "editor/fileinfoclass.h"
#include "editor/tabinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "support/FileDialogRecorder.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QtTest/QTest>

namespace {

using Button = platform::DialogButton;

// Drives the main window's tabs and checks which document is shown, which are left and what was
// asked after moving, closing and cancelling. Started opens the window and Reset fills it with
// documents under /site/, whose pointers stay in documents_ in the order of their creation. The
// tests then act through menu items, keys, mouse clicks or Documents(), while a DialogRecorder
// answers the save questions from a list. Closing several documents asks from the last to the
// first, so the answers have to be listed in that order.
constexpr int kSave = 100;
constexpr int kSaveAll = 102;
const QString kSaveCaption = QStringLiteral("Markvane: Save Changes?");

// Holds the documents of a test and the helpers that select, modify and name them. documents_ is
// not updated when a tab closes, so a pointer in it may be used only while its document is open.
class ClosingDocumentsTest : public MainWindowTest {
protected:
    // The window after its deferred start-up, holding documents /site/<name> in this order, the first selected.
    TZOVQEForm& Started(std::initializer_list<const char*> names)
    {
        TZOVQEForm& window = Open();
        RunIdleCalls(1);
        Reset(names);
        return window;
    }

    // Deletes the documents directly and not through the closing commands, so edited ones raise no
    // question. Each round takes index 0 until the list is empty, and documents_ is cleared
    // because its pointers have gone with them. An empty list of names leaves the window without
    // any document, and the test must add one itself.
    void Reset(std::initializer_list<const char*> names)
    {
        while (State().Documents->getCount() > 0)
            tabinfoclass::DeleteTab(State().TabBindings.get(), State().Documents->itemAs<fileinfoclass>(0),
                                    State().Documents.get(),
                                    tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
        documents_.clear();
        for (const char* name : names)
            documents_.push_back(AddDocument((std::string("/site/") + name).c_str()));
        if (!documents_.empty())
            Select(0);
    }

    // The index counts in documents_, which matches the tab order only until a tab is closed or
    // moved.
    void Select(int index) { window_->SelectTab(window_->LMDTabControl1, documents_[size_t(index)], nullptr, 0); }
    // The slash in front makes the whole file name count: "a.html" does not match "/site/aa.html".
    // The search reads every path up to the match, so use it only for an open document that stands
    // before any closed one in documents_. It returns null if nothing matches.
    fileinfoclass* Document(const char* name) const
    {
        for (fileinfoclass* document : documents_)
            if (document->Path.toQString().endsWith(QLatin1Char('/') + QLatin1String(name)))
                return document;
        return nullptr;
    }
    static void Modify(fileinfoclass* document) { document->EditDocument->setText(u"changed"); }

    // The names of the documents in the first strip, in tab order.
    QStringList OpenNames() const { return Names(window_->LMDTabControl1); }
    // Reads the names from the documents bound to the tabs and not from the tab labels, so the
    // mark of a changed document does not get into the comparison. It takes the strip as a
    // parameter because the window has two that must agree.
    static QStringList Names(QTabBar* tabs)
    {
        QStringList names;
        for (int index = 0; index < tabs->count(); ++index) {
            StrStoreW name;
            names << GetTabFileInfo(tabs, index)->GetFileName(name, fileinfoclass::kNameFile).toQString();
        }
        return names;
    }
    QString Current() const
    {
        StrStoreW name;
        return window_->GetCurrentFileInfo()->GetFileName(name, fileinfoclass::kNameFile).toQString();
    }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
    // Picks the save questions out by caption, so other dialogs do not disturb the counts. The
    // descriptions are copied, and the result stays valid apart from the recorder.
    std::vector<platform::DialogDescription> SaveQuestions(const DialogRecorder& dialogs) const
    {
        std::vector<platform::DialogDescription> found;
        for (const platform::DialogDescription& description : dialogs.dialogs())
            if (description.caption == kSaveCaption)
                found.push_back(description);
        return found;
    }

    FileDialogRecorder fileDialogs_;   // a Save As is cancelled
    std::vector<fileinfoclass*> documents_;
};

} // namespace

// Triggers each menu item from a given tab and compares the strip, the editor and the end buttons
// with the expected tab. Wrapping shows in the pairs 2 to 0 for next and 0 to 2 for previous.
TEST_F(ClosingDocumentsTest, NextAndPreviousWrapAndFirstAndLastGoToTheEnds)
{
    TZOVQEForm& window = Started({"a.html", "b.html", "c.html"});
    // Hidden in the layout, where a hidden item counts as disabled; shown, their state is seen.
    window.FirstTabBtn->setVisible(true);
    window.LastTabBtn->setVisible(true);
    const struct {
        // A pointer to member lets the table name the item before it is tied to a window, and the
        // loop applies it to this one.
        QAction* TZOVQEForm::*item;
        int from;
        int to;
    } kCases[] = {
        {&TZOVQEForm::ViewNextDocument, 0, 1},     {&TZOVQEForm::ViewNextDocument, 2, 0},
        {&TZOVQEForm::ViewPreviousDocument, 0, 2}, {&TZOVQEForm::ViewPreviousDocument, 2, 1},
        {&TZOVQEForm::ViewFirstDocument, 2, 0},    {&TZOVQEForm::ViewLastDocument, 0, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE((window.*c.item)->objectName().toStdString() + " from " + std::to_string(c.from));
        Select(c.from);
        (window.*c.item)->trigger();
        EXPECT_EQ(window.LMDTabControl1->currentIndex(), c.to);
        EXPECT_EQ(window.LMDEdit1->editDocument(), documents_[size_t(c.to)]->EditDocument.get());
        // The first and last buttons are there only where they lead somewhere.
        EXPECT_EQ(window.FirstTabBtn->isEnabled(), c.to > 0);
        EXPECT_EQ(window.LastTabBtn->isEnabled(), c.to < 2);
    }
    // The keys reach the items from the editor, which binds none of them itself.
    window.activateWindow();
    // Keyboard focus needs an active window, so the test waits for it before it sends keys to the
    // editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.LMDEdit1->setFocus();
    // The last case left tab 2 current, so Ctrl+Tab wraps to 0, and the reverse key below wraps
    // back to 2.
    QTest::keyClick(window.LMDEdit1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window.LMDTabControl1->currentIndex(), 0);
    QTest::keyClick(window.LMDEdit1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.LMDTabControl1->currentIndex(), 2);
}

// Gives two documents different faults, validates both and then switches between them. Results,
// counts and message text must come from the chosen document and not from the last validation.
TEST_F(ClosingDocumentsTest, ChoosingATabBringsItsOwnResultsCountsAndMessageText)
{
    TZOVQEForm& window = Started({"one.html", "two.html"});
    const QString head =
        QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t</title></head>\r\n<body>\r\n");
    const QString tail = QStringLiteral("</body></html>\r\n");
    documents_[0]->EditDocument->loadText(head + QStringLiteral("<p>one <blinker>x</blinker></p>\r\n") + tail);
    documents_[1]->EditDocument->loadText(head + QStringLiteral("<p>two <img src=\"a.png\" alt=\"\" border=\"0\"></p>\r\n") + tail);
    // Validation works on the current document, hence the Select. Tab 0 comes last, so the first
    // case below, tab 1, has to bring back results that are no longer on show.
    for (int index : {1, 0}) {
        Select(index);
        window.ToolsValidate->trigger();
    }
    // The two rows in each case are the one error or warning and the one comment that the counts
    // line names.
    const struct {
        int tab;
        int rows;
        const char* first;
        const char* counts;
    } kCases[] = {
        {1, 2, "The attribute \"border\" on \"<img>\" is obsolete; use CSS instead.",
         "0 errors, 1 warning, 0 messages, 1 comment."},
        {0, 2, "Unknown element \"<blinker>\".", "1 error, 0 warnings, 0 messages, 1 comment."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.tab);
        // As a click on the tab does.
        window.LMDTabControl1->setCurrentIndex(c.tab);
        ASSERT_EQ(window.ResultsMessages->rowCount(), c.rows);
        EXPECT_EQ(window.ResultsMessages->index(0, MessagesModel::kMessageColumn).data().toString(),
                  QString::fromUtf8(c.first));
        EXPECT_EQ(Status(), QString::fromUtf8(c.counts));
        EXPECT_TRUE(window.LMDResultsMessageEdit->text().startsWith(QString::fromUtf8(c.first)));
    }
}

TEST_F(ClosingDocumentsTest, TheTabThatTakesTheClosedOnesPlaceIsSelectedAndOtherwiseTheSelectionStays)
{
    TZOVQEForm& window = Started({});
    const struct {
        int selected;
        int closed;
        const char* current;
    } kCases[] = {
        {2, 2, "d.html"},   // the selected one in the middle: its right neighbour moves in
        {4, 4, "d.html"},   // the selected last one: the new last
        {3, 1, "d.html"},   // left of the selection
        {1, 3, "b.html"},   // right of the selection
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.closed);
        // The previous case closed a document, so all five are built anew.
        Reset({"a.html", "b.html", "c.html", "d.html", "e.html"});
        Select(c.selected);
        StrStoreW name;
        // The name has to be read before the document is closed, since it is needed for the checks
        // afterwards.
        const QString closed = documents_[size_t(c.closed)]->GetFileName(name, fileinfoclass::kNameFile).toQString();
        EXPECT_EQ(window.Documents().CloseFileTab(nullptr, documents_[size_t(c.closed)], TZOVQEForm::kCloseOfferCancel),
                  TZOVQEForm::kCloseDone);
        EXPECT_EQ(State().Documents->getCount(), 4u);
        EXPECT_FALSE(OpenNames().contains(closed));
        // The second strip must lose the same tab, or the two would no longer list the same
        // documents.
        EXPECT_EQ(Names(window.LMDTabControl2), OpenNames());
        EXPECT_EQ(Current(), QLatin1String(c.current));
        EXPECT_EQ(window.LMDEdit1->editDocument(), window.GetCurrentFileInfo()->EditDocument.get());
        EXPECT_EQ(Status(), QStringLiteral("Closed \"%1\".").arg(closed));
    }
}

// The window is never left without a document: closing the last one puts an untitled, replaceable
// one in its place, in both strips and in the editor.
TEST_F(ClosingDocumentsTest, ClosingTheOnlyDocumentLeavesAnUntitledPlaceholder)
{
    TZOVQEForm& window = Started({"a.html"});
    window.FileClose->trigger();
    ASSERT_EQ(State().Documents->getCount(), 1u);
    fileinfoclass* placeholder = window.GetCurrentFileInfo();
    EXPECT_NE(placeholder, documents_[0]);
    EXPECT_TRUE(placeholder->Path.isEmpty());
    EXPECT_TRUE(placeholder->State & fileinfoclass::StateReplaceable);
    EXPECT_EQ(window.LMDTabControl2->count(), 1);
    EXPECT_EQ(window.LMDEdit1->editDocument(), placeholder->EditDocument.get());
}

// The first answer lets c.html go and the second cancels at b.html, so a.html is never asked
// about. What was closed before the cancel stays closed.
TEST_F(ClosingDocumentsTest, CloseAllAsksFromTheLastAndACancelLeavesTheRestOpen)
{
    TZOVQEForm& window = Started({"a.html", "b.html", "c.html"});
    for (fileinfoclass* document : documents_)
        Modify(document);
    DialogRecorder dialogs(Buttons({kDontSave, platform::IDCANCEL}));
    // The result is 1 when the closing was cancelled. A run that goes through returns 0, as a
    // later test shows.
    EXPECT_EQ(window.Documents().CloseALLFiles(0), 1);
    EXPECT_EQ(OpenNames(), (QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")}));
    const auto questions = SaveQuestions(dialogs);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].instruction, QStringLiteral("Save changes to \"c.html\"?"));
    EXPECT_EQ(questions[1].instruction, QStringLiteral("Save changes to \"b.html\"?"));
    const platform::DialogDescription& question = questions[0];
    EXPECT_TRUE(question.content.isEmpty());
    EXPECT_EQ(question.footer, QStringLiteral("Changes will be lost if not saved."));
    EXPECT_EQ(question.footerIcon, platform::kFooterWarningIcon);
    EXPECT_EQ(question.icon, uint32_t(platform::MB_ICONQUESTION));
    EXPECT_EQ(question.buttons,
              (std::vector<Button>{{kSave, QStringLiteral("&Save")},
                                   {kDontSave, QStringLiteral("Do&n't Save")},
                                   {kSaveAll, QStringLiteral("Save &All")},
                                   {platform::IDCANCEL, QStringLiteral("Cancel")}}));
    // The question shows the document it asks about.
    EXPECT_EQ(Current(), QStringLiteral("b.html"));
}

// An unchanged last document goes without a question; the strip then rests on
// the changed one by itself, and the question's caption must name that one.
TEST_F(ClosingDocumentsTest, AfterACancelledCloseAllTheCaptionNamesTheDocumentLeftShown)
{
    TZOVQEForm& window = Started({"a.html", "b.html"});
    Modify(Document("a.html"));
    // Making b.html current means that closing it forces the strip to move, which is the situation
    // described above.
    Select(1);
    DialogRecorder dialogs(Buttons({platform::IDCANCEL}));
    EXPECT_EQ(window.Documents().CloseALLFiles(0), 1);
    EXPECT_EQ(OpenNames(), QStringList{QStringLiteral("a.html")});
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("/site/a.html"))) << window.windowTitle().toStdString();
}

// Takes one unsaved, untitled document through three attempts: Save with the file dialog
// cancelled, saving without a question, and Don't Save. Only the last may remove it.
TEST_F(ClosingDocumentsTest, ASaveThatIsCancelledKeepsTheDocumentAndTheOnlyOneIsOfferedNoSaveAll)
{
    TZOVQEForm& window = Started({});
    // An untitled document: saving it asks for a name, which the file dialog cancels.
    documents_.push_back(AddDocument(nullptr, false));
    Select(0);
    Modify(documents_[0]);
    {
        DialogRecorder dialogs(Buttons({kSave}));
        // The answer was Save, not Cancel, yet the result is 1, because the cancelled file dialog
        // stops the closing as well.
        EXPECT_EQ(window.Documents().CloseALLFiles(0), 1);
        ASSERT_EQ(SaveQuestions(dialogs).size(), 1u);
        EXPECT_FALSE(SaveQuestions(dialogs)[0].HasButton(kSaveAll));
        EXPECT_EQ(State().Documents->getCount(), 1u);
    }
    {
        // Saving without asking asks nothing; the cancelled save still keeps the document.
        DialogRecorder dialogs(Buttons({}));
        EXPECT_EQ(window.Documents().CloseFileTab(nullptr, documents_[0], TZOVQEForm::kCloseSaveWithoutAsking),
                  TZOVQEForm::kCloseCancelled);
        EXPECT_TRUE(SaveQuestions(dialogs).empty());
        EXPECT_EQ(window.GetCurrentFileInfo(), documents_[0]);
    }
    DialogRecorder dialogs(Buttons({kDontSave}));
    EXPECT_EQ(window.Documents().CloseALLFiles(0), 0);
    // The count is still one, but it is now the replaceable placeholder that took the place of the
    // discarded document.
    ASSERT_EQ(State().Documents->getCount(), 1u);
    EXPECT_TRUE(window.GetCurrentFileInfo()->State & fileinfoclass::StateReplaceable);
}

// Sends real mouse presses to the strip, first beside the tabs, then on a tab that may close and
// on one that raises a question.
TEST_F(ClosingDocumentsTest, AMiddleClickClosesTheTabUnderThePointerAndBesideTheTabsNothing)
{
    TZOVQEForm& window = Started({"a.html", "b.html", "c.html"});
    QTabBar* tabs = window.LMDTabControl1;
    const QPoint beside(tabs->width() - 2, tabs->height() / 2);
    // Makes sure that the point, two pixels from the right edge, lies on no tab. Otherwise the
    // click below would test something else.
    ASSERT_EQ(tabs->tabAt(beside), -1);
    QTest::mousePress(tabs, Qt::MiddleButton, {}, beside);
    EXPECT_EQ(OpenNames().size(), 3);

    QTest::mousePress(tabs, Qt::MiddleButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(OpenNames(), (QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")}));
    // c.html was closed without being selected first, so the current document stays the same.
    EXPECT_EQ(Current(), QStringLiteral("a.html"));

    // A changed document is asked about, and the question may be cancelled.
    Modify(Document("b.html"));
    DialogRecorder dialogs(Buttons({platform::IDCANCEL}));
    QTest::mousePress(tabs, Qt::MiddleButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(SaveQuestions(dialogs).size(), 1u);
    EXPECT_TRUE(SaveQuestions(dialogs)[0].HasButton(platform::IDCANCEL));
    EXPECT_EQ(OpenNames().size(), 2);

    // Another button selects the tab.
    QTest::mousePress(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(Current(), QStringLiteral("a.html"));
    EXPECT_EQ(window.LMDEdit1->editDocument(), Document("a.html")->EditDocument.get());
}

// Closing the window first collects the answers for all changed documents and closes only if none
// of them is a cancel. Unlike Close All, it therefore leaves every document open after a late
// cancel.
TEST_F(ClosingDocumentsTest, ClosingTheWindowAsksAboutEveryChangedDocumentAndACancelKeepsThemAll)
{
    TZOVQEForm& window = Started({"a.html", "b.html", "c.html"});
    Modify(Document("a.html"));
    Modify(Document("c.html"));
    {
        // Don't Save goes to c.html and the cancel to a.html. b.html is unchanged and raises no
        // question.
        DialogRecorder dialogs(Buttons({kDontSave, platform::IDCANCEL}));
        EXPECT_FALSE(window.close());
        EXPECT_EQ(SaveQuestions(dialogs).size(), 2u);
        EXPECT_FALSE(ApplicationTerminating());
        EXPECT_EQ(OpenNames().size(), 3);
        // c.html keeps its changes although its answer was Don't Save, since the cancel that
        // followed voids it.
        EXPECT_TRUE(Document("c.html")->EditDocument->isModified());
    }
    DialogRecorder dialogs(Buttons({kDontSave, kDontSave}));
    EXPECT_TRUE(window.close());
    const auto questions = SaveQuestions(dialogs);
    ASSERT_EQ(questions.size(), 2u);
    // c.html is asked about again, so nothing of the cancelled attempt was remembered.
    EXPECT_EQ(questions[0].instruction, QStringLiteral("Save changes to \"c.html\"?"));
    EXPECT_EQ(questions[1].instruction, QStringLiteral("Save changes to \"a.html\"?"));
    EXPECT_TRUE(ApplicationTerminating());
}
