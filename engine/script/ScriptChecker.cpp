/*
 * Checks one piece of script and hands each finding to the message collector at its byte offset in
 * the document. JavaScript goes to the parser module first, and the helpers that work on lines and
 * tokens turn the parser's line and column into the byte the user should look at. Scan is a
 * lighter reader that walks the text once with a stack of open brackets. It runs for PHP, for
 * JavaScript the parser gave no verdict on, and for the stricter advice, where it keeps its
 * structural errors to itself if the parser has already judged the code.
 */
#include "engine/script/ScriptChecker.h"

#include "engine/html/PhpMask.h"
#include "engine/script/ScriptSyntaxLoader.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zovengine::kError;
using zovengine::kWarning;

bool IsScriptSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsWordChar(char c)
{
    // Every byte of a multi-byte UTF-8 character counts as part of a word, so a name with accented
    // letters stays one word. The cast matters because plain char may be signed.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           uint8_t(c) >= 0x80;
}

// Words after which a "/" starts a regular expression rather than a division.
bool WordPrecedesExpression(std::string_view word)
{
    for (std::string_view keyword : {"return", "typeof", "case", "do", "else", "in", "of", "new", "delete", "void",
                                     "throw", "yield", "await", "instanceof"}) {
        if (word == keyword)
            return true;
    }
    return false;
}

// An open bracket, or '$' for the "${" of a template literal.
struct Opener {
    char bracket;
    size_t offset;
};

char ClosingOf(char opener)
{
    switch (opener) {
    case '(': return ')';
    case '[': return ']';
    default: return '}'; // '{' and '$'
    }
}

// How far down the stack a closing bracket may find its opener before it
// counts as stray.
constexpr size_t kRecoveryDepth = 8;

// Reads the code left to right. Run dispatches on the character at pos_, and the Skip methods take
// an offset and return where reading goes on, which may be past the end after a trailing
// backslash, so Run tests pos_ before each read. The code is only viewed and must outlive the
// scan.
class Scan {
public:
    // `structure`: report unbalanced and unclosed constructs, not only the stricter advice.
    Scan(std::string_view code, size_t base, MessageCollector& messages, uint32_t source, bool php, bool strict,
         bool structure)
        : code_(code), base_(base), messages_(messages), source_(source), php_(php), strict_(strict),
          structure_(structure)
    {
    }

    void Run();

private:
    void Report(size_t offset, size_t length, int32_t type, std::string text)
    {
        // Without structure_ the parser has already reported the syntax error or found none, so a
        // second error from here would be a duplicate or a contradiction. Warnings still pass.
        if (type == kError && !structure_)
            return;
        messages_.AddAt(base_ + offset, length, type, source_, text);
    }
    void Close(char closing);
    size_t SkipString(size_t i);
    size_t SkipTemplate(size_t i); // from just after "`" or the "}" of "${...}"
    size_t SkipRegex(size_t i);
    size_t SkipHeredoc(size_t i);

    std::string_view code_;
    size_t base_;
    MessageCollector& messages_;
    uint32_t source_;
    bool php_;
    bool strict_;
    bool structure_;
    // The innermost opener is at the back.
    std::vector<Opener> open_;
    size_t pos_ = 0;
    // Decides whether "/" begins a regular expression or divides. It starts true because code may
    // open with a regular expression.
    bool expressionMayStart_ = true;
};

// Matches a closing bracket with the nearest opener of its kind. For "{ ( }" the "}" skips "(" at
// depth 0 and finds "{" at depth 1, so "(" is reported as not closed and both are popped. If no
// opener within reach fits, the closing bracket itself is reported and the stack stays as it was,
// so one stray bracket does not discard the openers around it.
void Scan::Close(char closing)
{
    for (size_t depth = 0; depth < open_.size() && depth < kRecoveryDepth; ++depth) {
        const Opener& candidate = open_[open_.size() - 1 - depth];
        if (ClosingOf(candidate.bracket) != closing)
            continue;
        for (size_t k = 0; k < depth; ++k) {
            // This reference points into the stack, so the report has to come before the pop.
            const Opener& lost = open_.back();
            Report(lost.offset, 1, kError, std::string("\"") + lost.bracket + "\" is not closed.");
            open_.pop_back();
        }
        open_.pop_back();
        return;
    }
    Report(pos_, 1, kError, std::string("Unexpected \"") + closing + "\".");
}

size_t Scan::SkipString(size_t i)
{
    const char quote = code_[i];
    size_t j = i + 1;
    while (j < code_.size() && code_[j] != quote) {
        // Together with the step below, this passes over the backslash and the character after it,
        // so an escaped quote does not end the string and an escaped line break does not cut it
        // short.
        if (code_[j] == '\\')
            ++j;
        else if (code_[j] == '\n' && !php_)
            break;
        ++j;
    }
    // In JavaScript the returned offset is that of the line break, so scanning resumes on the next
    // line and one missing quote does not swallow the rest. PHP strings may span lines and run on
    // to the end of the code.
    if (j >= code_.size() || code_[j] != quote) {
        Report(i, 1, kError, "The string is not closed.");
        return j;
    }
    return j + 1;
}

