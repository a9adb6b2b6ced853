// The spell checker over the system's en_US Hunspell dictionary and the word
// list shipped beside the program, with the parser it sets up.

#include "gui/SpellChecker.h"
#include "gui/SpellWordParser.h"
#include "gui/SpellingOptionsDialog.h"

#include "platform/Registry.h"
#include "platform/RegistryTestSupport.h"
#include "support/DialogRecorder.h"
#include "support/Utf8Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The words the parser yields, as "offset:word" separated by spaces.
std::string Cut(SpellWordParser& parser, std::u16string_view text, size_t begin = 0,
                size_t end = std::u16string_view::npos)
{
    // An offset in the result counts from the start of the whole text, not from begin: the range 2
    // to 7 of "xxhello worldyy" gives "2:hello".
    parser.Initialize(text, begin, end);
    std::string words;
    // An empty word marks the end of the text, so the loop needs no other test.
    for (SpellWordParser::Word word = parser.NextWord(); !word.text.empty(); word = parser.NextWord())
        words += (words.empty() ? "" : " ") + std::to_string(word.offset) + ":" + Utf8(word.text);
    return words;
}

// The words of the text the checker does not accept, separated by spaces.
std::string Misspelt(const SpellChecker& checker, std::u16string_view text)
{
    SpellWordParser parser;
    // The parser is new and prepared on each call, so options set on the checker since the last
    // call take effect here.
    checker.PrepareParser(parser);
    parser.Initialize(text);
    std::string misspelt;
    // A word that is misspelt twice is listed twice, in the order of the text.
    for (SpellWordParser::Word word = parser.NextWord(); !word.text.empty(); word = parser.NextWord())
        if (!checker.WordAcceptable(word.text))
            misspelt += (misspelt.empty() ? "" : " ") + Utf8(word.text);
    return misspelt;
}

class SpellCheckerTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        // The base class goes first, because the paths below are built on its root_.
        RegistryFolders::SetUp();
        userFolder_ = QString::fromStdString((root_ / "data").string());
        ownDictionaries_ = QString::fromStdString((root_ / "Dictionary").string());
        // Only the dictionary folder is created. The data folder is left out, so saving the user's
        // words has to work without it.
        QDir().mkpath(ownDictionaries_);
    }

    // Checkers made in one test share the same folders, so a second call acts as a restart: the
    // new checker knows only what the earlier one saved.
    std::unique_ptr<SpellChecker> MakeChecker()
    {
        return std::make_unique<SpellChecker>(QStringList{ownDictionaries_, QString::fromUtf8(ZOV_DICTIONARY_DIR)},
                                              userFolder_);
    }

    // A dictionary of the user's own dictionary folder in a single-byte encoding, which knows three words.
    void WriteTinyDictionary()
    {
        // The .aff file names the encoding and the .dic file begins with its number of words, as
        // Hunspell expects. The byte e9 is é in ISO 8859-1, so the file is not valid UTF-8 and the
        // checker must convert what it looks up.
        WriteText(root_ / "Dictionary" / "xx_TINY.aff", "SET ISO8859-1\n");
        WriteText(root_ / "Dictionary" / "xx_TINY.dic", "3\nfoo\nbar\ncaf\xe9\n");
    }

    QString userFolder_;
    QString ownDictionaries_;
};

} // namespace

