// Validation and tools through the engine's interface, on real documents.

#include "EngineLibrary.h"

#include "platform/RegistryTestSupport.h"

#include <QFile>
#include <QStringDecoder>

#include <new>

using namespace enginetest;
using namespace zovengine;

namespace {

// Drives the engine through its exported calls on real pages, style sheets, scripts and files.
// Each test makes an EngineRun, sets flags or strings on its configuration or a job handle, runs
// the job, and then reads the messages, result flags or rewritten text. Settings have to be in
// place before the run they are meant for. The fixture points the engine's data folder and dialog
// script below root_. The spell check callback is set without a configuration handle, so the tests
// that set it also take it away again.
class EngineValidationTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        // The base goes first, since the paths below are built from its root_.
        RegistryFolders::SetUp();
        // The last argument overwrites a value inherited from the shell, so the run does not
        // depend on the user's own data folder.
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        // The script starts empty; a test that expects a dialog writes its answers into the same
        // file later.
        WriteFile(root_ / "script.txt", "");
        setenv("ZOV_DIALOG_SCRIPT", (root_ / "script.txt").c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a variable left set would point later
        // tests to this test's script.
        unsetenv("ZOV_DIALOG_SCRIPT");
        RegistryFolders::TearDown();
    }

    // The message whose text holds `text`, or null.
    static const Message* Find(const std::vector<Message>& messages, const char16_t* text)
    {
        // The first match in message order wins. The pointer leads into the vector, so use it only
        // while that vector is unchanged.
        for (const Message& message : messages) {
            if (message.text.find(text) != std::u16string::npos)
                return &message;
        }
        return nullptr;
    }
};

// Lines and columns count from 1, and columns count UTF-16 units.
struct Expected {
    int type;
    int line;
    int character;
    // A part of the message is enough; the whole wording need not be given.
    const char16_t* text;
};

// Each expected message is among the messages, with its type, line and column.
void ExpectMessages(const std::vector<Message>& messages, std::initializer_list<Expected> expected)
{
    // Neither the order nor additional messages matter here. Tests that must rule out more
    // findings check a count as well.
    for (const Expected& want : expected) {
        // One single message has to meet all four conditions; a right text at a wrong column does
        // not count.
        const bool found = std::any_of(messages.begin(), messages.end(), [&](const Message& message) {
            return message.text.find(want.text) != std::u16string::npos && message.type == want.type &&
                   message.line == want.line && message.character == want.character;
        });
        std::string listed;
        for (const Message& message : messages)
            listed += std::to_string(message.type) + " " + std::to_string(message.line) + ":" +
                      std::to_string(message.character) + " " + QString::fromStdU16String(message.text).toStdString() +
                      "\n";
        // EXPECT rather than ASSERT lets the loop go on, so one run shows every missing message
        // together with what was reported instead.
        EXPECT_TRUE(found) << want.type << " " << want.line << ":" << want.character << " "
                           << QString::fromUtf16(want.text).toStdString() << "\nnot among:\n" << listed;
    }
}

} // namespace

TEST_F(EngineValidationTest, ACleanPageHasNoErrors)
{
    EngineRun run;
    // A run that worked gives zero or more. ASSERT ends the test otherwise, as there would be no
    // result to read below.
    ASSERT_GE(run.Run(kValidateHtml, Lines(ReadFile(Fixture("clean.html")))), 0);
    EXPECT_EQ(run.Count(kError), 0);
    EXPECT_EQ(run.Count(kWarning), 0);
    run.ExpectCountsMatchMessages();
    // With a mask of 0 the call gives the whole flag value instead of one bit, so 0 here means
    // that no result flag is set.
    EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kResultFlags, 0), 0);
}

