/*
 * Checks finding and replacing at three levels: a search over a document, a search that moves a
 * view's selection and edits its text, and the dialog that turns a filled-in form into options and
 * such a search. A fixture ties a document to a view for the tests above the first level. A view's
 * search remembers its arguments, so searchNext goes on from what searchFirst was given. Offsets
 * are UTF-16 units, and a line end takes two of them because the texts are loaded with CR LF. A
 * recorder answers the questions in place of a user.
 */
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FindReplaceDialog.h"
#include "gui/TLMDEditSearchDlgOptions.h"
#include "gui/TextSearch.h"
#include "gui/ViewSearch.h"
#include "support/DialogRecorder.h"

#include <gtest/gtest.h>

namespace {

using Opt = TLMDEditSearchDlgOptions;
constexpr uint8_t kCase = Opt::kCaseSensitive;
constexpr uint8_t kRegex = Opt::kRegularExpression;
// Both bits are needed for groups in the replacement to count: with kRegex alone, a case below
// expects "$2" to go in as it stands.
constexpr uint8_t kSubst = Opt::kRegularExpression | Opt::kRegexSubstitution;
constexpr uint8_t kWord = Opt::kWholeWords;

struct SearchFixture {
    explicit SearchFixture(QStringView text)
    {
        document.loadText(text);
        view.setEditDocument(&document);
    }
    ViewSearch::Arguments Args(const QString& text, uint8_t options, const QString& replacement = {},
                               uint8_t direction = Opt::kForward, uint8_t start = Opt::kFromCursor)
    {
        return {text, replacement, options, direction, start};
    }
    // Declared before the view, so it is destroyed after the view that was given its address.
    EditDocument document;
    EditView view;
};

// The text as the program sees it: lines end in CR LF.
QString SearchCrlf(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")); }

} // namespace

TEST(TextSearch, FindsTheFirstMatchWithEachOption)
{
    struct Case {
        const char* text;
        const char* pattern;
        uint8_t options;
        int32_t from;
        int32_t offset;   // -1: none
        int32_t length;
    };
    // The offsets can be counted by hand. In the case with the emoji, four letters and a space
    // take 0 to 4, the emoji is a surrogate pair at 5 and 6, and a space is at 7, which puts x at
    // 8. In "ab\ncd\n" the first line end becomes CR LF at 2 and 3, so cd starts at 4. The empty
    // pattern and the broken expression both expect no match.
    const Case cases[] = {
        {"Alpha alpha", "ALPHA", 0, 0, 0, 5},                  // letter case folded
        {"Alpha alpha", "alpha", kCase, 0, 6, 5},              // kept
        {"caf\xc3\xa9 \xf0\x9f\x98\x80 x", "x", kCase, 0, 8, 1},   // UTF-16 offsets past a pair
        {"Caf\xc3\xa9 CAF\xc3\x89", "caf\xc3\xa9", 0, 1, 5, 4},
        {"\xe2\x84\xaa" "ey key", "KEY", 0, 0, 0, 3},          // the Kelvin sign folds to k
        {"catalog cat", "cat", kWord, 0, 8, 3},                // whole words
        {"catalog cat", "cat", kWord | kCase, 0, 8, 3},
        {"cat_x cat", "cat", kWord, 0, 6, 3},                  // an underscore is part of a word
        {"a1 b22 c333", "[a-z]\\d{2,}", kRegex, 0, 3, 3},      // ECMAScript quantifier
        {"one two", "three|two", kRegex, 0, 4, 3},             // alternation
        {"ab\ncd\n", "^cd$", kRegex, 0, 4, 2},                  // ^ and $ at CR LF
        {"ab\ncd", "b$", kRegex, 0, 1, 1},
        {"abc", "x*", kRegex, 1, 1, 0},                         // an empty match
        {"abc", "[", kRegex, 0, -1, 0},                          // no valid expression
        {"abc", "", 0, 0, -1, 0},
        {"abcabc", "abc", kCase, 1, 3, 3},                      // from a later offset
        {"xab ab", "\\bab", kRegex, 1, 4, 2},                   // the text before from counts for \b
        {"\xc3\xa9" "cat cat", "cat", kWord, 0, 5, 3},          // a letter outside ASCII joins the word
        {"\xc3\xa9" "cat cat", "cat", kWord | kRegex, 0, 5, 3},
    };
    for (const Case& c : cases) {
        EditDocument document;
        document.loadText(SearchCrlf(c.text));
        const TextSearch search(document, QString::fromUtf8(c.pattern), c.options);
        // The first argument only sets where a match may start; the text before it still counts
        // for \b. The second ends the search, here at the end of the text.
        const auto match = search.next(c.from, document.length());
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        ASSERT_EQ(match.has_value(), c.offset >= 0);
        if (match) {
            EXPECT_EQ(match->offset, c.offset);
            EXPECT_EQ(match->length, c.length);
        }
    }
}

TEST(TextSearch, ReplaceAllBuildsTheNewTextWithGroupsAndEmptyMatches)
{
    struct Case {
        const char* text;
        const char* pattern;
        uint8_t options;
        const char* replacement;
        const char* expected;
        int32_t count;
    };
    // On "abc", x* matches empty text at 0, 1, 2 and 3, so four dashes go in. On "a\r\nb\r\n", ^
    // matches at 0 and 3 but not at 6, after the last line end. In "aaa" the match aa ends at 2,
    // where only one letter is left, so the count is 1.
    const Case cases[] = {
        {"John Smith\nJane Doe", "(\\w+) (\\w+)", kSubst, "$2, $1", "Smith, John\nDoe, Jane", 2},
        {"John Smith", "(\\w+) (\\w+)", kSubst, "\\2 \\1", "Smith John", 1},
        {"\xf0\x9f\x98\x80\xc3\xa9" "1 \xc3\xa9" "2", "\xc3\xa9(\\d)", kSubst, "e$1", "\xf0\x9f\x98\x80" "e1 e2", 2},
        {"ab", "(a)(b)", kSubst, "[$&][$$][\\\\]", "[ab][$][\\]", 1},
        {"a,b", ",", kSubst, "\\n", "a\nb", 1},
        {"John Smith", "(\\w+) (\\w+)", kRegex, "$2", "$2", 1},   // no substitution: taken as it is
        {"abc", "x*", kRegex, "-", "-a-b-c-", 4},                 // empty matches move on
        {"a\nb\n", "^", kRegex, "> ", "> a\n> b\n", 2},             // never between CR and LF
        {"a\nb", "$", kRegex, ";", "a;\nb;", 2},
        {"cat catalog Cat", "cat", kWord, "dog", "dog catalog dog", 2},
        {"cat catalog Cat", "cat", kCase, "dog", "dog dogalog Cat", 2},
        {"aaa", "aa", kCase, "b", "ba", 1},                        // matches never overlap
        {"none here", "zzz", 0, "y", "none here", 0},
    };
    for (const Case& c : cases) {
        SearchFixture fixture(SearchCrlf(c.text));
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        // Line ends in the replacement become CR LF too. The "\\n" case holds no line end yet but
        // a backslash and an n, which the substitution itself has to turn into CR LF.
        const ViewSearch::Replacements done = ViewSearch::Of(fixture.view).replaceAll(
            fixture.Args(QString::fromUtf8(c.pattern), c.options, SearchCrlf(c.replacement)), Opt::kAllText);
        EXPECT_EQ(done.count, c.count);
        EXPECT_EQ(fixture.document.text(), SearchCrlf(c.expected));
        EXPECT_EQ(done.result, c.count > 0 ? ViewSearch::kDone : ViewSearch::kNotFound);
    }
}

TEST(TextSearch, ReplaceAllIsOneUndoStepAndKeepsToTheSelection)
{
    SearchFixture fixture(u"x1 x2 x3 x4");
    // Covers offsets 3 to 8. Each of the two replacements adds one unit, so the selection has to
    // grow to 3 to 10 to hold "yy2 yy3" afterwards.
    fixture.view.setSelection(3, 8);   // "x2 x3"
    ViewSearch& search = ViewSearch::Of(fixture.view);
    const ViewSearch::Replacements done = search.replaceAll(fixture.Args(QStringLiteral("x"), 0, QStringLiteral("yy")),
                                                            Opt::kSelectedText);
    EXPECT_EQ(done.count, 2);
    EXPECT_EQ(search.lastReplaceAllCount(), 2);
    EXPECT_EQ(fixture.document.text(), QStringLiteral("x1 yy2 yy3 x4"));
    EXPECT_EQ(fixture.view.selectedText(), QStringLiteral("yy2 yy3"));
    fixture.document.undo();
    EXPECT_EQ(fixture.document.text(), QStringLiteral("x1 x2 x3 x4"));
    // The single undo took back both replacements, and loading the text left no step of its own.
    EXPECT_FALSE(fixture.document.canUndo());
}

TEST(TextSearch, ReplaceAllLeavesBookmarksAndLineMarkersOnTheirLines)
{
    SearchFixture fixture(SearchCrlf("a1\na2 tail\na3\nkeep\na4"));
    EditDocument& document = fixture.document;
    // This is offset 7 before the replacement. The matches a1 and a2 in front of it each grow from
    // 2 units to 6, so the bookmark has to end at 15, still before "tail".
    document.addBookmark(QStringLiteral("1"), document.lineStart(1) + 3);   // before "tail"
    document.addBookmark(QStringLiteral("in"), document.lineStart(2) + 1);  // inside the match "a3"
    document.setLineMarker(2, EditDocument::kErrorLineMarker);
    document.setLineMarker(4, EditDocument::kWarningLineMarker);
    const ViewSearch::Replacements done = ViewSearch::Of(fixture.view).replaceAll(
        fixture.Args(QStringLiteral("a(\\d)"), kSubst, QStringLiteral("item $1")), Opt::kAllText);
    ASSERT_EQ(done.count, 4);
    EXPECT_EQ(document.text(), SearchCrlf("item 1\nitem 2 tail\nitem 3\nkeep\nitem 4"));
    EXPECT_EQ(document.bookmarkLine(QStringLiteral("1")), 1);
    EXPECT_EQ(document.textRange(document.bookmarkOffset(QStringLiteral("1")), 4), QStringLiteral("tail"));
    // The text the bookmark stood in is gone, so it falls back to the start of what replaced it.
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("in")), document.lineStart(2));
    EXPECT_EQ(document.lineMarker(0), EditDocument::kNoLineMarker);
    EXPECT_EQ(document.lineMarker(2), EditDocument::kErrorLineMarker);
    EXPECT_EQ(document.lineMarker(4), EditDocument::kWarningLineMarker);
}