TEST_F(SpellCheckerTest, WordsOfATextAreJudgedByDictionaryListsAndIgnoreRules)
{
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    ASSERT_TRUE(checker->HasDictionary()) << "the system's en_US dictionary";
    const uint32_t defaults = SpellChecker::kDefaultOptions;
    struct Case {
        const char16_t* text;
        uint32_t options;
        const char* misspelt;
    };
    // Many cases come in pairs that differ in one option bit, so that the rule behind that bit is
    // tested alone. "HEllo" is misspelt by default and passes with kIgnoreDualCaps. Without
    // kIgnoreNumbers "abc123" is reported, but "3rd" and "2024" still are not.
    const Case cases[] = {
        {u"The quick brown fox", defaults, ""},
        {u"Teh quick brwn fox", defaults, "Teh brwn"},
        {u"Hello World, HELLO WORLD", defaults, ""},
        {u"ZXQW and Zxqw", defaults, "ZXQW Zxqw"},
        {u"ZXQW and Zxqw", defaults | SpellChecker::kIgnoreUpcase, "Zxqw"},
        {u"HEllo there", defaults, "HEllo"},
        {u"HEllo there", defaults | SpellChecker::kIgnoreDualCaps, ""},
        {u"abc123 and 3rd of 2024", defaults, ""},
        {u"abc123 and 3rd of 2024", defaults & ~SpellChecker::kIgnoreNumbers, "abc123"},
        {u"See http://exampel.com/pagge or www.exampel.org, mail jhon.smiht@exampel.com.", defaults, ""},
        {u"See http://exampel.com/pagge now", defaults & ~SpellChecker::kIgnoreInternet, "exampel pagge"},
        {u"<p class=\"klass\">Some <b>txet</b></p><!-- nott -->", defaults, "txet"},
        {u"<p class=\"klass\">Some txet</p>", defaults & ~SpellChecker::kIgnoreHtml, "klass txet"},
        {u"<script>var zzqx = 1;</script><style>.qqzz{}</style>Fine", defaults, ""},
        {u"Fish &amp; chips&hellip; &#169; &#xA9;", defaults, ""},
        {u"Fish chips&hellip;", defaults & ~SpellChecker::kIgnoreHtml, "hellip"},
        {u"salt&pepper", defaults, ""},
        {u"don't won\u2019t 'quoted' it's", defaults, ""},
        {u"doesnt", defaults, "doesnt"},
        {u"na\u00efve caf\u00e9 Gr\u00fc\u00dfe", defaults, "na\u00efve caf\u00e9 Gr\u00fc\u00dfe"},
        {u"JavaScript favicon Favicon FAVICON stylesheet", defaults, ""},
        {u"Javascript", defaults, "Javascript"},
    };
    for (const Case& c : cases) {
        // Each case brings its full set of options, so nothing carries over from the case before
        // and their order is free.
        checker->SetOptions(c.options);
        EXPECT_EQ(Misspelt(*checker, c.text), c.misspelt) << Utf8(c.text) << " options " << c.options;
    }
}