TEST_F(EngineValidationTest, FaultsAreReportedAtTheirLinesAndUtf16Columns)
{
    // Line 8 holds characters outside the BMP; line 10 one before the fault on the same line.
    EngineRun run;
    ASSERT_GE(run.Run(kValidateHtml, Lines(ReadFile(Fixture("faults.html")))), 0);
    // A character outside the BMP takes two UTF-16 units, so one standing before a fault moves its
    // column one further than a count of characters would.
    ExpectMessages(run.messages, {
                                     {kWarning, 9, 18, u"The attribute \"align\" on \"<div>\" is obsolete; use CSS instead."},
                                     {kError, 10, 28, u"Attributes must be separated by white space."},
                                     {kError, 11, 13, u"Unknown element \"<blinker>\"."},
                                     {kError, 12, 1,
                                      u"End tag \"</body>\" while \"<div>\" inside it is still open; close \"<div>\" first."},
                                 });
    const Message* unknown = Find(run.messages, u"Unknown element \"<blinker>\".");
    ASSERT_NE(unknown, nullptr);
    // The span counts both angle brackets: "<blinker>" is 1 + 7 + 1 = 9 units.
    EXPECT_EQ(unknown->span, 9) << "the tag is highlighted";
    EXPECT_EQ(run.Count(kError), 8) << "the missing alt, the broken src, the run-on attributes, the unknown element "
                                       "and the open div, where it starts and where the body ends";
    run.ExpectCountsMatchMessages();
    // Each message is compared with the one before it, hence the start at 1. Messages without a
    // positive line have no place in the document and are not held to the order.
    for (size_t i = 1; i < run.messages.size(); ++i) {
        if (run.messages[i].line > 0) {
            EXPECT_GE(run.messages[i].line, run.messages[i - 1].line) << "messages come in document order";
        }
    }

    // The same document from a UTF-16 file with a byte order mark and CR LF line breaks.
    const QString text = QString::fromUtf8(ReadFile(Fixture("faults.html"))).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // FF FE is the UTF-16 byte order mark for little-endian text.
    std::string bytes = "\xFF\xFE";
    // The length is passed explicitly because UTF-16 text is full of zero bytes, at which a plain
    // C string would end. Each unit takes two bytes, hence the factor of 2.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2);
    const std::filesystem::path file = root_ / "faults-utf16.html";
    WriteFile(file, bytes);
    // The job is set up by hand because the input is a file name here and not a list of lines.
    const int job = run.Job(kValidateHtml);
    // The other jobs here that read a file by name set the same three flags.
    for (unsigned mask : {16u, 2048u, 2u})
        run.engine_.ZOVSetFlag(job, kJobFlags, mask, 1);
    run.engine_.ZOVSetStringW(job, kInputName, U(QString::fromStdString(file.string())).c_str());
    const int result = run.engine_.ZOVRunJob(nullptr, run.configuration, job, 0);
    ASSERT_GE(result, 0);
    const std::vector<Message> fromFile = ReadMessages(run.engine_, result);
    // The loop uses one index for both lists, so a difference in size has to end the test first.
    ASSERT_EQ(fromFile.size(), run.messages.size());
    for (size_t i = 0; i < fromFile.size(); ++i) {
        EXPECT_EQ(fromFile[i].line, run.messages[i].line);
        EXPECT_EQ(fromFile[i].character, run.messages[i].character);
        EXPECT_EQ(fromFile[i].text, run.messages[i].text);
    }
}

