// JavaScript checks through the parser module, linked directly: syntax errors
// at their exact place, script files read as modules when they import, and
// script elements read as their type says.

#include "engine/shared/MessageCollector.h"
#include "engine/script/ScriptChecker.h"
#include "engine/script/ScriptSyntaxLoader.h"
#include "engine/shared/TextPositions.h"
#include "engine/worker/WorkerTask.h"
#include "engine/ZovEngineApi.h"
#include "support/CpuTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zovengine;

namespace {

// Before any check loads it: the module lies in the program folder, not beside the tests.
const bool scriptModuleChosen = (ScriptSyntaxLoader::UseModule(ZOV_SCRIPT_SYNTAX_MODULE), true);

// Holds its own copy of the text, because a WorkerMessage only gives an offset and a length into a
// shared string.
struct FoundMessage {
    int32_t type;
    int line;
    int column;
    std::string text;
};

// Runs the checker directly on the code, without a page or a worker request around it, and returns
// the messages in the order Finish gives them.
std::vector<FoundMessage> CheckScript(const std::string& code, ScriptChecker::Language language,
                                      bool strictAdvice = false)
{
    TextPositions positions(code);
    MessageCollector messages(positions);
    ScriptChecker(messages, language, strictAdvice).Check(code, 0);
    std::string texts;
    std::vector<FoundMessage> found;
    // Finish is evaluated once, before the first pass of the loop, so texts is already filled when
    // the body cuts each message out of it.
    for (const WorkerMessage& message : messages.Finish(texts))
        found.push_back({message.type, message.line, message.character,
                         texts.substr(message.textOffset, message.textLength)});
    return found;
}

std::string ReadScriptFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF pairs as they are on disk, so the checker sees the file's real line
    // ends. A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int CountOfType(const std::vector<FoundMessage>& found, int32_t type)
{
    int count = 0;
    for (const FoundMessage& message : found)
        count += message.type == type ? 1 : 0;
    return count;
}

const std::filesystem::path scriptData = std::filesystem::path(ZOV_TEST_DATA);

} // namespace

TEST(ScriptCheckerTest, EveryFaultyFileGetsOneErrorOnTheLineItsFirstCommentNames)
{
    // Checked first, so that a module that failed to load shows as this one message and not as a
    // failure for some file further down.
    ASSERT_TRUE(scriptModuleChosen && ScriptSyntaxLoader::Entry()) << "the parser module did not load";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scriptData / "script-faults")) {
        const std::string code = ReadScriptFile(entry.path());
        const size_t digits = code.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << entry.path();
        const int expectedLine = std::stoi(code.substr(digits));
        const std::vector<FoundMessage> found = CheckScript(code, ScriptChecker::Language::JavaScript);
        // Exactly one message of any type is allowed, so a second error caused by the first fails
        // the file. The assertion also guards found[0] below.
        ASSERT_EQ(found.size(), 1u) << entry.path();
        EXPECT_EQ(found[0].type, kError) << entry.path();
        EXPECT_EQ(found[0].line, expectedLine) << entry.path() << ": " << found[0].text;
        ++files;
    }
    // Keeps the test from passing on a folder that has lost its files. Adding files needs no
    // change here.
    EXPECT_GE(files, 30);
}

TEST(ScriptCheckerTest, ModernScriptsAndModulesPassAndNothingOfThemRuns)
{
    // CPU time of this thread, not wall time, so a busy machine does not use up the limit.
    const auto start = testsupport::ThreadCpuTime();
    for (const auto& entry : std::filesystem::directory_iterator(scriptData / "script-valid")) {
        const std::vector<FoundMessage> found =
            CheckScript(ReadScriptFile(entry.path()), ScriptChecker::Language::JavaScript);
        EXPECT_TRUE(found.empty()) << entry.path() << ": " << (found.empty() ? "" : found[0].text);
    }
    // One of them loops for ever if it runs.
    EXPECT_LT(testsupport::ThreadCpuTime() - start, std::chrono::seconds(20));
}