TEST_F(SpellCheckerTest, TheParserCutsWordsAtSeparatorsAndKeepsLettersMarksAndApostrophesTogether)
{
    // This parser is not prepared by a checker, so no ignore rules are at work and only the
    // cutting itself is tested.
    SpellWordParser parser;
    struct Case {
        const char16_t* text;
        const char* words;
    };
    // Offsets count UTF-16 units. In the case with the emoji, the first letter takes units 0 and
    // 1, so "a" stands at 4, the emoji at 5 and 6, and "b" at 7. An apostrophe belongs to a word
    // only between letters: "ends'" gives "ends". A combining mark continues a word but cannot
    // begin one, so the lone mark at 6 is passed over and "x" is found at 7.
    const Case cases[] = {
        {u"well-known snake_case", "0:well 5:known 11:snake 17:case"},
        {u"a1b2 3rd", "0:a1b2 5:3rd"},
        {u"it's \u2019tis rock\u2019n ends'", "0:it's 6:tis 10:rock\u2019n 17:ends"},
        {u"e\u0301te\u0301 \u0301x", "0:e\u0301te\u0301 7:x"},
        {u"\U00010437x a\U0001F600b", "0:\U00010437x 4:a 7:b"},
        {u"R&D", "0:R 2:D"},
        {u"", ""},
        {u" \t\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cut(parser, c.text), c.words) << Utf8(c.text);

    EXPECT_EQ(Cut(parser, u"xxhello worldyy", 2, 7), "2:hello") << "words end at the end given";
    parser.forbidMidWord = u"'";
    EXPECT_EQ(Cut(parser, u"it's"), "0:it 3:s") << "a forbidden character ends a word";
    // The same parser serves the checks below, where the apostrophe rule must not linger.
    parser.forbidMidWord.clear();

    std::u16string seen;
    // The hook is asked about a character before a word may begin there. Refusing "b" at 3 does
    // not drop the rest of the word, so "c" begins one at 4.
    parser.onInlineIgnore = [&seen](char16_t c, bool& ignore) {
        seen += c;
        ignore = c == u'b';
    };
    EXPECT_EQ(Cut(parser, u"a, bc-d"), "0:a 4:c 6:d") << "an ignored character is skipped, even a letter";
    EXPECT_EQ(seen, u"a, bc-d") << "each character where a word could begin, once";

    parser.onInlineIgnore = nullptr;
    // This hook returns where parsing goes on, and the offset it was given means that there is
    // nothing to skip. The bracket stands at 4, so it returns 9, the blank after "]", and the next
    // word is "three" at 10.
    parser.onPreCheckIgnore = [](std::u16string_view text, size_t at) { return text[at] == u'[' ? at + 5 : at; };
    EXPECT_EQ(Cut(parser, u"one [two] three"), "0:one 10:three");
}

TEST_F(SpellCheckerTest, AParseThatBeginsInsideATagSkipsTheRestOfIt)
{
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    SpellWordParser parser;
    checker->PrepareParser(parser);
    // Offset 5 falls inside the attribute name "title", and the tag ends at 20. Neither the rest
    // of the name nor "Misspeled" may come out, so both starts give the same words. Offset 21 is
    // the first letter after the tag, where nothing may be lost.
    const std::u16string text = u"<a title=\"Misspeled\">Word</a> next";
    EXPECT_EQ(Cut(parser, text, 5), "21:Word 30:next");
    EXPECT_EQ(Cut(parser, text, 21), "21:Word 30:next");
}

TEST_F(SpellCheckerTest, AnAddedWordIsAcceptedAtOnceAndAfterARestartButAnIgnoredOneOnlyUntilThen)
{
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    // Both words are asked about before they are added or ignored, so the checker has already
    // answered no and must not repeat that answer afterwards.
    EXPECT_FALSE(checker->WordAcceptable(u"zovtastic"));
    EXPECT_FALSE(checker->WordAcceptable(u"qwertzy"));
    checker->AddWord(u"zovtastic");
    checker->IgnoreAll(u"qwertzy");
    EXPECT_TRUE(checker->WordAcceptable(u"zovtastic")) << "the remembered answer is forgotten";
    // A word added in small letters also covers its form with a capital, as at the start of a
    // sentence.
    EXPECT_TRUE(checker->WordAcceptable(u"Zovtastic"));
    EXPECT_TRUE(checker->WordAcceptable(u"qwertzy"));
    EXPECT_TRUE(checker->RunPostCheckIgnore(u"qwertzy"));
    // Only the added word goes into the file, one word to a line; the ignored one lives in memory.
    checker->SaveCustomDictionaries();
    EXPECT_EQ(ReadText(root_ / "data" / "custom-words.txt"), "zovtastic\n");

    // The new checker is built before the assignment destroys the old one, so the words must be
    // saved explicitly first.
    checker = MakeChecker();
    EXPECT_TRUE(checker->WordAcceptable(u"zovtastic"));
    EXPECT_FALSE(checker->WordAcceptable(u"qwertzy"));
    EXPECT_EQ(checker->UserWords(), QStringList{QStringLiteral("zovtastic")});
}

TEST_F(SpellCheckerTest, WordsThatCannotBeSavedAreReportedAndKeptForTheNextSave)
{
    // A plain file in the folder's place makes creating "blocker/data" fail whatever the rights of
    // the user who runs the test.
    WriteText(root_ / "blocker", "a file where the data folder should be");
    SpellChecker checker({QString::fromUtf8(ZOV_DICTIONARY_DIR)},
                         QString::fromStdString((root_ / "blocker" / "data").string()));
    checker.AddWord(u"zovtastic");
    {
        // The inner block ends this recorder before the next one starts, so each sees the dialogs
        // of one save only.
        DialogRecorder errors;
        checker.SaveCustomDictionaries();
        ASSERT_EQ(errors.dialogs().size(), 1u);
        const QString content = errors.dialogs()[0].content;
        EXPECT_TRUE(content.contains(QStringLiteral("could not be saved"))) << content.toStdString();
        EXPECT_EQ(errors.dialogs()[0].icon, uint32_t(platform::MB_ICONERROR));
    }
    // A failed save does not take the word out of the running checker.
    EXPECT_TRUE(checker.WordAcceptable(u"zovtastic"));

    std::filesystem::remove(root_ / "blocker");
    DialogRecorder none;
    // No word was added since the failure, yet this save must write: the words still count as
    // unsaved. It also has to create both folders.
    checker.SaveCustomDictionaries();
    EXPECT_TRUE(none.dialogs().empty());
    EXPECT_EQ(ReadText(root_ / "blocker" / "data" / "custom-words.txt"), "zovtastic\n");
}

TEST_F(SpellCheckerTest, TheConfigurationIsKeptPerLoginAndChoosesTheMainDictionaryFromTheFolders)
{
    // The files are written before the checker exists, so it can find them whenever it looks
    // through the folders.
    WriteTinyDictionary();
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    EXPECT_EQ(checker->Options(), SpellChecker::kDefaultOptions);
    EXPECT_EQ(checker->MainDictionary(), QStringLiteral("en_US"));
    const QStringList available = checker->AvailableDictionaries();
    EXPECT_TRUE(available.contains(QStringLiteral("en_US")));
    EXPECT_TRUE(available.contains(QStringLiteral("xx_TINY")));

    const uint32_t options = SpellChecker::kIgnoreUpcase | SpellChecker::kIgnoreHtml;
    checker->SetOptions(options);
    checker->SetMainDictionary(QStringLiteral("xx_TINY"));
    // An empty list is a setting of its own and not a return to the default, as the refusal of
    // "favicon" and the check after the restart show.
    checker->SetWordLists({});
    checker->SaveConfiguration();
    EXPECT_TRUE(checker->WordAcceptable(u"foo"));
    EXPECT_TRUE(checker->WordAcceptable(u"caf\u00e9")) << "converted to the dictionary's encoding";
    EXPECT_TRUE(checker->WordAcceptable(u"Caf\u00e9"));
    EXPECT_FALSE(checker->WordAcceptable(u"cafe"));
    EXPECT_FALSE(checker->WordAcceptable(u"caf\u0109")) << "a letter the encoding lacks";
    // The tiny dictionary is the only source of words now. The same word is accepted at the end of
    // the test, which is how the return to en_US is recognised.
    EXPECT_FALSE(checker->WordAcceptable(u"hello"));
    EXPECT_FALSE(checker->WordAcceptable(u"favicon")) << "no word list";

    Restart();
    // The value is read straight from the registry, so the test fails if the checker merely
    // remembers its options.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(SpellChecker::ConfigurationKey()));
    EXPECT_TRUE(SpellChecker::ConfigurationKey().startsWith(
        QStringLiteral("Software\\Nortavel\\Markvane Zaru v6\\DictionaryV10\\")));
    // The registry holds a signed integer while the options are unsigned, hence the cast.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Options")), int32_t(options));

    checker = MakeChecker();
    EXPECT_EQ(checker->Options(), options);
    EXPECT_EQ(checker->MainDictionary(), QStringLiteral("xx_TINY"));
    EXPECT_TRUE(checker->WordLists().isEmpty());
    EXPECT_TRUE(checker->WordAcceptable(u"bar"));

    // A dictionary that has gone gives way to en_US rather than to none.
    std::filesystem::remove(root_ / "Dictionary" / "xx_TINY.dic");
    // The checker has its dictionary loaded already and must be told to look again after the file
    // is gone. The .aff file is still there, so a dictionary counts as gone as soon as its .dic
    // file is.
    checker->FireConfigurationChanged(true);
    EXPECT_TRUE(checker->WordAcceptable(u"hello"));
}

// The dictionaries are read beside the window's start, not at the first word the
// window's thread asks about: here a word list that is a pipe is opened before
// any word is asked, and the words written into it are known to the first check.
TEST_F(SpellCheckerTest, DictionariesLoadOnAThreadOfTheirOwnFromTheStartAndTheFirstCheckHasThem)
{
    // A pipe shows when it is opened for reading: a writer can open it without blocking only while
    // a reader has it open.
    const std::filesystem::path pipe = root_ / "pipe-words.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    {
        // This checker only stores the pipe as the word list and is gone at the end of the block.
        // The next one finds the setting when it is made.
        std::unique_ptr<SpellChecker> setup = MakeChecker();
        setup->SetWordLists({QString::fromStdString(pipe.string())});
        setup->SaveConfiguration();
    }
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    // A writer's open without a reader fails at once: retry until the load opens the pipe.
    int writer = -1;
    // 500 tries with 10 ms between them give the load about five seconds. No word may be asked in
    // this loop, or the load could no longer be told from one begun by the first check.
    for (int tries = 0; writer < 0 && tries < 500; ++tries) {
        writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(writer, 0) << "nothing read the word list in the 5 seconds after the checker was made";
    const std::string words = "zovpipedword\nxqzlisted\n";
    // The 23 bytes fit into the pipe's buffer, so the write completes at once and is not cut
    // short.
    EXPECT_EQ(write(writer, words.data(), words.size()), ssize_t(words.size()));
    // Closing gives the reader its end of file. Without it the load would go on waiting for more
    // words, and the check below with it.
    close(writer);

    // The second word of the list is asked about, so the load must have read past the first line.
    EXPECT_TRUE(checker->WordAcceptable(u"xqzlisted"));
    EXPECT_TRUE(checker->WordAcceptable(u"hello")) << "the en_US dictionary, loaded beside the list";
    // A wrong word is still refused, so the two answers above do not come from a checker that
    // accepts whatever it has not loaded yet.
    EXPECT_FALSE(checker->WordAcceptable(u"helllo"));
}

TEST_F(SpellCheckerTest, TheOptionsDialogEditsOptionsDictionaryAndWordsAndOkSavesThem)
{
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    // The spy is attached before either dialog, so it would also count a signal sent on Cancel.
    QSignalSpy changed(checker.get(), &SpellChecker::configurationChanged);
    {
        DialogRecorder cancel(platform::IDCANCEL);
        EXPECT_FALSE(checker->Setup(nullptr));
        ASSERT_EQ(cancel.dialogs().size(), 1u);
        EXPECT_EQ(cancel.dialogs()[0].kind, platform::DialogKind::Form);
        EXPECT_EQ(cancel.dialogs()[0].caption, QStringLiteral("Spelling Options"));
    }
    EXPECT_EQ(changed.count(), 0);

    DialogRecorder ok([](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = platform::IDOK;
        // The answer must hold one text per field in the order of the description. The list is
        // emptied and filled with the values shown, so fields the test does not touch keep their
        // settings.
        answer.fieldTexts.clear();
        for (const platform::DialogField& field : description.fields)
            answer.fieldTexts.append(field.text);
        // The last field holds the user's words and the one before it the dictionary. The loop
        // stops at last - 1 and so passes over the option fields alone: with n options, last is n
        // + 1 and i runs from 0 to n - 1.
        const qsizetype last = answer.fieldTexts.size() - 1;
        for (qsizetype i = 0; i < last - 1; ++i)
            if (description.fields[size_t(i)].label.contains(QStringLiteral("UPPER")))
                answer.fieldTexts[i] = QStringLiteral("1");
        // The text has blanks around a word, an empty line and a duplicate. What comes back is
        // trimmed, free of both and sorted: abcword, zovword.
        answer.fieldTexts[last] = QStringLiteral(" zovword \n\nabcword\nzovword\n");
        return answer;
    });
    EXPECT_TRUE(checker->Setup(nullptr));
    // One OK sends one signal, although an option and the words changed together.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(checker->Options() & SpellChecker::kIgnoreUpcase);
    EXPECT_EQ(checker->UserWords(), (QStringList{QStringLiteral("abcword"), QStringLiteral("zovword")}));
    EXPECT_TRUE(checker->WordAcceptable(u"zovword"));

    // The test itself saves nothing, so the new checker can know these settings only if Setup
    // wrote them.
    checker = MakeChecker();
    EXPECT_TRUE(checker->Options() & SpellChecker::kIgnoreUpcase) << "saved on OK";
    EXPECT_TRUE(checker->WordAcceptable(u"abcword"));
}

TEST_F(SpellCheckerTest, SuggestionsAutoCorrectionsAndRepeatedWords)
{
    // The file must exist before the checker is made. Each correction is a word, a tab and its
    // replacement; the third line has no tab and must yield no correction, which the question
    // about "no" checks.
    WriteText(root_ / "data" / "autocorrect.txt", "teh\tthe\nrecieve\treceive\nno tab here\n");
    std::unique_ptr<SpellChecker> checker = MakeChecker();
    const std::vector<std::u16string> suggestions = checker->Suggest(u"speling");
    // The suggestion may stand anywhere in the list, since its place depends on the dictionary.
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"spelling"), suggestions.end());

    std::u16string correction;
    EXPECT_TRUE(checker->AutoCorrection(u"teh", correction));
    EXPECT_EQ(correction, u"the");
    // The list has only "recieve"; the capital of the word asked about carries over to the
    // correction.
    EXPECT_TRUE(checker->AutoCorrection(u"Recieve", correction));
    EXPECT_EQ(correction, u"Receive");
    EXPECT_FALSE(checker->AutoCorrection(u"no", correction));

    struct Case {
        const char16_t* previous;
        const char16_t* between;
        const char16_t* word;
        bool repeats;
    };
    // A repeat needs the same word, whatever its case, with only white space between, and a line
    // break counts as such. A full stop between the two, an empty previous word or a number is no
    // repeat.
    const Case cases[] = {
        {u"the", u" ", u"the", true},   {u"The", u"\n  ", u"the", true}, {u"the", u". ", u"the", false},
        {u"the", u" ", u"then", false}, {u"", u" ", u"the", false},      {u"2", u" ", u"2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker->RepeatsPrevious(c.previous, c.between, c.word), c.repeats)
            << Utf8(c.previous) << "|" << Utf8(c.between) << "|" << Utf8(c.word);
    checker->SetOptions(SpellChecker::kDefaultOptions & ~SpellChecker::kReportRepeated);
    EXPECT_FALSE(checker->RepeatsPrevious(u"the", u" ", u"the"));
}

TEST_F(SpellCheckerTest, TheShownOptionsDialogAnswersItsControlsInTheOrderOfItsFields)
{
    // The chosen dictionary is deliberately missing from the list of those available.
    SpellingOptionsDialog::Values values{SpellChecker::kIgnoreNumbers, QStringLiteral("xx_TINY"),
                                         {QStringLiteral("en_GB"), QStringLiteral("en_US")},
                                         {QStringLiteral("one"), QStringLiteral("two")}};
    const platform::DialogDescription description = SpellingOptionsDialog::Describe(nullptr, values);
    SpellingOptionsDialog dialog(nullptr, description, values.dictionaries);
    // The check boxes are found in the order in which the dialog created them, and this must be
    // the order of OptionFields. A check box added for another purpose would break the count
    // below.
    const QList<QCheckBox*> checks = dialog.findChildren<QCheckBox*>();
    const std::vector<SpellingOptionsDialog::OptionField>& fields = SpellingOptionsDialog::OptionFields();
    ASSERT_EQ(size_t(checks.size()), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(checks[qsizetype(i)]->text(), QString::fromUtf16(fields[i].label));
        EXPECT_EQ(checks[qsizetype(i)]->isChecked(), fields[i].bit == SpellChecker::kIgnoreNumbers);
    }
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("DictionaryCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("xx_TINY")) << "a configured name not found is kept";
    checks.back()->setChecked(true);
    combo->setCurrentText(QStringLiteral("en_GB"));
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("WordsEdit"))->setPlainText(QStringLiteral("three"));
    // The dialog is neither shown nor run. Accepting it sets the result, and Answer then reads the
    // controls as they stand.
    dialog.accept();

    const platform::DialogAnswer answer = dialog.Answer();
    EXPECT_EQ(answer.button, platform::IDOK);
    ASSERT_EQ(size_t(answer.fieldTexts.size()), description.fields.size());
    // The first option was not set in the values above. This holds only while kIgnoreNumbers is
    // not the first option field.
    EXPECT_EQ(answer.fieldTexts.front(), QStringLiteral("0"));
    EXPECT_EQ(answer.fieldTexts[qsizetype(fields.size()) - 1], QStringLiteral("1"));
    // With n option fields, the options answer at 0 to n - 1, the dictionary at n and the words
    // last. Whoever reads the answer relies on these places, so a new field must be added to the
    // description and the dialog alike.
    EXPECT_EQ(answer.fieldTexts[qsizetype(fields.size())], QStringLiteral("en_GB"));
    EXPECT_EQ(answer.fieldTexts.back(), QStringLiteral("three"));
}