TEST_F(EngineValidationTest, StyleSheetsAndScriptsGetChecksOfTheirOwn)
{
    EngineRun css;
    // The file name goes along as a third argument; the first test leaves it out.
    ASSERT_GE(css.Run(kValidateCss, Lines(ReadFile(Fixture("faults.css"))), u"faults.css"), 0);
    ExpectMessages(css.messages, {
                                     {kError, 2, 8, u"Property \"colour\" does not exist."},
                                     {kError, 3, 8, u"Declaration \"color blue\" has no colon."},
                                     {kError, 4, 15, u"The string is not closed."},
                                     {kError, 5, 5, u"\"{\" is not closed."},
                                 });
    css.ExpectCountsMatchMessages();

    EngineRun script;
    // The stricter advice is switched on in the configuration before the run; the "===" warning
    // below depends on it.
    script.engine_.ZOVSetFlag(script.configuration, kJsLint, 1, 1);
    ASSERT_GE(script.Run(kValidateJavaScript, Lines(ReadFile(Fixture("faults.js"))), u"faults.js"), 0);
    // The parser stops at the first error; the stricter advice covers the whole script.
    ExpectMessages(script.messages, {
                                        {kWarning, 3, 9, u"Use \"===\" instead of \"==\"."},
                                        {kError, 3, 29, u"The array literal is not closed: a \"]\" is missing."},
                                    });
    // ExpectMessages would let further findings pass, so the exact count shows that nothing
    // follows the first syntax error.
    EXPECT_EQ(script.messages.size(), 2u);

    // Inside an HTML document, as its switches say.
    EngineRun page;
    // Findings in embedded code are placed in the page, not in the piece of code. "colr" is at
    // unit 5 of the style text, and the 7 units of "<style>" before it make that column 12. In the
    // last line "<script>" takes 8 units and the stray ";" is the 12th of the script, which gives
    // 20.
    const std::vector<std::u16string> lines = {
        u"<!DOCTYPE html><html><head><title>t</title>",
        u"<style>p { colr: red; }</style></head>",
        u"<body><p style=\"font-wieght: bold\">x</p>",
        u"<script>if (a) { f(; }</script></body></html>"};
    ASSERT_GE(page.Run(kValidateHtml, lines), 0);
    ExpectMessages(page.messages, {
                                      {kError, 2, 12, u"Property \"colr\" does not exist."},
                                      {kError, 3, 17, u"Property \"font-wieght\" does not exist."},
                                      {kError, 4, 20, u"Syntax error: expected expression, got ';'."},
                                  });
    // The same lines run again with both switches off. The CSS switch has to silence the style
    // element and the style attribute alike.
    page.engine_.ZOVSetFlag(page.configuration, kCssChecks, 1, 0);
    page.engine_.ZOVSetFlag(page.configuration, kJavaScriptLint, 0x10000, 0);
    ASSERT_GE(page.Run(kValidateHtml, lines), 0);
    // No errors at all shows that the three above came from these two checks, and that the
    // messages of the earlier run are gone.
    EXPECT_EQ(page.Count(kError), 0);
}

TEST_F(EngineValidationTest, XhtmlDocumentsFollowTheStricterRules)
{
    const std::vector<std::u16string> lines = {
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
        u"<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><title>x</title></head>",
        u"<body><P>one<br>two</P>", u"<p><input type=checkbox checked /></p>", u"<ul><li>a</ul></body></html>"};
    // Saved as .html, browsers read the page as HTML, and so does the check: only its doctype is wrong.
    EngineRun asHtml;
    // The same lines are checked twice and only the name differs: the .html ending outweighs the
    // XHTML doctype.
    ASSERT_GE(asHtml.Run(kValidateHtml, lines, u"test.html"), 0);
    for (const Message& message : asHtml.messages) {
        if (message.type == kError) {
            EXPECT_EQ(message.line, 1) << QString::fromStdU16String(message.text).toStdString();
        }
    }

    // Not yet saved, its doctype makes it XHTML.
    EngineRun run;
    // An empty name stands for a page not yet saved, which leaves the doctype to decide.
    ASSERT_GE(run.Run(kValidateHtml, lines, u""), 0);
    // The column depends on the fault: the name itself for "P" (8), the "<" for "br" (13), the
    // value for "type" (16), the attribute for "checked" (25), and the start tag of the "li" left
    // open (5).
    ExpectMessages(run.messages, {
                                     {kError, 3, 8, u"lower case in XHTML: \"P\""},
                                     {kError, 3, 13, u"\"br\" must end with \"/>\""},
                                     {kError, 4, 16, u"\"type\" must be quoted"},
                                     {kError, 4, 25, u"\"checked\" has no value"},
                                     {kError, 5, 5, u"end tag of \"li\" is missing"},
                                 });
    run.ExpectCountsMatchMessages();
}