TEST(ScriptCheckerTest, ErrorsStandWhereTheParserFoundThem)
{
    struct Case {
        const char* code;
        ScriptChecker::Language language;
        int line;
        int column; // UTF-16, 1-based
        // nullptr leaves the wording open and compares only type, line and column.
        const char* text;
    };
    using Language = ScriptChecker::Language;
    const Case cases[] = {
        // Columns count UTF-16 units: the emoji takes two.
        {"var s = \"\xF0\x9F\x98\x80\xC3\xA9\"; var x = ;", Language::JavaScript, 1, 24, "Syntax error: expected expression, got ';'."},
        // The parser also ends lines at a lone CR and U+2028; the editor only at LF.
        {"a = 1;\r\nb = 2;\rc = (;", Language::JavaScript, 2, 13, nullptr},
        {"a = 1;\xE2\x80\xA8 b = ;", Language::JavaScript, 1, 13, nullptr},
        // The token after the line break, not the line's end.
        {"var f = (a)\n  => a;", Language::ClassicScript, 2, 3, nullptr},
        // The start of an unclosed comment, not the end of the code.
        {"/* closed */ a();\n/* open\nb();\n", Language::JavaScript, 2, 1, "The comment is not closed: a \"*/\" is missing."},
        // What a browser's classic script rejects although a file of CommonJS passes.
        {"x();\nreturn 1;", Language::ClassicScript, 2, 1, nullptr},
        {"import fs from 'fs';", Language::ClassicScript, 1, 1, nullptr},
        {"const u = import.meta.url;", Language::ClassicScript, 1, 18, nullptr},
        // A module is strict and has no HTML comments.
        {"var n = 010;", Language::ModuleScript, 1, 11, nullptr},
        {"<!-- hidden\nx();", Language::ModuleScript, 1, 1, nullptr},
        {"const r = /(/;", Language::ClassicScript, 1, 12, "A group in the regular expression is not closed: a \")\" is missing."},
    };
    for (const Case& test : cases) {
        const std::vector<FoundMessage> found = CheckScript(test.code, test.language);
        ASSERT_EQ(found.size(), 1u) << test.code;
        EXPECT_EQ(found[0].type, kError) << test.code;
        EXPECT_EQ(found[0].line, test.line) << test.code << ": " << found[0].text;
        EXPECT_EQ(found[0].column, test.column) << test.code << ": " << found[0].text;
        if (test.text) {
            EXPECT_EQ(found[0].text, test.text);
        }
    }
    // The first module uses import, import.meta and a top-level await, which the classic cases
    // above refuse in part. The second has no import, only an export, and must still pass when
    // read as JavaScript.
    for (const char* module : {"import fs from 'fs';\nexport const here = import.meta.url;\nawait fs.promises.stat(here);",
                               "export default class { static #count = 0n; }"}) {
        EXPECT_TRUE(CheckScript(module, Language::ModuleScript).empty()) << module;
        EXPECT_TRUE(CheckScript(module, Language::JavaScript).empty()) << "a script file that imports is a module";
    }
    // In a classic script "<!--" and a "-->" at the start of a line each begin a one-line comment,
    // so only "x();" is code. The same opening is an error in the module case above.
    EXPECT_TRUE(CheckScript("<!-- hidden\nx();\n-->", Language::ClassicScript).empty());
}

TEST(ScriptCheckerTest, StricterAdviceStaysBesideTheParser)
{
    // The first line holds one "==" and one "!=", the two warnings expected; the second has a ")"
    // too many. The advice must survive although the code does not parse.
    const std::vector<FoundMessage> found =
        CheckScript("if (a == 1 && b != [1, 2][0]) {}\nf(1));", ScriptChecker::Language::JavaScript, true);
    EXPECT_EQ(CountOfType(found, kWarning), 2);
    ASSERT_EQ(CountOfType(found, kError), 1) << "the parser's error, not the scan's as well";
    EXPECT_EQ(found.back().line, 2);
}

TEST(ScriptCheckerTest, DeeplyNestedOrHugeCodeEndsInAMessageNotACrash)
{
    const std::string nested = "x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";";
    const std::vector<FoundMessage> found = CheckScript(nested, ScriptChecker::Language::ClassicScript);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].line, 1);

    std::string large;
    for (int i = 0; i < 100000; ++i)
        large += "function f" + std::to_string(i) + "(a, b) { return a ?? b?.c; }\n";
    large += "let broken = ;\n";
    const auto start = testsupport::ThreadCpuTime();
    const std::vector<FoundMessage> last = CheckScript(large, ScriptChecker::Language::ClassicScript);
    EXPECT_LT(testsupport::ThreadCpuTime() - start, std::chrono::seconds(10));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].line, 100001);
}

TEST(ScriptCheckerTest, ScriptElementsAreParsedAsTheirTypeSays)
{
    const std::string page = "<!DOCTYPE html><html><head><title>t</title>\n"
                             "<script type=\"module\">import x from './x.js';\nexport const y = x;</script>\n"
                             "<script>import x from './x.js';</script>\n"
                             "<script type=\"application/ld+json\">{\"a\": 1,}</script>\n"
                             "<script>\n  let a = 1;\n  let a = 2;\n</script>\n"
                             "</head><body></body></html>\n";
    WorkerRequest request;
    request.kind = kValidateHtml;
    request.switches = kCheckJavaScript;
    request.text = page;
    // Goes through the whole HTML validation, since it is the page's type attributes that choose
    // how each script is read.
    const WorkerResponse response = WorkerTask::Run(request);
    std::vector<FoundMessage> found;
    for (const WorkerMessage& message : response.messages) {
        // Messages about the markup itself are left out, so only script findings are counted
        // below.
        if (message.flags == kFromScript)
            found.push_back({message.type, message.line, message.character, std::string(response.Text(message))});
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ((std::vector<int>{found[0].line, found[0].column}), (std::vector<int>{4, 9}));
    EXPECT_EQ((std::vector<int>{found[1].line, found[1].column}), (std::vector<int>{8, 7}));
}
