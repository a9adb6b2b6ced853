#pragma once
// Our own small lexer for languages Scintilla has no lexer for: comments,
// strings, numbers, two keyword lists and operators, as a syntax scheme's word
// rules describe them. It runs as Scintilla's container lexer: only the lines
// that Scintilla asks for are styled, so huge documents stay cheap.

#include <cstdint>

class QsciScintillaBase;
class SyntaxScheme;

class KeywordLexer {
public:
    enum Style : char {
        Default = 0,
        Comment = 1,
        String = 2,
        Number = 3,
        Keyword = 4,
        Keyword2 = 5,
        Operator = 6,
        Identifier = 7,
    };

    // Styles the editor's document from the start of the line where styling
    // stopped up to the end of the line that holds `end`. Lines longer than
    // maxLineLength (when above 0) are left in the default style.
    static void styleTo(QsciScintillaBase& editor, const SyntaxScheme& scheme, long end, int32_t maxLineLength);
};