TEST_F(EngineValidationTest, PhpBlocksAreFlaggedOrChecked)
{
    EngineRun run;
    const std::vector<std::u16string> lines = {u"<p><?php if ($a) { echo 'x'; ?></p>"};
    ASSERT_GE(run.Run(kValidateHtml, lines), 0);
    // A mask asks for one flag and gives 1 or 0; the next line asks with 0 and gets the whole
    // value, which shows that no other flag is set.
    EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kResultFlags, kResultHasPhp), 1);
    EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kResultFlags, 0), int(kResultHasPhp));

    // With the PHP checks on, the block is checked instead of flagged, so the flag disappears and
    // a finding takes its place.
    run.engine_.ZOVSetFlag(run.configuration, kPhpChecks, 1, 1);
    ASSERT_GE(run.Run(kValidateHtml, lines), 0);
    EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kResultFlags, 0), 0);
    // Column 18 is the opening brace that has no partner, not the end of the block where it is
    // missed.
    ExpectMessages(run.messages, {{kError, 1, 18, u"\"{\" is not closed."}});
}

namespace {

// One run of a tool. An empty output means that the tool reports no change, so a case cannot
// express a result that is truly empty.
struct ToolCase {
    int tool;
    std::vector<std::u16string> input;
    std::vector<std::u16string> output; // empty: unchanged
    // Compared only for kToolQuoteAttributes; the other cases leave it at 0.
    int changed = 0;                    // 15016
};

} // namespace

TEST_F(EngineValidationTest, APageBeingTypedInsideAScriptIsCheckedByEveryMarkupJob)
{
    // The last character opens a tag inside raw text: the worker once gave up on it.
    for (const int job : {kValidateHtml, kValidateSpecial, kToolLowercaseTags, kToolUppercaseTags, kToolRemoveTags,
                          kToolQuoteAttributes, kToolTidy})
        for (const char16_t* line : {u"<p>x</p><script>if (a <", u"<title>t </", u"<style>p{}<"}) {
            // A new run for each pair keeps one failure from affecting the next.
            EngineRun run;
            EXPECT_GE(run.Run(job, {line}), 0) << job << " " << QString::fromUtf16(line).toStdString();
            EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kToolFailure, kToolFailed), 0) << job;
        }
}

TEST_F(EngineValidationTest, ToolsRewriteTheTextLineForLine)
{
    // Tags and attribute names change case, while attribute values, script text, comments and the
    // capital B of viewBox stay. Removing tags drops the content of a script too. The quoting case
    // counts 3 changes: width, align and title; href already has quotes. The title value contains
    // double quotes, so it gets single ones.
    const std::vector<ToolCase> cases = {
        {kToolLowercaseTags,
         {u"<P CLASS=\"A\">Text <B>Bold</B>", u"<SCRIPT>X = \"<B>\";</SCRIPT><svg viewBox=\"0 0 1 1\"></svg>"},
         {u"<p class=\"A\">Text <b>Bold</b>", u"<script>X = \"<B>\";</script><svg viewBox=\"0 0 1 1\"></svg>"}},
        {kToolUppercaseTags, {u"<p>text</p>", u"<!-- <b> -->"}, {u"<P>text</P>", u"<!-- <b> -->"}},
        {kToolUppercaseTags, {u"plain text"}, {}},
        {kToolRemoveTags, {u"<p>One <b>two</b></p>", u"<script>x()</script>three"}, {u"One two", u"three"}},
        {kToolQuoteAttributes, {u"<td width=10 align=left>", u"<a title=say\"hi\" href=\"ok\">"},
         {u"<td width=\"10\" align=\"left\">", u"<a title='say\"hi\"' href=\"ok\">"}, 3},
        {kToolQuoteAttributes, {u"<td width=\"10\">"}, {}, 0},
        {kToolTemplate, {u"<p>Written %DATE%</p>"}, {u"<p>Written Friday, January 2, 1970</p>"}},
    };
    for (const ToolCase& test : cases) {
        EngineRun run;
        // The format is quoted as a whole and so is literal text, which makes %DATE% give the same
        // words on any day.
        run.engine_.ZOVSetStringW(run.configuration, kDateFormat, u"'Friday, January 2, 1970'");
        ASSERT_GE(run.Run(test.tool, test.input), 0) << test.tool;
        const bool unchanged = test.output.empty();
        // The flag has to agree with the case in both directions: set when nothing changed, clear
        // when there is new text.
        EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kToolOutcome, kOutcomeUnchanged), unchanged ? 1 : 0) << test.tool;
        EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kToolOutcome, kOutcomeNotReplaced), 0);
        EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kToolFailure, kToolFailed), 0);
        if (unchanged) {
            // An unchanged text has no output at all, and the count says so with -1 rather than 0.
            // Check the outcome before reading lines.
            EXPECT_EQ(run.engine_.ZOVGetIntegerEZ(run.result, kOutputLineCount), -1);
        } else {
            EXPECT_EQ(ReadOutput(run.engine_, run.result), test.output) << test.tool;
        }
        if (test.tool == kToolQuoteAttributes) {
            EXPECT_EQ(run.engine_.ZOVGetInteger2EZ(run.result, kChangedCount, 0), test.changed);
        }
    }
}