TEST(TextSearch, AReadOnlyTextIsLeftAloneAndReportedWithoutALoop)
{
    for (const bool documentReadOnly : {true, false}) {
        SearchFixture fixture(u"a a a");
        // Either lock alone has to stop both kinds of replacement: the one on the document, or the
        // one on this view.
        if (documentReadOnly)
            fixture.document.setReadOnly(true);
        else
            fixture.view.setViewReadOnly(true);
        ViewSearch& search = ViewSearch::Of(fixture.view);
        const ViewSearch::Replacements all =
            search.replaceAll(fixture.Args(QStringLiteral("a"), 0, QStringLiteral("b")), Opt::kAllText);
        const ViewSearch::Replacements one = search.replaceNext();
        EXPECT_TRUE(all.readOnly);
        EXPECT_TRUE(one.readOnly);
        EXPECT_EQ(all.count + one.count, 0);
        EXPECT_EQ(search.lastReplaceAllCount(), 0);
        EXPECT_EQ(fixture.document.text(), QStringLiteral("a a a"));
    }
}

TEST(TextSearch, SearchesGoOnFromTheSelectionInEitherDirectionWithoutWrapping)
{
    SearchFixture fixture(u"ab ab ab");
    ViewSearch& search = ViewSearch::Of(fixture.view);
    // Offset 4 lies inside the second "ab", which covers 3 to 5, so the next whole match is the
    // third, at 6.
    fixture.view.setCaretOffset(4);
    ASSERT_EQ(search.searchFirst(fixture.Args(QStringLiteral("ab"), 0)), ViewSearch::kDone);
    EXPECT_EQ(fixture.view.selectionStart(), 6);
    EXPECT_EQ(search.state(), ViewSearch::State::Searching);
    EXPECT_EQ(search.searchNext(), ViewSearch::kNotFound);   // the end of the text: no wrap
    EXPECT_EQ(fixture.view.selectionStart(), 6);
    // From the start of the text, whatever the cursor.
    ASSERT_EQ(search.searchFirst(fixture.Args(QStringLiteral("ab"), 0, {}, Opt::kForward, Opt::kFromTextEnd)),
              ViewSearch::kDone);
    // kFromTextEnd means the end the search sets out from: offset 0 going forward, the end of the
    // text going backward.
    EXPECT_EQ(fixture.view.selectionStart(), 0);
    // Backwards from the end of the text, then on to the start.
    search.searchFirst(fixture.Args(QStringLiteral("ab"), 0, {}, Opt::kBackward, Opt::kFromTextEnd));
    EXPECT_EQ(fixture.view.selectionStart(), 6);
    // Going backward, the caret lands at the start of the match. The next search takes up from
    // there, so it finds 3 and not 6 again.
    EXPECT_EQ(fixture.view.caretOffset(), 6);
    search.searchNext();
    EXPECT_EQ(fixture.view.selectionStart(), 3);
    search.searchNext();
    EXPECT_EQ(fixture.view.selectionStart(), 0);
    EXPECT_EQ(search.searchNext(), ViewSearch::kNotFound);
}

