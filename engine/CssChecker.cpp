/*
 * Reads CSS once from left to right, without building a tree, and reports unclosed comments,
 * strings and brackets, unexpected closing brackets, declarations without a colon and unknown
 * property names. Style sheets and bare declaration lists share the same pass and differ only in
 * how text outside brackets is taken. A stack of open brackets, together with the declaration
 * being read, decides what a colon or semicolon means. Property values and selectors are not
 * checked for meaning.
 */
#include "engine/CssChecker.h"

#include "engine/EngineVocabulary.h"
#include "engine/MarkupScanner.h"
#include "engine/ZovEngineApi.h"

#include <string>
#include <vector>

namespace {

using zovengine::kError;
using zovengine::kFromCss;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameChar(char c)
{
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so a name with such letters stays
    // whole.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           uint8_t(c) >= 0x80;
}

struct Opener {
    char bracket;
    size_t offset;
    bool declarations; // a "{" whose content is declarations, not rules
};

char ClosingOf(char opener)
{
    return opener == '{' ? '}' : opener == '[' ? ']' : ')';
}

// Blocks of these at-rules hold rules, not declarations.
bool HoldsRules(std::string_view prelude)
{
    // The name is compared as a prefix, ignoring case: "@MEDIA print" matches by its first six
    // characters. Ordinary selectors and at-rules not listed, such as "@font-face", give false, so
    // their blocks are read as declarations.
    size_t start = 0;
    while (start < prelude.size() && IsSpace(prelude[start]))
        ++start;
    prelude.remove_prefix(start);
    if (!prelude.starts_with('@'))
        return false;
    for (std::string_view rule : {"@media", "@supports", "@document", "@layer", "@container", "@keyframes",
                                  "@-webkit-keyframes", "@-moz-keyframes", "@scope", "@starting-style"}) {
        if (MarkupScanner::EqualsNoCase(prelude.substr(0, rule.size()), rule))
            return true;
    }
    return false;
}

// One declaration being read: where it began and where its colon is.
struct Declaration {
    // npos means that no declaration has begun, or that its colon has not been met.
    size_t begin = std::string_view::npos;
    size_t colon = std::string_view::npos;
    void Reset() { begin = colon = std::string_view::npos; }
};

} // namespace

void CssChecker::CheckStyleSheet(std::string_view css, size_t base)
{
    Check(css, base, false);
}

void CssChecker::CheckDeclarations(std::string_view css, size_t base)
{
    Check(css, base, true);
}

void CssChecker::Check(std::string_view css, size_t base, bool declarationsOnly)
{
    std::vector<Opener> open;
    size_t preludeStart = 0; // where the text before the next "{" began
    Declaration declaration;
    // Inside "(" or "[" this is false, so the colon and semicolon in url(data:image/png;base64,AA)
    // neither mark nor end a declaration.
    auto inDeclarations = [&] {
        if (open.empty())
            return declarationsOnly;
        return open.back().bracket == '{' && open.back().declarations;
    };
    auto report = [&](size_t offset, size_t length, std::string text) {
        // Offsets here count from the start of css; base moves them to their place in the
        // surrounding text.
        messages_.AddAt(base + offset, length, kError, kFromCss, text);
    };
    // Ends the declaration at `end` (a ";" or "}"), checking its name.
    auto endDeclaration = [&](size_t end) {
        if (declaration.begin == std::string_view::npos)
            return;
        if (declaration.colon == std::string_view::npos) {
            std::string_view text = css.substr(declaration.begin, end - declaration.begin);
            while (!text.empty() && IsSpace(text.back()))
                text.remove_suffix(1);
            report(declaration.begin, text.size(), "Declaration \"" + std::string(text) + "\" has no colon.");
        } else {
            // For "colr : red" the blank before the colon is dropped, and the four characters of
            // "colr" are looked up and marked.
            size_t nameEnd = declaration.colon;
            while (nameEnd > declaration.begin && IsSpace(css[nameEnd - 1]))
                --nameEnd;
            const std::string_view name = css.substr(declaration.begin, nameEnd - declaration.begin);
            bool plainName = !name.empty();
            for (char c : name)
                plainName = plainName && IsNameChar(c);
            // Custom properties ("--x") may have any name, and a name with other characters, such
            // as "*zoom", is not looked up.
            if (plainName && !name.starts_with("--") &&
                !EngineVocabulary::IsKnownCssProperty(MarkupScanner::Lower(name)))
                report(declaration.begin, name.size(), "Property \"" + std::string(name) + "\" does not exist.");
        }
        declaration.Reset();
    };

    for (size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const size_t close = css.find("*/", i + 2);
            if (close == std::string_view::npos) {
                report(i, 2, "The comment is not closed.");
                break;
            }
            // Stops on the closing "/"; the loop's increment then steps past it.
            i = close + 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            if (inDeclarations() && declaration.begin == std::string_view::npos)
                declaration.begin = i;
            size_t j = i + 1;
            while (j < css.size() && css[j] != c && css[j] != '\n') {
                // A backslash takes the next character with it, so an escaped quote or line break
                // does not end the string.
                if (css[j] == '\\' && j + 1 < css.size())
                    ++j;
                ++j;
            }
            if (j >= css.size() || css[j] != c) {
                report(i, 1, "The string is not closed.");
                // Reading goes on from the line break, so one missing quote does not swallow the
                // rest of the sheet.
                i = j;
                continue;
            }
            i = j;
            continue;
        }
        if (IsSpace(c))
            continue;
        switch (c) {
        case '{': {
            // In "a { &:hover {" the text "&:hover" has been read as a declaration with a colon
            // until this brace shows that it is a selector.
            const bool holdsRules = HoldsRules(css.substr(preludeStart, i - preludeStart));
            declaration.Reset(); // a nested rule, not a declaration
            open.push_back({'{', i, !holdsRules});
            preludeStart = i + 1;
            continue;
        }
        case '[':
        case '(':
            if (inDeclarations() && declaration.begin == std::string_view::npos)
                declaration.begin = i;
            open.push_back({c, i, false});
            continue;
        case '}':
        case ']':
        case ')': {
            // Must come before the pop, because inDeclarations looks at the block that is being
            // closed.
            if (c == '}' && inDeclarations())
                endDeclaration(i);
            // A bracket that does not fit is reported and skipped while the opener stays on the
            // stack: in "(])" the "]" is reported and the ")" still closes the "(".
            if (open.empty() || ClosingOf(open.back().bracket) != c) {
                report(i, 1, std::string("Unexpected \"") + c + "\".");
                continue;
            }
            open.pop_back();
            if (c == '}')
                preludeStart = i + 1;
            continue;
        }
        case ';':
            if (inDeclarations())
                endDeclaration(i);
            // In "@layer a; p {" the prelude must restart after the semicolon; otherwise it would
            // begin with "@layer" and the declarations of p would be taken for rules.
            if (open.empty() || open.back().bracket == '{')
                preludeStart = i + 1; // also the end of an at-rule such as @import
            continue;
        case ':':
            // Only the first colon counts; later ones belong to the value.
            if (inDeclarations() && declaration.colon == std::string_view::npos &&
                declaration.begin != std::string_view::npos)
                declaration.colon = i;
            continue;
        default:
            if (inDeclarations() && declaration.begin == std::string_view::npos)
                declaration.begin = i;
            continue;
        }
    }
    // The last declaration needs no semicolon, as in "color: red". If a "(" or "[" is still open,
    // only that bracket is reported.
    if (inDeclarations())
        endDeclaration(css.size());
    for (const Opener& opener : open)
        report(opener.offset, 1, std::string("\"") + opener.bracket + "\" is not closed.");
}
