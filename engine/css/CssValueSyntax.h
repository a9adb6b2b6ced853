#pragma once
// A value definition of CSS ("<length> | auto", "[ <color> || <url> ]#",
// "rgb( <number>{3} )"...) compiled into a small tree for CssValueMatcher.
// Trees are built once per syntax, on first use, and kept for the process.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The value types the matcher reads from the tokens itself rather than from the data.
enum class CssBaseType : uint8_t {
    kNone, // a type the data defines, or an unknown one
    kNumber,
    kInteger,
    kPositiveInteger,
    kPercentage,
    kDimension,
    kLength,
    kAngle,
    kTime,
    kFrequency,
    kResolution,
    kFlex,
    kDecibel,
    kSemitones,
    kIdent,
    kCustomIdent,
    kDashedIdent,
    kString,
    kUrlToken,
    kHashToken,
    kFunctionToken,
    kDelimToken,
    kUnicodeRange,
    kZero,
    kHexColor,
    kAnyValue,
};

struct CssSyntaxNode {
    enum class Kind : uint8_t {
        kKeyword,     // an identifier written as is; `text` in lower case
        kToken,       // a symbol such as "/" or ","; `text` holds it
        kType,        // <name> or <name [min,max]>: a named or base type
        kProperty,    // <'name'>: the value syntax of a property
        kFunction,    // name( ... ): `text` is the lower-case name, children[0] the arguments
        kParens,      // ( ... ) written literally
        kSequence,    // juxtaposition: all, in order
        kAllOf,       // &&: all, any order
        kAnyOf,       // ||: one or more, any order
        kOneOf,       // |: exactly one
    };
    static constexpr uint32_t kUnbounded = std::numeric_limits<uint32_t>::max();

    Kind kind = Kind::kSequence;
    std::string text;
    uint32_t min = 1; // how often the node repeats
    uint32_t max = 1;
    bool commaSeparated = false; // "#"
    bool nonEmpty = false;       // "!"
    bool hasRange = false;       // <type [min,max]>
    bool hasMultiplierCount = false; // "{m,n}" given
    double rangeMin = 0;
    double rangeMax = 0;
    CssBaseType baseType = CssBaseType::kNone; // for kType
    uint32_t id = 0; // unique among all compiled nodes, for memoising
    std::vector<std::unique_ptr<CssSyntaxNode>> children;
    // For kOneOf: its keyword alternatives by lower-case name, looked up at once.
    std::unordered_set<std::string> keywords;
    // For kOneOf: the other children, which must be tried one by one (a list of colours has hundreds of keywords).
    std::vector<const CssSyntaxNode*> others;

    // For kType and kProperty: the tree the name refers to, looked up once on first use.
    mutable std::atomic<const CssSyntaxNode*> target{nullptr};
    mutable std::atomic<bool> targetKnown{false};
    // The kinds of token a match can begin with, worked out by the matcher on first use.
    mutable std::atomic<uint32_t> starts{0};
};

class CssValueSyntax {
public:
    // The compiled tree of a syntax text, or null when it does not parse.
    static std::unique_ptr<CssSyntaxNode> Compile(std::string_view syntax);

    // Compiled trees of the property, named type or at-rule descriptor
    // tables, cached; null when the name is unknown.
    static const CssSyntaxNode* ForProperty(std::string_view lowerName);
    static const CssSyntaxNode* ForType(std::string_view name);
    static const CssSyntaxNode* ForText(std::string_view syntax); // cached by the text's address
    // The tree a kType or kProperty node names (null when unknown), without a name lookup after the first.
    static const CssSyntaxNode* Target(const CssSyntaxNode& reference);
};