size_t Scan::SkipTemplate(size_t i)
{
    const size_t start = i;
    for (size_t j = i; j < code_.size(); ++j) {
        if (code_[j] == '\\') {
            ++j;
        } else if (code_[j] == '`') {
            return j + 1;
        } else if (code_[j] == '$' && j + 1 < code_.size() && code_[j + 1] == '{') {
            // The substitution holds ordinary code, so control goes back to Run with a '$' on the
            // stack. The "}" that meets this '$' on top brings Run back here for the rest of the
            // literal.
            open_.push_back({'$', j});
            return j + 2;
        }
    }
    Report(start == 0 ? 0 : start - 1, 1, kError, "The template literal is not closed.");
    return code_.size();
}

size_t Scan::SkipRegex(size_t i)
{
    // Inside a character class "/" is literal: in /[/]/ only the last slash ends the expression.
    bool inClass = false;
    for (size_t j = i + 1; j < code_.size(); ++j) {
        const char c = code_[j];
        if (c == '\\') {
            ++j;
        } else if (c == '\n') {
            break;
        } else if (c == '[') {
            inClass = true;
        } else if (c == ']') {
            inClass = false;
        } else if (c == '/' && !inClass) {
            ++j;
            // Takes the flags along, such as "gi", so that they are not read as a separate word.
            while (j < code_.size() && IsWordChar(code_[j]))
                ++j;
            return j;
        }
    }
    Report(i, 1, kError, "The regular expression is not closed.");
    const size_t lineEnd = code_.find('\n', i);
    return lineEnd == std::string_view::npos ? code_.size() : lineEnd;
}

size_t Scan::SkipHeredoc(size_t i)
{
    const PhpMask::Heredoc heredoc = PhpMask::ReadHeredoc(code_, i);
    // With no name there is no heredoc to skip, so only the "<<<" is passed over.
    if (heredoc.name.empty())
        return i + 3;
    if (!heredoc.closed)
        Report(i, 3, kError, "The heredoc \"" + std::string(heredoc.name) + "\" is not closed.");
    return heredoc.end;
}

// The order of the tests matters: comments come before regular expressions, so "//" is never taken
// for an empty one, and strings, templates and heredocs are skipped whole before brackets are
// counted, so brackets in their text do not reach the stack.
void Scan::Run()
{
    while (pos_ < code_.size()) {
        const char c = code_[pos_];
        const char next = pos_ + 1 < code_.size() ? code_[pos_ + 1] : '\0';
        if (IsScriptSpace(c)) {
            ++pos_;
            continue;
        }
        if ((c == '/' && next == '/') || (php_ && c == '#')) {
            const size_t lineEnd = code_.find('\n', pos_);
            pos_ = lineEnd == std::string_view::npos ? code_.size() : lineEnd;
            continue;
        }
        if (c == '/' && next == '*') {
            const size_t close = code_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) {
                Report(pos_, 2, kError, "The comment is not closed.");
                // The rest of the code lies in the comment, so openers still on the stack are not
                // reported as well.
                return;
            }
            pos_ = close + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            pos_ = SkipString(pos_);
            expressionMayStart_ = false;
            continue;
        }
        if (c == '`' && !php_) {
            pos_ = SkipTemplate(pos_ + 1);
            expressionMayStart_ = false;
            continue;
        }
        if (php_ && c == '<' && code_.substr(pos_, 3) == "<<<") {
            pos_ = SkipHeredoc(pos_);
            expressionMayStart_ = false;
            continue;
        }
        if (c == '/' && expressionMayStart_ && !php_) {
            pos_ = SkipRegex(pos_);
            expressionMayStart_ = false;
            continue;
        }
        if (IsWordChar(c)) {
            const size_t start = pos_;
            while (pos_ < code_.size() && IsWordChar(code_[pos_]))
                ++pos_;
            // After a name or number "/" divides, as in "a / 2"; after a word such as "return" it
            // starts a regular expression.
            expressionMayStart_ = WordPrecedesExpression(code_.substr(start, pos_ - start));
            continue;
        }
        switch (c) {
        case '(':
        case '[':
        case '{':
            open_.push_back({c, pos_});
            expressionMayStart_ = true;
            ++pos_;
            continue;
        case '}':
            // An object or block inside the substitution pushes its own '{', so in "${ {a: 1} }"
            // the first "}" closes that brace and only the second finds '$' on top.
            if (!open_.empty() && open_.back().bracket == '$') { // back into the template literal
                open_.pop_back();
                pos_ = SkipTemplate(pos_ + 1);
                expressionMayStart_ = false;
                continue;
            }
            [[fallthrough]];
        case ')':
        case ']':
            Close(c);
            // A ")" or "]" usually ends a value, so a following "/" divides; after "}" a new
            // statement may begin.
            expressionMayStart_ = c == '}';
            ++pos_;
            continue;
        default:
            break;
        }
        if (c == '=' || c == '!') {
            const size_t start = pos_;
            // Takes the whole run before comparing, so "===" and "!==" are not mistaken for the
            // loose operators at their start.
            while (pos_ < code_.size() && (code_[pos_] == '=' || code_[pos_] == '!'))
                ++pos_;
            const std::string_view run = code_.substr(start, pos_ - start);
            if (strict_ && (run == "==" || run == "!="))
                Report(start, 2, kWarning,
                       std::string("Use \"") + (run == "==" ? "===" : "!==") + "\" instead of \"" + std::string(run) + "\".");
            expressionMayStart_ = true;
            continue;
        }
        expressionMayStart_ = true; // an operator or other punctuation
        ++pos_;
    }
    // What is left was never closed. Going from the bottom of the stack reports it in the order it
    // was opened.
    for (const Opener& opener : open_) {
        if (opener.bracket == '$')
            Report(opener.offset, 2, kError, "The \"${\" of a template literal is not closed.");
        else
            Report(opener.offset, 1, kError, std::string("\"") + opener.bracket + "\" is not closed.");
    }
}

