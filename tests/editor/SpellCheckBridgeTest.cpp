// The spell-check bridge over a real spell checker, and the engine's
// validation reporting misspelt words of a page's text through it.

#include "editor/SpellCheckBridge.h"
#include "editor/ValidationTestSupport.h"

#include "editor/ValidationRuns.h"
#include "editor/msginfoclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/SpellChecker.h"

#include <QSignalSpy>

#include <set>

namespace {

QString BridgeDictionaryFolder()
{
    return QString::fromUtf8(ZOV_PROGRAM_DIR) + QStringLiteral("/Dictionary");
}

// Makes UTF-16 text readable in failure messages. It goes by the size of the view, so no
// terminator is needed.
std::string BridgeUtf8(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString();
}

// The callback answers all requests with an intptr_t; for a next-word request that number is
// really a pointer to the word.
const char16_t* Word(intptr_t result)
{
    return reinterpret_cast<const char16_t*>(result);
}

// Copies the word at once, because the pointer is only good until the next such request. "<null>"
// means no cut is running, while an empty string means the text has come to its end.
std::u16string NextWord()
{
    const char16_t* word = Word(EngineSpellCheckCallback(u"", kSpellCheckNextWord));
    return word ? std::u16string(word) : u"<null>";
}

// Hands the bridge whatever checker the test has set; null stands for a program without one.
class BridgeForm : public MainFormServices {
public:
    QWidget* Window() override { return &window; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    SpellChecker* MainSpellChecker() override { return checker; }

    QWidget window;
    SpellChecker* checker = nullptr;
};

class SpellCheckBridge : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Uses the program's real dictionaries, but a words folder below root_, so saved words and
        // options stay within the test.
        checker_ = std::make_unique<SpellChecker>(QStringList{BridgeDictionaryFolder()},
                                                  QString::fromStdString((root_ / "words").string()));
        form_.checker = checker_.get();
        SetMainForm(&form_);
        // The bridge is a plain function whose running cut is not held by this fixture, so a cut
        // left by an earlier test is dropped first.
        EngineSpellCheckCallback(nullptr, kSpellCheckRelease);
    }

    void TearDown() override
    {
        // Order matters: the bridge lets go while the checker still exists, then the form is taken
        // away, and only then is the checker destroyed.
        EngineSpellCheckCallback(nullptr, kSpellCheckRelease);
        SetMainForm(nullptr);
        checker_.reset();
        EditorTest::TearDown();
    }

    BridgeForm form_;
    std::unique_ptr<SpellChecker> checker_;
};

} // namespace

// Starting from 5 and 3 shows whether a counter was raised, kept or reset. A hyphen gives 6 and 4,
// a digit 6 and 3, a space 5 and 0, and a letter, accented or not, leaves both alone.
TEST_F(SpellCheckBridge, TheInlineCallbackCountsNonLettersAndJoinersAndNeverIgnores)
{
    struct Case {
        char16_t character;
        int nonLetters;   // after, from 5
        int joiners;      // after, from 3
    };
    const Case cases[] = {{u'-', 6, 4}, {u'_', 6, 4}, {u'7', 6, 3}, {u'.', 6, 3}, {u' ', 5, 0},
                          {u'\n', 5, 0}, {u'\t', 5, 0}, {u'a', 5, 3}, {u'\u00e9', 5, 3}};
    for (const Case& c : cases) {
        OlmSpellCheckArgsClass state;
        state.NonLetterCount = 5;
        state.JoinerCount = 3;
        // Starts as true, so the check below proves that the callback sets it to false.
        bool ignore = true;
        SpellInlineIgnoreCallback(state, c.character, ignore);
        EXPECT_FALSE(ignore);
        EXPECT_EQ(state.NonLetterCount, c.nonLetters) << int(c.character);
        EXPECT_EQ(state.JoinerCount, c.joiners) << int(c.character);
    }
}

