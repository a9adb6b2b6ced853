#pragma once
// Splits CSS text into the tokens of the CSS syntax (identifiers, functions,
// numbers, dimensions, strings, URLs, delimiters...), each with its byte
// range, without copying the text. Comments are skipped; an unclosed comment
// or string is noted on the token list so the checker can report it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class CssTokenKind : uint8_t {
    kIdent, kFunction, kAtKeyword, kHash, kString, kBadString, kUrl, kBadUrl, kDelim, kNumber, kPercentage,
    kDimension, kUnicodeRange, kWhitespace, kCdo, kCdc, kColon, kSemicolon, kComma, kOpenSquare, kCloseSquare,
    kOpenParen, kCloseParen, kOpenCurly, kCloseCurly,
};

// A function or an opening bracket starts a block, which the matching
// closing bracket ends.
inline bool OpensBlock(CssTokenKind kind)
{
    return kind == CssTokenKind::kFunction || kind == CssTokenKind::kOpenParen || kind == CssTokenKind::kOpenSquare ||
           kind == CssTokenKind::kOpenCurly;
}

inline CssTokenKind BlockCloserOf(CssTokenKind kind)
{
    return kind == CssTokenKind::kOpenSquare ? CssTokenKind::kCloseSquare
           : kind == CssTokenKind::kOpenCurly ? CssTokenKind::kCloseCurly
                                              : CssTokenKind::kCloseParen;
}

struct CssToken {
    CssTokenKind kind = CssTokenKind::kDelim;
    bool integer = false; // a number written without a fraction or exponent
    bool idHash = false;  // a hash whose name would be an identifier
    uint32_t begin = 0;   // byte range in the text
    uint32_t end = 0;
    uint32_t unitBegin = 0; // for dimensions: where the unit starts
    double number = 0;      // for numbers, percentages and dimensions
};

struct CssTokens {
    std::vector<CssToken> tokens;
    size_t unclosedComment = std::string_view::npos; // offset of an unclosed "/*"
};

class CssTokenizer {
public:
    // Texts longer than 4 GB are cut there: offsets are 32-bit to keep tokens small.
    static CssTokens Tokenize(std::string_view text);

    // The name of an identifier, function (without "("), at-keyword (without
    // "@") or hash (without "#"), or the unit of a dimension, as written.
    static std::string_view Name(std::string_view text, const CssToken& token);
};