TEST(TextSearch, EmptyMatchesAdvanceFromOneSearchToTheNext)
{
    SearchFixture fixture(SearchCrlf("ab\ncd\nef"));
    ViewSearch& search = ViewSearch::Of(fixture.view);
    std::vector<int32_t> found;
    if (search.searchFirst(fixture.Args(QStringLiteral("$"), kRegex, {}, Opt::kForward, Opt::kFromTextEnd)) ==
        ViewSearch::kDone) {
        found.push_back(fixture.view.caretOffset());
        // The size check ends the loop should a search find the same empty match over and over.
        while (found.size() < 10 && search.searchNext() == ViewSearch::kDone)
            found.push_back(fixture.view.caretOffset());
    }
    // In "ab\r\ncd\r\nef" the $ matches before each CR, at 2 and 6, and at the end of the text,
    // 10. Each search has to step past the empty match it stands on, or 2 would come again.
    EXPECT_EQ(found, (std::vector<int32_t>{2, 6, 10}));
}

TEST(TextSearch, ConfirmingEachReplacementFollowsTheAnswers)
{
    SearchFixture fixture(u"a a a a a");
    // Yes, No, then Yes to All for the rest.
    DialogRecorder dialogs(Buttons({platform::IDYES, platform::IDNO, platform::kFirstCustomButton}));
    const ViewSearch::Replacements done = ViewSearch::Of(fixture.view).replaceAll(
        fixture.Args(QStringLiteral("a"), Opt::kConfirmEach, QStringLiteral("bb")), Opt::kAllText);
    // Yes replaces the first, No passes over the second, and Yes to All does the last three
    // without asking: 1 + 3 = 4 replacements from three dialogs.
    EXPECT_EQ(done.count, 4);
    EXPECT_EQ(fixture.document.text(), QStringLiteral("bb a bb bb bb"));
    ASSERT_EQ(dialogs.dialogs().size(), 3u);
    EXPECT_EQ(dialogs.dialogs()[0].instruction, QStringLiteral("Replace this occurrence of 'a'?"));
    fixture.document.undo();
    EXPECT_EQ(fixture.document.text(), QStringLiteral("a a a a a"));

    // Answers in place of the recorder above from here on. Cancel ends the run but keeps the
    // replacement already made, so the count is 1.
    DialogRecorder cancel(Buttons({platform::IDYES, platform::IDCANCEL}));
    EXPECT_EQ(ViewSearch::Of(fixture.view)
                  .replaceAll(fixture.Args(QStringLiteral("a"), Opt::kConfirmEach, QStringLiteral("c")), Opt::kAllText)
                  .count,
              1);
    EXPECT_EQ(fixture.document.text(), QStringLiteral("c a a a a"));
}

