// The Search menu: find and replace through the dialog with their reports, F3
// in either view, and replace in all open documents with its questions and summary.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/interfaceclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FindReplaceDialog.h"
#include "gui/ViewSearch.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {

constexpr int kReplaceAll = FindReplaceDialog::kReplaceAllButton;

// One dialog's answer: the form gets the button and the fields, a question its button and verification box.
struct SearchReply {
    int button;
    QStringList fields{};
    bool verify = true;
};

DialogRecorder::Chooser Replies(std::vector<SearchReply> replies)
{
    return [replies = std::move(replies), next = size_t(0)](const platform::DialogDescription& description) mutable {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        if (next >= replies.size())
            return answer;
        const SearchReply& reply = replies[next++];
        answer.button = reply.button;
        answer.fieldTexts = reply.fields;
        answer.verifyChecked = reply.verify;
        return answer;
    };
}

class SearchCommandsTest : public MainWindowTest {
protected:
    // The started window with the files open, in order; the first one's view has the focus.
    TZOVQEForm& WithFiles(const std::vector<std::pair<const char*, const char*>>& files)
    {
        TZOVQEForm& window = Open();
        // A clock that lets no coloured message hold the status bar against the next one;
        // set before the first message, which the real clock would otherwise time.
        window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
        RunIdleCalls(1);
        for (const auto& [name, text] : files) {
            const QString path = QString::fromStdString((root_ / name).string());
            std::ofstream(path.toStdString(), std::ios::binary) << text;
            AddNewFileTabParmClass parameters(StrStoreW(path).getString(), 0, -1);
            EXPECT_EQ(window.Documents().AddNewFileTab(&parameters), TZOVQEForm::kOpenDone);
        }
        window.Documents().SelectTabWithIndex(window.LMDTabControl1, 0, nullptr, 0);
        window.LMDEdit1->setFocus();
        return window;
    }
    QString TextOf(int index) const
    {
        auto* document = static_cast<fileinfoclass*>(prg->Volatile->Documents->getItem(uint32_t(index)));
        return document->EditDocument->text().remove(u'\r');
    }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
};

} // namespace

TEST_F(SearchCommandsTest, FindSelectsTheMatchAndF3GoesOnInEitherView)
{
    TZOVQEForm& window = WithFiles({{"a.txt", "one two one two"}});
    window.Search().SearchFindAgainClick();   // no search yet: nothing happens
    EXPECT_FALSE(window.LMDEdit1->hasSelection());
    {
        DialogRecorder dialogs(Replies({{platform::IDOK, {QStringLiteral("two")}}}));
        window.Search().SearchFindClick();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Find Text"));
    }
    EXPECT_EQ(window.LMDEdit1->selectionStart(), 4);
    window.Search().SearchFindAgainClick();
    EXPECT_EQ(window.LMDEdit1->selectionStart(), 12);
    // The other view took the arguments and the state, so F3 goes on there too.
    const ViewSearch& other = ViewSearch::Of(*window.LMDEdit2);
    EXPECT_EQ(other.arguments().text, QStringLiteral("two"));
    EXPECT_EQ(other.state(), ViewSearch::State::Searching);
    // No more: the not-found box names the text.
    window.Search().SearchFindAgainClick();
    ASSERT_FALSE(dialogs_.dialogs().empty());
    EXPECT_EQ(dialogs_.dialogs().back().content, QStringLiteral("Search string 'two' not found"));
}

