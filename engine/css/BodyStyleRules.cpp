/*
 * Walks the flat token list of a style sheet from rule to rule with one index and no stack. For a
 * rule the walk finds where its prelude ends, then either steps into the block, when an at-rule
 * only groups rules, or jumps past the closing brace. What stands inside "@scope" is thus never
 * looked at, while a rule inside "@media" is judged as if it stood at the top. Findings come out
 * in the order of their offsets.
 */
#include "engine/css/BodyStyleRules.h"

#include "engine/css/CssTokenizer.h"

#include <algorithm>
#include <array>

namespace {

// At-rules whose blocks hold style rules that apply as they would at the top.
constexpr std::array<std::string_view, 5> kScopelessGroupingRules{"media", "supports", "layer", "container",
                                                                   "starting-style"};

// In bytes, and for the quoted text only: the place marked for a style rule still covers its whole
// prelude.
constexpr size_t kStylePreludeLimit = 80;

// Where the prelude that starts at `from` ends: at its "{" or ";" or at the "}" of the block around it.
size_t StylePreludeEnd(const std::vector<CssToken>& tokens, size_t from)
{
    // Inside brackets a "{" or ";" does not end the prelude. A function token brings its own "(",
    // so it counts as an opener, and a stray closer is ignored so that the count cannot fall below
    // zero.
    int nested = 0;
    for (size_t i = from; i < tokens.size(); ++i) {
        const CssTokenKind kind = tokens[i].kind;
        if (kind == CssTokenKind::kFunction || kind == CssTokenKind::kOpenParen || kind == CssTokenKind::kOpenSquare)
            ++nested;
        else if ((kind == CssTokenKind::kCloseParen || kind == CssTokenKind::kCloseSquare) && nested > 0)
            --nested;
        else if (nested == 0 && (kind == CssTokenKind::kOpenCurly || kind == CssTokenKind::kSemicolon ||
                                 kind == CssTokenKind::kCloseCurly))
            return i;
    }
    return tokens.size();
}

// The token after the "}" that closes the block opened at `open`.
size_t AfterStyleBlock(const std::vector<CssToken>& tokens, size_t open)
{
    // `open` must be the index of a "{", which brings the depth to 1 at once. In "a{b{}}" the
    // depth goes 1, 2, 1, 0, and the answer is the index after the last "}".
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].kind == CssTokenKind::kOpenCurly)
            ++depth;
        else if (tokens[i].kind == CssTokenKind::kCloseCurly && --depth == 0)
            return i + 1;
    }
    // A block that is never closed takes the rest of the sheet, which ends the walk in Find.
    return tokens.size();
}

// The prelude as written, its runs of white space made one space.
std::string StylePreludeText(std::string_view css, const std::vector<CssToken>& tokens, size_t from, size_t end)
{
    while (end > from && tokens[end - 1].kind == CssTokenKind::kWhitespace)
        --end;
    std::string text;
    // Stops adding tokens at the limit, but the last one added may overshoot it, hence the cut on
    // return.
    for (size_t i = from; i < end && text.size() < kStylePreludeLimit; ++i) {
        if (tokens[i].kind == CssTokenKind::kWhitespace)
            text += ' ';
        else
            text += css.substr(tokens[i].begin, tokens[i].end - tokens[i].begin);
    }
    return text.substr(0, kStylePreludeLimit);
}

} // namespace

std::vector<BodyStyleFinding> BodyStyleRules::Find(std::string_view css)
{
    const std::vector<CssToken> tokens = CssTokenizer::Tokenize(css).tokens;
    std::vector<BodyStyleFinding> found;
    size_t i = 0;
    while (i < tokens.size()) {
        const CssToken& token = tokens[i];
        const CssTokenKind kind = token.kind;
        if (kind == CssTokenKind::kWhitespace || kind == CssTokenKind::kCdo || kind == CssTokenKind::kCdc ||
            kind == CssTokenKind::kCloseCurly || kind == CssTokenKind::kSemicolon) {
            ++i; // a "}" closes a grouping rule, whose rules were checked like those around it
            continue;
        }
        const size_t end = StylePreludeEnd(tokens, i + (token.kind == CssTokenKind::kAtKeyword ? 1 : 0));
        const bool block = end < tokens.size() && tokens[end].kind == CssTokenKind::kOpenCurly;
        if (token.kind != CssTokenKind::kAtKeyword) {
            // Reaches up to the "{", so for "p {" the length is 2 although the message quotes "p".
            const size_t length = (end < tokens.size() ? tokens[end].begin : css.size()) - token.begin;
            found.push_back({token.begin, length,
                             "The style rule \"" + StylePreludeText(css, tokens, i, end) +
                                 "\" is outside \"@scope\"; a \"<style>\" in \"<body>\" must hold its rules in "
                                 "\"@scope\"."});
            // Without a block, `end` is a ";" or "}" that the next pass skips, or the end of the
            // sheet. The index moves on even for a "{" with no prelude, where `end` equals `i`.
            i = block ? AfterStyleBlock(tokens, end) : end;
            continue;
        }
        std::string name(CssTokenizer::Name(css, token));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; });
        const bool grouping = std::find(kScopelessGroupingRules.begin(), kScopelessGroupingRules.end(), name) !=
                              kScopelessGroupingRules.end();
        if (block && name == "scope") {
            // Only a "(" right after the name is a start: "@scope (.card) {" is reported, "@scope
            // {" and "@scope to (.x) {" are not.
            size_t start = i + 1;
            while (start < end && tokens[start].kind == CssTokenKind::kWhitespace)
                ++start;
            if (start < end && tokens[start].kind == CssTokenKind::kOpenParen)
                found.push_back({token.begin, token.end - token.begin,
                                 "\"@scope\" with a start \"" + StylePreludeText(css, tokens, start, end) +
                                     "\" is allowed in a \"<style>\" in \"<body>\" only inside another \"@scope\"."});
        }
        // Entering a grouping block at `end + 1` lets the main loop meet its rules: in "@media
        // print{p{}}" the rule "p" is found.
        if (!block)
            i = end;
        else if (grouping)
            i = end + 1;
        else
            i = AfterStyleBlock(tokens, end);
    }
    return found;
}
