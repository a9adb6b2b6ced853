#include "gui/SyntaxScheme.h"

#include <algorithm>

const std::vector<QByteArray>& SyntaxScheme::scintillaLexers()
{
    // Languages the editor library links in and that scheme files use.
    static const std::vector<QByteArray> lexers = {
        "hypertext", "xml", "css", "cpp", "vb", "vbscript", "pascal", "perl",
        "python", "lua", "sql", "tcl", "props", "phpscript",
    };
    return lexers;
}

bool SyntaxScheme::isKnownLexer(const QByteArray& lexer)
{
    const auto& known = scintillaLexers();
    return lexer == kKeywordLexer || std::find(known.begin(), known.end(), lexer) != known.end();
}