// The non-letters are those directly before the word; the joiners are those of the previous run
// between spaces. So the hyphen of "well-known" counts as a non-letter for "known" and turns up as
// a joiner only at "x". For "bold" the comma gives 1 and the underscore of "x_y" gives 1. Tags and
// the entity &amp; count for nothing, but the bare & before "pepper" does.
TEST_F(SpellCheckBridge, ACountedCutGivesEachWordWithWhatLayBeforeIt)
{
    ASSERT_EQ(EngineSpellCheckCallback(u"well-known  x_y, <b>bold</b> salt&pepper &amp; done",
                                       kSpellCheckStart | kSpellCheckCounting),
              1);
    struct Step {
        const char16_t* word;
        intptr_t nonLetters;
        intptr_t previousJoiners;
    };
    const Step steps[] = {
        {u"well", 0, 0},  {u"known", 1, 0},  {u"x", 0, 1},       {u"y", 1, 0},
        {u"bold", 1, 1},  {u"salt", 0, 0},   {u"pepper", 1, 0},  {u"done", 0, 0},
        {u"", 0, 0},
    };
    for (const Step& step : steps) {
        // The word is asked for first, since both counts refer to the word handed out last.
        EXPECT_EQ(NextWord(), step.word);
        EXPECT_EQ(EngineSpellCheckCallback(nullptr, kSpellCheckNonLetters), step.nonLetters) << BridgeUtf8(step.word);
        EXPECT_EQ(EngineSpellCheckCallback(nullptr, kSpellCheckJoiners), step.previousJoiners) << BridgeUtf8(step.word);
    }
}

TEST_F(SpellCheckBridge, RequestsAnswerAsTheirTableSaysWithNullTextsAsEmpty)
{
    EXPECT_EQ(Word(EngineSpellCheckCallback(u"", kSpellCheckNextWord)), nullptr) << "no start yet";
    EXPECT_EQ(EngineSpellCheckCallback(u"text", kSpellCheckCounting), 0);
    EXPECT_EQ(Word(EngineSpellCheckCallback(u"", kSpellCheckNextWord)), nullptr) << "64 alone starts nothing";
    // The counting bit goes with a start only; combined with another request it makes the whole
    // request unknown, and the answer is 0.
    EXPECT_EQ(EngineSpellCheckCallback(u"text", kSpellCheckNextWord | kSpellCheckCounting), 0);
    EXPECT_EQ(EngineSpellCheckCallback(u"text", 3), 0);

    struct Case {
        const char16_t* text;
        int request;
        intptr_t result;
    };
    checker_->IgnoreAll(u"qwertzy");
    // The rows run in order, and the order matters: two starts are followed by two releases, so
    // the check after the loop finds no cut, and the second release shows that releasing twice
    // does no harm. A null text counts as empty, which is acceptable but not ignored.
    const Case cases[] = {
        {u"hello", kSpellCheckAcceptable, 1},  {u"helo", kSpellCheckAcceptable, 0},
        {u"favicon", kSpellCheckAcceptable, 1}, {nullptr, kSpellCheckAcceptable, 1},
        {u"qwertzy", kSpellCheckIgnored, 1},  {u"helo", kSpellCheckIgnored, 0},
        {u"www.example.com", kSpellCheckIgnored, 1}, {nullptr, kSpellCheckIgnored, 0},
        {nullptr, kSpellCheckStart, 1},        {nullptr, kSpellCheckStart | kSpellCheckCounting, 1},
        {nullptr, kSpellCheckRelease, 0},      {nullptr, kSpellCheckRelease, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineSpellCheckCallback(c.text, c.request), c.result)
            << (c.text ? BridgeUtf8(c.text) : "null") << " request " << c.request;

    EXPECT_EQ(Word(EngineSpellCheckCallback(u"", kSpellCheckNextWord)), nullptr) << "released";
    ASSERT_EQ(EngineSpellCheckCallback(u"one two", kSpellCheckStart), 1) << "a start after a release works again";
    // Keeps the raw pointer instead of calling NextWord(), to see that the request in between
    // leaves the word in place.
    const char16_t* first = Word(EngineSpellCheckCallback(u"", kSpellCheckNextWord));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EngineSpellCheckCallback(u"xyzzyq", kSpellCheckAcceptable), 0);
    EXPECT_EQ(std::u16string(first), u"one") << "the word stays until the next next-word request";
    EXPECT_EQ(EngineSpellCheckCallback(nullptr, kSpellCheckNonLetters), 0) << "not counting";
    EXPECT_EQ(NextWord(), u"two");
    EXPECT_EQ(NextWord(), u"");
    EXPECT_EQ(NextWord(), u"") << "the end stays the end";

    ASSERT_EQ(EngineSpellCheckCallback(nullptr, kSpellCheckStart), 1);
    EXPECT_EQ(NextWord(), u"") << "a null text is an empty one";
}