// Bytes of the UTF-8 sequence a lead byte starts.
size_t SequenceLength(uint8_t lead)
{
    // A continuation byte (0x80 to 0xBF) counts as one, so a walk over malformed text still moves
    // forward.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Bytes of the line terminator at `offset` as the parser counts lines (LF,
// CR, CR LF, U+2028, U+2029), or 0.
size_t TerminatorLength(std::string_view code, size_t offset)
{
    // The offset must lie inside the code, since the byte is read without a check; the callers
    // test that first.
    if (code[offset] == '\n')
        return 1;
    if (code[offset] == '\r')
        return offset + 1 < code.size() && code[offset + 1] == '\n' ? 2 : 1;
    if (code.substr(offset, 3) == "\xE2\x80\xA8" || code.substr(offset, 3) == "\xE2\x80\xA9")
        return 3;
    return 0;
}

// The byte offset of the parser's position: a 1-based line and a 0-based
// code point column, clamped to the line's and the code's end.
size_t OffsetOfPosition(std::string_view code, uint32_t line, uint32_t column)
{
    size_t offset = 0;
    for (uint32_t current = 1; current < line && offset < code.size();) {
        const size_t terminator = TerminatorLength(code, offset);
        offset += terminator ? terminator : 1;
        current += terminator ? 1 : 0;
    }
    for (uint32_t step = 0; step < column && offset < code.size() && TerminatorLength(code, offset) == 0; ++step)
        offset += SequenceLength(uint8_t(code[offset]));
    // A sequence cut off at the end can carry the offset past it. The helpers that follow rely on
    // the clamp, because substr throws for a start beyond the size.
    return std::min(offset, code.size());
}

// The parser finds an unclosed comment at the end of the code; the user
// needs its start, which lies after the last comment end.
size_t UnclosedCommentStart(std::string_view code, size_t reported)
{
    const size_t lastEnd = code.rfind("*/");
    const size_t start = code.find("/*", lastEnd == std::string_view::npos ? 0 : lastEnd + 2);
    return start == std::string_view::npos ? reported : start;
}

// The first token of the lines after the one holding `offset`.
size_t NextLineToken(std::string_view code, size_t offset)
{
    // Leaves the current line first, then passes over blank lines and indentation. If nothing
    // follows, the result is the code's size.
    while (offset < code.size() && TerminatorLength(code, offset) == 0)
        ++offset;
    while (offset < code.size()) {
        const size_t terminator = TerminatorLength(code, offset);
        if (terminator == 0 && !IsScriptSpace(code[offset]))
            break;
        offset += terminator ? terminator : 1;
    }
    return offset;
}

// The start of the first token at or after `offset`: spaces, line breaks
// and comments skipped.
size_t FollowingToken(std::string_view code, size_t offset)
{
    while (offset < code.size()) {
        if (IsScriptSpace(code[offset]) || TerminatorLength(code, offset) != 0) {
            // A terminator may take 1, 2 or 3 bytes; a plain space has terminator length 0 and is
            // raised to 1 so that the loop advances.
            offset += std::max<size_t>(TerminatorLength(code, offset), 1);
        } else if (code.substr(offset, 2) == "//") {
            while (offset < code.size() && TerminatorLength(code, offset) == 0)
                ++offset;
        } else if (code.substr(offset, 2) == "/*") {
            const size_t end = code.find("*/", offset + 2);
            // An unclosed comment has no token after it, so its own start is the answer.
            if (end == std::string_view::npos)
                return offset;
            offset = end + 2;
        } else {
            break;
        }
    }
    return offset;
}

// Where the token the parser names ("..., got '}'") stands. The parser may
// report the token before it, notably for a stray "}", whose line is the one
// the user must see.
size_t OffendingToken(std::string_view code, size_t reported, std::string_view message)
{
    // Takes the last "got '" in the message, and the token is the text up to the next quote. A
    // message that names no token leaves the reported position alone.
    const size_t quote = message.rfind("got '");
    const size_t close = quote == std::string_view::npos ? quote : message.find('\'', quote + 5);
    if (close == std::string_view::npos || close == quote + 5)
        return reported;
    const std::string_view token = message.substr(quote + 5, close - quote - 5);
    // Steps over the token at the reported place, a whole word or else a single byte, to reach the
    // one after it. For "foo }" reported at 0 with "got '}'", this goes to 3, then past the space
    // to 4, where "}" matches.
    size_t afterPrevious = reported;
    if (afterPrevious < code.size() && IsWordChar(code[afterPrevious])) {
        while (afterPrevious < code.size() && IsWordChar(code[afterPrevious]))
            ++afterPrevious;
    } else if (afterPrevious < code.size()) {
        ++afterPrevious;
    }
    afterPrevious = FollowingToken(code, afterPrevious);
    const bool atReported = code.substr(FollowingToken(code, reported)).starts_with(token);
    const bool atNext = code.substr(afterPrevious).starts_with(token);
    // When the named token stands at both places the reported one wins, except for "}", where the
    // later one is taken.
    if (atNext && (token == "}" || !atReported))
        return afterPrevious;
    return atReported ? FollowingToken(code, reported) : reported;
}

} // namespace