TEST(FindReplaceDialog, TheAnswerSetsTheOptionsHistoryAndCount)
{
    SearchFixture fixture(u"one two one two");
    fixture.view.setSelection(4, 7);   // "two" starts the search text
    TLMDEditSearchDlgOptions options;
    options.ReplaceTexts = {QStringLiteral("older")};
    QStringList offered;
    DialogRecorder dialogs([&](const platform::DialogDescription& description) {
        for (const platform::DialogField& field : description.fields)
            offered.append(field.text);
        // The texts below go by position, in the order of the form's fields. The first "1" is the
        // replacement text; the later ones are choices, "1" for on and "0" for off.
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = FindReplaceDialog::kReplaceAllButton;
        // Case-sensitive, whole words, no expression; backwards from the end, all text.
        answer.fieldTexts = {QStringLiteral("one"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                             QStringLiteral("1"), QStringLiteral("0")};
        return answer;
    });
    EXPECT_EQ(FindReplaceDialog::Execute(QStringLiteral("Replace Text"), fixture.view, true, options),
              FindReplaceDialog::kDone);
    ASSERT_EQ(offered.size(), qsizetype(FindReplaceDialog::kFieldCount));
    // The selected text fills the search field, and the remembered replacement fills the second.
    EXPECT_EQ(offered[0], QStringLiteral("two"));
    EXPECT_EQ(offered[1], QStringLiteral("older"));
    EXPECT_EQ(fixture.document.text(), QStringLiteral("1 two 1 two"));
    EXPECT_EQ(options.ReplacementCount, 2);
    EXPECT_TRUE(options.LastReplaceWasAll);
    EXPECT_EQ(options.SearchOptions, Opt::kCaseSensitive | Opt::kWholeWords);
    EXPECT_EQ(options.Direction, Opt::kBackward);
    EXPECT_EQ(options.Start, Opt::kFromTextEnd);
    EXPECT_EQ(options.SearchTexts, QStringList{QStringLiteral("one")});
    // A text just used goes to the front of its history, and "older" moves back.
    EXPECT_EQ(options.ReplaceTexts, (QStringList{QStringLiteral("1"), QStringLiteral("older")}));
}

TEST(FindReplaceDialog, CancelAndABadExpressionChangeNothing)
{
    SearchFixture fixture(u"abc");
    TLMDEditSearchDlgOptions options;
    {
        DialogRecorder cancel(platform::IDCANCEL);
        EXPECT_EQ(FindReplaceDialog::Execute(QStringLiteral("Find Text"), fixture.view, false, options),
                  FindReplaceDialog::kCancelled);
        EXPECT_TRUE(options.SearchTexts.isEmpty());
    }
    DialogRecorder dialogs([](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        // Only the form gets field texts; the message that follows takes the unchosen answer as it
        // is. The fifth text turns on regular expressions, in which "(a" lacks its closing
        // bracket.
        if (description.kind == platform::DialogKind::Form)
            answer.fieldTexts = {QStringLiteral("(a"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("1")};
        return answer;
    });
    EXPECT_EQ(FindReplaceDialog::Execute(QStringLiteral("Replace Text"), fixture.view, true, options),
              FindReplaceDialog::kCancelled);
    // The form came first and then the error message. Execute gives up after that and does not
    // show the form again.
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[1].instruction, QStringLiteral("The regular expression is not valid."));
    EXPECT_EQ(fixture.document.text(), QStringLiteral("abc"));
}