// A start answers -1 here, so the caller can tell a missing checker from a text without words,
// which starts with 1 and then gives "". Even the web address, ignored with a checker, gets 0.
TEST_F(SpellCheckBridge, WithoutASpellCheckerNothingIsCutOrAcceptedAndNoDialogShows)
{
    form_.checker = nullptr;
    EXPECT_EQ(EngineSpellCheckCallback(u"hello", kSpellCheckAcceptable), 0);
    EXPECT_EQ(EngineSpellCheckCallback(u"www.example.com", kSpellCheckIgnored), 0);
    EXPECT_EQ(EngineSpellCheckCallback(u"hello", kSpellCheckStart), -1);
    EXPECT_EQ(EngineSpellCheckCallback(u"hello", kSpellCheckStart | kSpellCheckCounting), -1);
    EXPECT_EQ(Word(EngineSpellCheckCallback(u"", kSpellCheckNextWord)), nullptr);
    EXPECT_EQ(EngineSpellCheckCallback(nullptr, kSpellCheckOptions), 0);
    EXPECT_TRUE(dialogs_.dialogs().empty());
}

TEST_F(SpellCheckBridge, TheOptionsRequestShowsTheDialogOverTheWindowThenSavesAndApplies)
{
    // Set up before the options change, so it catches signals from there on; hence at least one is
    // expected, not an exact number.
    QSignalSpy changed(checker_.get(), &SpellChecker::configurationChanged);
    checker_->SetOptions(SpellChecker::kDefaultOptions | SpellChecker::kIgnoreUpcase);
    EXPECT_EQ(EngineSpellCheckCallback(nullptr, kSpellCheckOptions), 0);
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Spelling Options"));
    EXPECT_EQ(dialogs_.dialogs()[0].owner, static_cast<void*>(&form_.window));
    EXPECT_GE(changed.count(), 1);
    // A second checker over the same words folder can know the option only from what was saved
    // there.
    SpellChecker again({BridgeDictionaryFolder()}, QString::fromStdString((root_ / "words").string()));
    EXPECT_TRUE(again.Options() & SpellChecker::kIgnoreUpcase) << "the configuration was saved";
}

namespace {

class SpellCheckValidation : public ValidationTest {
protected:
    void TearDown() override
    {
        // The checker is a local of the test body and is gone by now, so the bridge is released
        // and the form's pointer cleared before the base fixture runs its own clean-up.
        EngineSpellCheckCallback(nullptr, kSpellCheckRelease);
        form_->spellChecker = nullptr;
        ValidationTest::TearDown();
    }
};

} // namespace

TEST_F(SpellCheckValidation, TheEnginesValidationReportsTheMisspeltWordsOfThePagesText)
{
    SpellChecker checker({BridgeDictionaryFolder()}, QString::fromStdString((root_ / "words").string()));
    form_->spellChecker = &checker;
    fileinfoclass* document =
        Open("spelling.html", "<!DOCTYPE html>\n<html><head><title>Spelling</title></head>\n"
                              "<body><p class=\"klass\">This pagge has a tyop in the stylesheet.</p></body></html>\n");
    form_->current = document;
    ASSERT_EQ(ValidateDocument(document, kDocumentsOwnMode, kValidateSetJobFlag), 0);
    // The messages have to be retrieved before document->Messages is read.
    ASSERT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    std::set<QString> reported;
    for (uint32_t i = 0; i < document->Messages->getCount(); ++i) {
        // Other validation messages are passed over by their prefix, and the set makes order and
        // repeats irrelevant.
        const QString text = document->MessageAt(i)->Text.toQString();
        if (text.startsWith(QStringLiteral("Possible spelling mistake: ")))
            reported.insert(text);
    }
    // Exact equality also shows what must not be reported: the attribute value "klass" is not text
    // of the page, and "stylesheet" is an accepted word.
    EXPECT_EQ(reported, (std::set<QString>{QStringLiteral("Possible spelling mistake: \"pagge\"."),
                                           QStringLiteral("Possible spelling mistake: \"tyop\".")}));
}