TEST_F(EngineValidationTest, CleanUpToolsAskAndRepairOrRefuse)
{
    const std::vector<std::u16string> page = {u"<!DOCTYPE html><html><head><title>t</title></head>",
                                              u"<body><p>one<p>two</body></html>"};
    EngineRun run;
    ASSERT_GE(run.Run(kToolTidy, page), 0);
    const std::vector<std::u16string> output = ReadOutput(run.engine_, run.result);
    // Guards the call of back() below, which is undefined on an empty vector.
    ASSERT_FALSE(output.empty());
    // The page leaves both paragraphs open. Tidy adds the end tag and puts the first one on an
    // indented line of its own.
    EXPECT_NE(std::find(output.begin(), output.end(), u"  <p>one</p>"), output.end());
    EXPECT_FALSE(output.back().empty()) << "no empty line added at the end";

    // SetUp has already named this file as the dialog script. The rule picks the dialog by its
    // caption and answers 2, which ends the run as cancelled.
    WriteFile(root_ / "script.txt", "caption~HTML Tidy Options => 2\n");
    EXPECT_EQ(run.Run(kToolTidyWithDialog, page), kCancelled);

    // The run itself succeeds although the tool refuses the unknown element, so the return value
    // is not enough: a caller also has to look at the failure flag.
    ASSERT_GE(run.Run(kToolTidy, {u"<p>open <blinker>x</blinker>"}), 0);
    EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kToolFailure, kToolFailed), 1);
    EXPECT_EQ(run.engine_.ZOVGetFlag(run.result, kToolOutcome, kOutcomeNotReplaced), 1)
        << "a failed tool never replaces the text";
}

TEST_F(EngineValidationTest, ToolsOnAFileWriteItBackInItsOwnEncoding)
{
    const std::filesystem::path file = root_ / "page.html";
    // E9 is é in windows-1252 but is not valid UTF-8 in front of "<". The hex escape ends at "<",
    // as that is no hex digit.
    WriteFile(file, "<P>caf\xE9</P>\r\n<B>x</B>\r\n"); // windows-1252, CR LF
    EngineRun run;
    int job = run.Job(kToolLowercaseTags);
    for (unsigned mask : {16u, 2048u, 2u})
        run.engine_.ZOVSetFlag(job, kJobFlags, mask, 1);
    // Tells the job how to decode the bytes of the file.
    run.engine_.ZOVSetInteger(job, kCodePage, 1252);
    run.engine_.ZOVSetStringW(job, kInputName, U(QString::fromStdString(file.string())).c_str());
    ASSERT_GE(run.engine_.ZOVRunJob(nullptr, run.configuration, job, 0), 0);
    // The comparison is byte for byte: only the case of the tags differs, while the single byte E9
    // and both CR LF breaks are kept.
    EXPECT_EQ(ReadFile(file), "<p>caf\xE9</p>\r\n<b>x</b>\r\n");

    job = run.Job(kToolConvertTextFile);
    for (unsigned mask : {16u, 2048u, 2u})
        run.engine_.ZOVSetFlag(job, kJobFlags, mask, 1);
    run.engine_.ZOVSetStringW(job, kInputName, U(QString::fromStdString(file.string())).c_str());
    const int result = run.engine_.ZOVRunJob(nullptr, run.configuration, job, 0);
    ASSERT_GE(result, 0);
    // Conversion changes the line breaks to LF and leaves the encoding as it was.
    EXPECT_EQ(ReadFile(file), "<p>caf\xE9</p>\n<b>x</b>\n");
    // The file ends with a line break, so the output has a third, empty line.
    EXPECT_EQ(ReadOutput(run.engine_, result), (std::vector<std::u16string>{u"<p>caf\u00e9</p>", u"<b>x</b>", u""}));

    // The same job is used again with only its input name changed. A file that cannot be found
    // gives a code of its own.
    run.engine_.ZOVSetStringW(job, kInputName, u"/no/such/file.html");
    EXPECT_EQ(run.engine_.ZOVRunJob(nullptr, run.configuration, job, 0), kNoInput);
}