TEST_F(SearchCommandsTest, ReplaceReportsItsCountInABoxOnlyWhenSomethingWasReplaced)
{
    struct Case {
        int button;
        const char* search;
        const char* status;
        size_t boxes;   // the dialog itself, and the results box
        const char* text;
    };
    const Case cases[] = {
        {platform::IDOK, "cat", "1 replacement made.", 2, "dog cat"},
        {kReplaceAll, "cat", "2 replacements made.", 2, "dog dog"},
        {kReplaceAll, "(cat", "", 2, "cat cat"},   // a bad expression: its own message
        {platform::IDCANCEL, "cat", "Replace cancelled.", 1, "cat cat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TZOVQEForm& window = WithFiles({{"a.txt", "cat cat"}});
        DialogRecorder dialogs(Replies({{c.button,
                                         {QString::fromUtf8(c.search), QStringLiteral("dog"), QStringLiteral("0"),
                                          QStringLiteral("0"), QString::number(int(*c.search == '('))}}}));
        window.Search().SearchReplaceClick();
        EXPECT_EQ(dialogs.dialogs().size(), c.boxes);
        if (*c.status) {
            EXPECT_EQ(Status(), QString::fromUtf8(c.status));
        }
        EXPECT_EQ(TextOf(0), QString::fromUtf8(c.text));
    }
    // Nothing found: the not-found box; replaced nothing with the confirm question declined: status only.
    TZOVQEForm& window = WithFiles({{"a.txt", "cat"}});
    DialogRecorder dialogs(Replies({{platform::IDOK, {QStringLiteral("cat"), QStringLiteral("x"), QStringLiteral("0"),
                                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                      QStringLiteral("1")}},
                                    {platform::IDNO}}));
    window.Search().SearchReplaceClick();
    EXPECT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(Status(), QStringLiteral("0 replacements made."));
}

TEST_F(SearchCommandsTest, ReplaceInAllOpenDocumentsAsksBetweenDocumentsAndSumsUpWhatItVisited)
{
    TZOVQEForm& window = WithFiles({{"a.txt", "x x"}, {"b.txt", "y"}, {"c.txt", "x"}});
    ASSERT_EQ(prg->Volatile->Documents->getCount(), 3u);
    {
        // Replace all of x in the first, go on after it, stop after the second.
        DialogRecorder dialogs(Replies({{kReplaceAll, {QStringLiteral("x"), QStringLiteral("z")}},
                                        {platform::IDYES},
                                        {platform::IDNO}}));
        window.Search().SearchReplaceAllOpenClick();
        ASSERT_EQ(dialogs.dialogs().size(), 4u);
        EXPECT_EQ(dialogs.dialogs()[1].caption, QStringLiteral("Markvane: Continue to Next Document?"));
        EXPECT_EQ(dialogs.dialogs()[1].content,
                  QStringLiteral("2 replacements made in \"a.txt\".\n\nContinue to next document?"));
        EXPECT_EQ(dialogs.dialogs()[1].verifyText, QStringLiteral("Show these continue/result messages"));
        EXPECT_EQ(dialogs.dialogs()[2].content,
                  QStringLiteral("0 replacements made in \"b.txt\".\n\nContinue to next document?"));
        // The unvisited third document is in neither count.
        EXPECT_EQ(dialogs.dialogs()[3].content, QStringLiteral("3 open documents\n2 visited documents\n"
                                                               "1 document with replacements\n"
                                                               "1 document with no replacements\n"
                                                               "2 total replacements"));
    }
    EXPECT_EQ(TextOf(0), QStringLiteral("z z"));
    EXPECT_EQ(TextOf(2), QStringLiteral("x"));
    {
        // A regular expression carried from the first document to the others; the last box's check box cleared.
        DialogRecorder dialogs(Replies({{kReplaceAll,
                                         {QStringLiteral("x|y"), QStringLiteral("w"), QStringLiteral("0"),
                                          QStringLiteral("0"), QStringLiteral("1")}},
                                        {platform::IDYES},
                                        {platform::IDYES},
                                        {platform::IDOK, {}, false}}));
        window.Search().SearchReplaceAllOpenClick();
        ASSERT_EQ(dialogs.dialogs().size(), 5u);
        EXPECT_EQ(dialogs.dialogs()[3].caption, QStringLiteral("Markvane: Last Document Replace Results"));
        EXPECT_EQ(dialogs.dialogs()[3].content, QStringLiteral("1 replacement made in \"c.txt\"."));
        EXPECT_EQ(dialogs.dialogs()[4].content, QStringLiteral("3 open documents\n3 visited documents\n"
                                                               "2 documents with replacements\n"
                                                               "1 document with no replacements\n"
                                                               "2 total replacements"));
    }
    EXPECT_EQ(TextOf(1) + TextOf(2), QStringLiteral("ww"));
    EXPECT_FALSE(prg->Interface->Flags3 & interfaceclass::kFlags3AskToContinueReplaceAll);
    window.Search().SearchReplaceIInAllOptionsPopup();
    EXPECT_FALSE(window.SearchDisplayContinueMessage->isChecked());
    EXPECT_FALSE(window.SearchExcludeWBSource->isVisible());
    // The current document comes back at the end.
    EXPECT_EQ(window.GetCurrentFileInfo(), prg->Volatile->Documents->getItem(0));
    {
        // Without the questions, a cancel in the first dialog keeps the last summary.
        DialogRecorder dialogs(Replies({{platform::IDCANCEL}, {platform::IDOK}}));
        window.Search().SearchReplaceAllOpenClick();
        EXPECT_EQ(Status(), QStringLiteral("Replace in all open documents cancelled."));
        window.Search().ViewLastReplaceAllOpenResultsClick();
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        EXPECT_EQ(dialogs.dialogs()[1].instruction, QStringLiteral("Replace results."));
        EXPECT_TRUE(dialogs.dialogs()[1].content.startsWith(QStringLiteral("3 open documents\n3 visited")));
    }
}

TEST_F(SearchCommandsTest, AReadOnlyDocumentIsLeftAloneAndSaysSo)
{
    TZOVQEForm& window = WithFiles({{"a.txt", "x"}, {"b.txt", "x"}});
    static_cast<fileinfoclass*>(prg->Volatile->Documents->getItem(1))->EditDocument->setReadOnly(true);
    prg->Interface->Flags3 &= ~interfaceclass::kFlags3AskToContinueReplaceAll;
    window.Search().ViewLastReplaceAllOpenResultsClick();
    DialogRecorder dialogs(Replies({{kReplaceAll, {QStringLiteral("x"), QStringLiteral("y")}}}));
    window.Search().SearchReplaceAllOpenClick();
    EXPECT_EQ(TextOf(0) + TextOf(1), QStringLiteral("yx"));
    ASSERT_FALSE(dialogs_.dialogs().empty());
    EXPECT_EQ(dialogs_.dialogs().back().content, QStringLiteral("No results available."));
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_TRUE(dialogs.dialogs()[1].content.endsWith(QStringLiteral("1 document with replacements\n"
                                                                     "1 document with no replacements\n"
                                                                     "1 total replacement")));
}