uint32_t ScriptChecker::Source() const
{
    return language_ == Language::Php ? zovengine::kFromPhp : zovengine::kFromScript;
}

// True means the parser gave a verdict, whether or not it found an error; false makes Check fall
// back on the structural scan.
bool ScriptChecker::Parse(std::string_view code, size_t base)
{
    const ZovCheckScriptSyntaxFunction parse = ScriptSyntaxLoader::Entry();
    if (!parse)
        return false;
    ScriptSyntax::Finding finding;
    const uint32_t goal = language_ == Language::ModuleScript ? ScriptSyntax::kGoalModule : ScriptSyntax::kGoalScript;
    int32_t outcome = parse(code.data(), code.size(), goal, &finding);
    // A script file that imports or exports is a module: read it as one. Where
    // the module fails at the same place, the script's reason says more.
    if (outcome == ScriptSyntax::kSyntaxError && language_ == Language::JavaScript &&
        finding.kind == ScriptSyntax::kKindModuleOnly) {
        ScriptSyntax::Finding asModule;
        outcome = parse(code.data(), code.size(), ScriptSyntax::kGoalModule, &asModule);
        if (outcome != ScriptSyntax::kSyntaxError || asModule.line != finding.line || asModule.column != finding.column)
            finding = asModule;
    }
    if (outcome == ScriptSyntax::kNotChecked) {
        // The warning stands at the start of the code with no length, as it concerns no particular
        // place.
        messages_.AddAt(base, 0, kWarning, Source(), finding.text);
        return false;
    }
    if (outcome == ScriptSyntax::kSyntaxError) {
        size_t offset = OffsetOfPosition(code, finding.line, finding.column);
        if (finding.kind == ScriptSyntax::kKindUnclosedComment)
            offset = UnclosedCommentStart(code, offset);
        else if (finding.kind == ScriptSyntax::kKindAtNextToken)
            offset = NextLineToken(code, offset);
        else if (finding.kind == ScriptSyntax::kKindAtFollowingToken)
            offset = OffendingToken(code, offset, finding.text);
        // Marks one whole character, so the range does not split a UTF-8 sequence, and nothing
        // when the error is at the end of the code.
        const size_t length = offset < code.size() ? SequenceLength(uint8_t(code[offset])) : 0;
        messages_.AddAt(base + offset, length, kError, Source(), finding.text);
    }
    return true;
}

void ScriptChecker::Check(std::string_view code, size_t base)
{
    // PHP never reaches the JavaScript parser, so parsed stays false and the scan reports
    // structure.
    const bool parsed = IsJavaScript() && Parse(code, base);
    const bool strict = strictAdvice_ && IsJavaScript();
    if (parsed && !strict)
        return;
    Scan(code, base, messages_, Source(), language_ == Language::Php, strict, !parsed).Run();
}