namespace {

// A stand-in for the editor's spell checker: words are runs of letters, and
// only the words of a small list are right.
struct SpellCheckerDouble {
    std::u16string text;
    size_t position = 0;
    // Kept as a member because request 32 returns a pointer into it, which has to outlive the
    // call.
    std::u16string word;
    // Every request in order of arrival, including those that get no real answer.
    std::vector<int> requests;

    // The callback is a plain function without a context argument, so its state has to live in one
    // shared object.
    static SpellCheckerDouble& Instance()
    {
        static SpellCheckerDouble instance;
        return instance;
    }

    // What the text means and what is returned depend on the request: 8 hands over the text to
    // check, 32 returns a pointer to the next word, and 1 asks whether the given word is right.
    static intptr_t Callback(const char16_t* text, int request)
    {
        SpellCheckerDouble& self = Instance();
        self.requests.push_back(request);
        switch (request) {
        case 8:
            self.text = text;
            self.position = 0;
            return 1;
        // Skips to the next letter and takes the run of letters from there. At the end of the text
        // the word is empty, and the pointer leads to an empty string, not null. It holds until
        // the next request 32.
        case 32: {
            // Looks at one UTF-16 unit at a time. The two halves of an emoji are not letters, so
            // they separate words as a space or tab does.
            const auto isLetter = [](char16_t c) { return QChar(c).isLetter(); };
            while (self.position < self.text.size() && !isLetter(self.text[self.position]))
                ++self.position;
            const size_t start = self.position;
            while (self.position < self.text.size() && isLetter(self.text[self.position]))
                ++self.position;
            self.word = self.text.substr(start, self.position - start);
            return reinterpret_cast<intptr_t>(self.word.c_str());
        }
        case 1: {
            // The comparison heeds case: "The" is known and "the" is not, which the test below
            // relies on.
            static const std::set<std::u16string> known = {u"The", u"cat", u"sat", u"on", u"mat", u"Title"};
            return known.contains(text) ? 1 : 0;
        }
        // Request 4 also ends here; 0 leaves the word reported as a mistake.
        default:
            return 0;
        }
    }
};

} // namespace

