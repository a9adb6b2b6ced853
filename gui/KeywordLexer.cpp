/*
 * Styles whole lines for Scintilla's container lexer. styleTo steps back to the start of the line
 * where styling ended and learns from the line state before it whether a block comment is open.
 * StyleLine then writes one style byte per text byte, and its result is stored as the line's own
 * state. That chain of states lets styling resume anywhere without reading the document from the
 * top.
 */
#include "gui/KeywordLexer.h"

#include "gui/SyntaxScheme.h"

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Bytes from 0x80 up belong to words, so a multi-byte UTF-8 letter is never split between styles.
// The dot is included too, which keeps 3.14 one number.
bool IsWordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
        || c == '!' || c == '?' || c == '@' || c == '#' || c == '$' || c >= 0x80;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsOperator(unsigned char c)
{
    // Blanks and control characters are neither word nor operator and fall to the default style.
    return c > ' ' && c < 0x80 && !IsWordByte(c);
}

bool StartsWith(const char* text, long available, const QByteArray& marker)
{
    // An empty marker never matches, so a scheme may leave out a kind of comment. The length is
    // tested first to keep the comparison inside the line.
    return !marker.isEmpty() && available >= marker.size() && std::equal(marker.begin(), marker.end(), text);
}

// Styles one line (its text without the line break) into styles; returns
// whether a block comment is still open at its end.
bool StyleLine(const char* text, long length, bool inComment, const KeywordLexerRules& rules, char* styles)
{
    long at = 0;
    while (at < length) {
        const long rest = length - at;
        if (inComment) {
            // Without an end marker the scan stops at the line's end with inComment still true,
            // and the next line goes on as comment.
            const long start = at;
            while (at < length && !StartsWith(text + at, length - at, rules.blockCommentEnd))
                ++at;
            if (at < length) {
                at += rules.blockCommentEnd.size();
                inComment = false;
            }
            std::fill(styles + start, styles + at, KeywordLexer::Comment);
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // Tested before the block start: where both markers match at one place, the line comment
        // wins. It returns false because it never reaches into the next line.
        if (StartsWith(text + at, rest, rules.lineComment)) {
            std::fill(styles + at, styles + length, KeywordLexer::Comment);
            return false;
        }
        if (StartsWith(text + at, rest, rules.blockCommentStart)) {
            std::fill(styles + at, styles + at + rules.blockCommentStart.size(), KeywordLexer::Comment);
            at += rules.blockCommentStart.size();
            inComment = true;
            continue;
        }
        if (rules.quotes.contains(char(c))) {
            const long start = at++;
            while (at < length && text[at] != char(c))
                ++at;
            // Takes in the closing quote. A string left open ends with the line: for "ab without
            // its second quote, at stops at 3 and min(4, 3) keeps it there. Backslashes have no
            // special meaning.
            at = std::min(at + 1, length);
            std::fill(styles + start, styles + at, KeywordLexer::String);
            continue;
        }
        if (IsWordByte(c)) {
            const long start = at;
            while (at < length && IsWordByte(static_cast<unsigned char>(text[at])))
                ++at;
            QByteArray word(text + start, int(at - start));
            // Only the word is lowered, so with ignoreCase a keyword matches only if its list
            // holds it in lower case.
            if (rules.ignoreCase)
                word = word.toLower();
            char style = KeywordLexer::Identifier;
            // The first byte decides before the lists are asked: 2nd is a number, while .5 starts
            // with a dot and is an identifier unless listed.
            if (IsDigit(c))
                style = KeywordLexer::Number;
            else if (rules.keywords.contains(word))
                style = KeywordLexer::Keyword;
            else if (rules.keywords2.contains(word))
                style = KeywordLexer::Keyword2;
            std::fill(styles + start, styles + at, style);
            continue;
        }
        styles[at++] = IsOperator(c) ? KeywordLexer::Operator : KeywordLexer::Default;
    }
    return inComment;
}

} // namespace

void KeywordLexer::styleTo(QsciScintillaBase& editor, const SyntaxScheme& scheme, long end, int32_t maxLineLength)
{
    const KeywordLexerRules& rules = scheme.keywordRules;
    const long firstLine = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, editor.SendScintilla(Sci::SCI_GETENDSTYLED));
    const long lastLine = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, end);
    bool inComment = firstLine > 0 && editor.SendScintilla(Sci::SCI_GETLINESTATE, firstLine - 1) != 0;
    editor.SendScintilla(Sci::SCI_STARTSTYLING, editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine), 0xFFL);
    QByteArray styles;
    for (long line = firstLine; line <= lastLine; ++line) {
        const long start = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long textEnd = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        const long next = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1);
        // The array covers the line break as well. Each SCI_SETSTYLINGEX moves the styling
        // position on by its length, so a shorter array would shift the styles of the lines after
        // it.
        styles.fill(Default, int(next - start));
        const long textLength = textEnd - start;
        // A line too long to be read passes inComment on unchanged: an open comment continues
        // beyond it, and markers inside it have no effect.
        if (maxLineLength <= 0 || textLength <= maxLineLength) {
            const auto* text = reinterpret_cast<const char*>(editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, start, textLength));
            inComment = StyleLine(text, textLength, inComment, rules, styles.data());
        }
        editor.SendScintilla(Sci::SCI_SETLINESTATE, line, inComment ? 1L : 0L);
        editor.SendScintilla(Sci::SCI_SETSTYLINGEX, (unsigned long)styles.size(), styles.constData());
    }
}
