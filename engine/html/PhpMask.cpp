/*
 * Finds the PHP blocks of a page and overwrites them with blanks. Find looks for each "<?", asks
 * OpeningLength whether a block opens there, and lets CodeEnd walk through the code to its closing
 * "?>", with ReadHeredoc stepping over heredocs. Blank then works on the offsets alone, so it must
 * be given the same text that Find was given.
 */
#include "engine/html/PhpMask.h"

#include "engine/html/MarkupScanner.h"

#include <array>

namespace {

bool IsPhpSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsPhpNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// `at` must not lie past the end of the text, or the unsigned subtraction would wrap around.
bool StartsNoCase(std::string_view text, size_t at, std::string_view word)
{
    return text.size() - at >= word.size() && MarkupScanner::EqualsNoCase(text.substr(at, word.size()), word);
}

// The length of the opening tag at `at`, where "<?" stands; 0 when no block opens there.
size_t OpeningLength(std::string_view text, size_t at, bool shortTags)
{
    constexpr std::string_view kLong = "<?php";
    // A blank or the end of the text must follow "<?php". Without one, as in "<?phpx", the test
    // for short tags below decides.
    if (StartsNoCase(text, at, kLong) && (text.size() == at + kLong.size() || IsPhpSpace(text[at + kLong.size()])))
        return kLong.size();
    if (text.compare(at, 3, "<?=") == 0)
        return 3;
    if (shortTags && !StartsNoCase(text, at, "<?xml"))
        return 2;
    return 0;
}

// After the string literal whose quote stands at `at`.
size_t AfterQuoted(std::string_view text, size_t at)
{
    const char quote = text[at];
    // A backslash hides the character after it, so an escaped quote does not end the string. A
    // string left open takes the rest of the text.
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == quote)
            return i + 1;
    }
    return text.size();
}

// A line comment ends at its line's end or at a "?>", which ends the block as well.
size_t LineCommentEnd(std::string_view text, size_t at)
{
    for (size_t i = at; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '?' && i + 1 < text.size() && text[i + 1] == '>'))
            return i;
    }
    return text.size();
}

// Where the code that starts at `at` ends: at its "?>", or at the end of the
// text. A "?>" inside a string, a block comment or a heredoc is code.
size_t CodeEnd(std::string_view text, size_t at)
{
    // Each kind of literal or comment is stepped over as a whole, so a "?>" is tested for only
    // where it would really end the code.
    size_t i = at;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '?' && next == '>')
            return i;
        if (c == '\'' || c == '"' || c == '`') {
            i = AfterQuoted(text, i);
        } else if (c == '/' && next == '*') {
            const size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else if ((c == '#' && next != '[') || (c == '/' && next == '/')) {
            // "#[" opens an attribute in PHP 8 and is therefore read as code. The call stops on a
            // "?>" without passing it, so the test at the top of the loop finds it next.
            i = LineCommentEnd(text, i);
        } else if (c == '<' && text.compare(i, 3, "<<<") == 0) {
            const PhpMask::Heredoc heredoc = PhpMask::ReadHeredoc(text, i);
            // Without a name after the "<<<" there is no heredoc, and only those three characters
            // are passed over.
            i = heredoc.name.empty() ? i + 3 : heredoc.end;
        } else {
            ++i;
        }
    }
    return text.size();
}

} // namespace

// Reads the name after "<<<" and searches the lines below for it. The end lies right after the
// closing name, so a ";" there is still ahead of the caller.
PhpMask::Heredoc PhpMask::ReadHeredoc(std::string_view code, size_t at)
{
    size_t i = at + 3;
    while (i < code.size() && (code[i] == ' ' || code[i] == '\t'))
        ++i;
    // The opening quote of a quoted name is skipped. The closing one needs no care, because the
    // search goes on from the next line feed.
    if (i < code.size() && (code[i] == '\'' || code[i] == '"'))
        ++i;
    const size_t nameBegin = i;
    while (i < code.size() && IsPhpNameChar(code[i]))
        ++i;
    const std::string_view name = code.substr(nameBegin, i - nameBegin);
    if (name.empty())
        return {name, at + 3, false};
    // The closing name is the first thing on a later line.
    for (size_t line = code.find('\n', i); line != std::string_view::npos; line = code.find('\n', line + 1)) {
        size_t first = line + 1;
        while (first < code.size() && (code[first] == ' ' || code[first] == '\t'))
            ++first;
        // The closing name may be indented but must be a whole word: for EOT, "  EOT;" closes and
        // "EOTX" does not.
        if (code.compare(first, name.size(), name) == 0 &&
            (first + name.size() == code.size() || !IsPhpNameChar(code[first + name.size()])))
            return {name, first + name.size(), true};
    }
    return {name, code.size(), false};
}

std::vector<PhpMask::Block> PhpMask::Find(std::string_view text, bool shortTags)
{
    std::vector<Block> blocks;
    size_t at = text.find("<?");
    while (at != std::string_view::npos) {
        const size_t opening = OpeningLength(text, at, shortTags);
        if (opening == 0) {
            at = text.find("<?", at + 2);
            continue;
        }
        const size_t codeEnd = CodeEnd(text, at + opening);
        // CodeEnd gives the end of the text when no "?>" was found. Otherwise the block takes in
        // its two characters: "<?php a ?>" has its code from 5 to 8 and ends at 10.
        const size_t end = codeEnd == text.size() ? codeEnd : codeEnd + 2;
        blocks.push_back({at, end, at + opening, codeEnd});
        // Going on from the block's end keeps a "<?" inside its code from opening a second,
        // overlapping block.
        at = text.find("<?", end);
    }
    return blocks;
}

std::string PhpMask::Blank(std::string_view text, const std::vector<Block>& blocks)
{
    std::string blanked(text);
    for (const Block& block : blocks) {
        for (size_t i = block.begin; i < block.end; ++i) {
            // One byte becomes one blank, even within a multi-byte character, so offsets hold.
            // Carriage returns stay as well as line feeds.
            if (blanked[i] != '\n' && blanked[i] != '\r')
                blanked[i] = ' ';
        }
    }
    return blanked;
}

bool PhpMask::IsPhpName(std::string_view documentName)
{
    static constexpr std::array<std::string_view, 5> kExtensions = {".php", ".php3", ".php4", ".php5", ".phtml"};
    const std::string lower = MarkupScanner::Lower(documentName);
    for (const std::string_view extension : kExtensions) {
        if (lower.ends_with(extension))
            return true;
    }
    return false;
}