TEST_F(EngineValidationTest, TheSpellCheckCallbackJudgesTheWordsOfTheText)
{
    EngineRun run;
    ASSERT_GE(run.Run(kValidateHtml, {u"<title>Title</title>", u"<p>The 😀 cat sat on\tthe matt.</p>",
                                      u"<script>notaword()</script><p>cat</p>"}),
              0);
    EXPECT_EQ(Find(run.messages, u"spelling"), nullptr) << "no callback, no spelling check";

    ASSERT_EQ(run.engine_.ZOVSetPointer(kSpellCheckCallback, reinterpret_cast<void*>(&SpellCheckerDouble::Callback)),
              0);
    ASSERT_GE(run.Run(kValidateHtml, {u"<title>Title</title>", u"<p>The 😀 cat sat on\tthe matt.</p>",
                                      u"<script>notaword()</script><p>cat</p>"}),
              0);
    // The emoji counts as two units and the tab as one: "The" starts at 4, the emoji at 8, "cat"
    // at 11, the tab is 21, "the" starts at 22 and "matt" at 26.
    ExpectMessages(run.messages, {{kComment, 2, 22, u"Possible spelling mistake: \"the\"."},
                                  {kComment, 2, 26, u"Possible spelling mistake: \"matt\"."}});
    EXPECT_EQ(Find(run.messages, u"notaword"), nullptr) << "scripts are not text";
    // Find gives the first match, which is "the" with its 3 letters.
    EXPECT_EQ(Find(run.messages, u"spelling")->span, 3);
    run.ExpectCountsMatchMessages();
    const std::vector<int>& requests = SpellCheckerDouble::Instance().requests;
    EXPECT_NE(std::find(requests.begin(), requests.end(), 8), requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), 4), requests.end()) << "unknown words are offered to the ignore rules";

    // The callback is still set, so this shows that the configuration switch alone turns the check
    // off.
    run.engine_.ZOVSetFlag(run.configuration, kSpellChecking, 1, 0);
    ASSERT_GE(run.Run(kValidateHtml, {u"<p>matt</p>"}), 0);
    EXPECT_EQ(Find(run.messages, u"spelling"), nullptr);
    run.engine_.ZOVSetPointer(kSpellCheckCallback, nullptr);
}

TEST_F(EngineValidationTest, ASpellCheckCallbackThatThrowsFailsTheRunAndNoMore)
{
    EngineRun run;
    // Counted before the run, so that a result handle left behind by the failure would show.
    const int results = run.engine_.ZOVGetNumberOfHandles(kResultHandle);
    // The lambda captures nothing, so the unary plus below can turn it into the plain function
    // pointer that the cast needs.
    const auto throwing = [](const char16_t*, int) -> intptr_t { throw std::bad_alloc(); };
    ASSERT_EQ(run.engine_.ZOVSetPointer(kSpellCheckCallback, reinterpret_cast<void*>(+throwing)), 0);
    EXPECT_EQ(run.Run(kValidateHtml, {u"<p>matt</p>"}), -1);
    EXPECT_EQ(run.engine_.ZOVGetNumberOfHandles(kResultHandle), results);

    run.engine_.ZOVSetPointer(kSpellCheckCallback, nullptr);
    EXPECT_GE(run.Run(kValidateHtml, {u"<p>matt</p>"}), 0) << "the next run works again";
}

TEST_F(EngineValidationTest, TheLogRecordsEachRunWhileLoggingIsOn)
{
    EngineRun run;
    const std::filesystem::path log = root_ / "logs" / "validation.log";
    // Naming a log file does not start logging; that takes the flag set further down, and until
    // then no file may appear.
    run.engine_.ZOVSetStringW(run.configuration, kLogFilePath, U(QString::fromStdString(log.string())).c_str());
    ASSERT_GE(run.Run(kValidateHtml, {u"<p>not logged</p>"}), 0);
    EXPECT_FALSE(std::filesystem::exists(log));

    run.engine_.ZOVSetFlag(run.configuration, kLogging, 8, 1);
    ASSERT_GE(run.Run(kValidateHtml, Lines(ReadFile(Fixture("faults.html"))), u"faults.html"), 0);
    // Makes the worker process crash in the next run. EXPECT is used there so that the variable is
    // removed even if the check fails.
    setenv("ZOV_ENGINE_WORKER_FAULT", "crash", 1);
    EXPECT_EQ(run.Run(kValidateHtml, {u"<p>x</p>"}, u"crash.html"), kWorkerCrashed);
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    const std::string text = ReadFile(log);
    // The search begins at the tab before the file name, so whatever precedes it in the line is
    // left open. The counts also show the singular after 1 and the plural after 0.
    EXPECT_NE(text.find("\tfaults.html\tHTML validation\t8 errors, 1 warning, 0 messages, 1 comment\n"),
              std::string::npos)
        << text;
    // A run that fails is logged too, with the reason in place of the counts.
    EXPECT_NE(text.find("\tcrash.html\tHTML validation\tfailed: the checking process ended abnormally\n"),
              std::string::npos)
        << text;
}
