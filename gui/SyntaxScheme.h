#pragma once
// A syntax scheme: which lexer styles documents of one file type, with its
// keyword lists and properties, and which style class each of the lexer's
// style numbers shows. Built once from a scheme file and never changed, so
// documents share it.

#include "gui/StyleClass.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// What our own keyword lexer needs for a language that Scintilla has no lexer for.
struct KeywordLexerRules {
    QByteArray lineComment;       // e.g. "--"; empty: none
    QByteArray blockCommentStart; // e.g. "/*"; empty: none
    QByteArray blockCommentEnd;
    QByteArray quotes;            // characters that open and close strings
    bool ignoreCase = true;
    QSet<QByteArray> keywords;    // folded to lower case when ignoreCase
    QSet<QByteArray> keywords2;
};

class SyntaxScheme {
public:
    static constexpr int kKeywordSets = 9;
    static constexpr const char* kKeywordLexer = "zovkeywords";

    QString name;
    QByteArray lexer; // a Scintilla lexer language, or kKeywordLexer
    std::vector<std::pair<QByteArray, QByteArray>> properties;
    std::array<QByteArray, kKeywordSets> keywords;
    std::array<std::optional<StyleClass>, 256> styleClasses;
    KeywordLexerRules keywordRules;

    bool usesKeywordLexer() const { return lexer == kKeywordLexer; }
    // The Scintilla lexer languages scheme files may name, besides our own.
    static const std::vector<QByteArray>& scintillaLexers();
    static bool isKnownLexer(const QByteArray& lexer);
};
