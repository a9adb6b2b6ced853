#include "engine/css/CssChecker.h"

#include "engine/css/CssData.h"
#include "engine/css/CssDeclarationCheck.h"
#include "engine/css/CssTokenizer.h"
#include "engine/html/MarkupScanner.h"
#include "engine/ZovEngineApi.h"

#include <string>
#include <vector>

namespace {

using zovengine::kError;
using zovengine::kFromCss;
using zovengine::kWarning;
using TokenKind = CssTokenKind;

bool IsCloser(TokenKind kind)
{
    return kind == TokenKind::kCloseParen || kind == TokenKind::kCloseSquare || kind == TokenKind::kCloseCurly;
}

// What a block holds, which decides how its content is read and checked.
enum class BlockKind : uint8_t {
    kRules,       // rules and at-rules (the sheet, @media, @supports...)
    kKeyframes,   // keyframe selectors, each with a block of properties
    kStyle,       // properties, and nested rules
    kPage,        // properties, page descriptors and margin at-rules
    kDescriptors, // the descriptors of its at-rule only
    kSkipped,     // not checked (an unknown at-rule's block)
};

struct BlockRule {
    std::string_view name;
    BlockKind kind;
};

// At-rules by what their block holds; a group rule inside a style block holds properties.
constexpr BlockRule kBlockRules[] = {
    {"container", BlockKind::kRules},      {"document", BlockKind::kRules},
    {"layer", BlockKind::kRules},          {"media", BlockKind::kRules},
    {"scope", BlockKind::kRules},          {"starting-style", BlockKind::kRules},
    {"supports", BlockKind::kRules},       {"keyframes", BlockKind::kKeyframes},
    {"page", BlockKind::kPage},            {"position-try", BlockKind::kStyle},
    {"counter-style", BlockKind::kDescriptors}, {"font-face", BlockKind::kDescriptors},
    {"font-palette-values", BlockKind::kDescriptors}, {"property", BlockKind::kDescriptors},
    {"view-transition", BlockKind::kDescriptors},
};

// At-rules whose prelude is checked, with its syntax as the at-rule's definition gives it. The others' preludes
// (media queries, conditions, selectors) are left alone: a misread of their larger grammars would be a false error.
constexpr CssData::NamedSyntax kPreludes[] = {
    {"document", "[ <url> | url-prefix( <string> ) | domain( <string> ) | media-document( <string> ) | "
                 "regexp( <string> ) ]#"},
};

// "-webkit-keyframes" -> "keyframes"; empty when the name has no vendor prefix.
std::string_view WithoutVendorPrefix(std::string_view name)
{
    if (name.size() < 3 || name[0] != '-' || name[1] == '-')
        return {};
    const size_t dash = name.find('-', 1);
    return dash == std::string_view::npos ? std::string_view() : name.substr(dash + 1);
}

struct Frame {
    BlockKind kind;
    uint32_t end; // the index of the block's closing token, or the token count
    const CssData::AtRule* atRule = nullptr;
};

class SheetReader {
public:
    SheetReader(std::string_view css, size_t base, MessageCollector& messages)
        : css_(css), base_(base), messages_(messages), tokenized_(CssTokenizer::Tokenize(css)),
          tokens_(tokenized_.tokens), declarations_(css, tokens_, base, messages)
    {
    }

    void Run(bool declarationsOnly);

private:
    void Report(size_t offset, size_t length, int32_t type, const std::string& text)
    {
        messages_.AddAt(base_ + offset, length, type, kFromCss, text);
    }
    void MatchBrackets();
    // Reads the item at `i` in `frame`; answers the index after it.
    uint32_t AtRule(uint32_t i, const Frame& frame);
    uint32_t Item(uint32_t i, const Frame& frame);
    // The first index from `i` holding one of the stop tokens at this level, or `end`.
    uint32_t Find(uint32_t i, uint32_t end, bool stopAtSemicolon, bool stopAtCurly) const;

    std::string_view css_;
    size_t base_;
    MessageCollector& messages_;
    CssTokens tokenized_;
    std::vector<CssToken>& tokens_;
    std::vector<uint32_t> close_;
    std::vector<Frame> frames_;
    CssDeclarationCheck declarations_;
};

void SheetReader::MatchBrackets()
{
    const uint32_t n = uint32_t(tokens_.size());
    close_.assign(n, n);
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < n; ++i) {
        CssToken& token = tokens_[i];
        if (token.kind == TokenKind::kBadString)
            Report(token.begin, 1, kError, "The string is not closed.");
        if (OpensBlock(token.kind)) {
            open.push_back(i);
        } else if (IsCloser(token.kind)) {
            if (open.empty() || BlockCloserOf(tokens_[open.back()].kind) != token.kind) {
                Report(token.begin, 1, kError, "Unexpected \"" + std::string(1, css_[token.begin]) + "\".");
                token.kind = TokenKind::kDelim; // read on as if it were not there
                continue;
            }
            close_[open.back()] = i;
            open.pop_back();
        }
    }
    for (uint32_t opener : open) {
        const CssToken& token = tokens_[opener];
        const size_t at = token.kind == TokenKind::kFunction ? token.end - 1 : token.begin;
        Report(at, 1, kError, std::string("\"") + css_[at] + "\" is not closed.");
    }
}

uint32_t SheetReader::Find(uint32_t i, uint32_t end, bool stopAtSemicolon, bool stopAtCurly) const
{
    while (i < end) {
        const TokenKind kind = tokens_[i].kind;
        if ((stopAtSemicolon && kind == TokenKind::kSemicolon) || (stopAtCurly && kind == TokenKind::kOpenCurly))
            return i;
        i = OpensBlock(kind) ? std::min(close_[i] + 1, end) : i + 1;
    }
    return end;
}

uint32_t SheetReader::AtRule(uint32_t i, const Frame& frame)
{
    const CssToken& token = tokens_[i];
    const std::string name = MarkupScanner::Lower(CssTokenizer::Name(css_, token));
    const CssData::AtRule* rule = CssData::FindAtRule(name);
    const std::string_view unprefixed = WithoutVendorPrefix(name);
    if (!rule && !unprefixed.empty())
        rule = CssData::FindAtRule(unprefixed);
    std::string written = "@";
    written += CssTokenizer::Name(css_, token);
    if (!rule && !unprefixed.empty())
        Report(token.begin, token.end - token.begin, kWarning,
               "At-rule \"" + written + "\" is not standard CSS; only some browsers know it.");
    else if (!rule)
        Report(token.begin, token.end - token.begin, kError, "At-rule \"" + written + "\" does not exist.");

    const uint32_t stop = Find(i + 1, frame.end, true, true);
    for (const CssData::NamedSyntax& prelude : kPreludes)
        if (rule && prelude.name == rule->name)
            declarations_.CheckPrelude(i, stop, prelude.syntax, rule->name != name);
    if (stop >= frame.end || tokens_[stop].kind != TokenKind::kOpenCurly)
        return stop + 1;
    BlockKind kind = BlockKind::kSkipped;
    if (rule) {
        for (const BlockRule& blockRule : kBlockRules)
            if (blockRule.name == rule->name)
                kind = blockRule.kind;
        if (kind == BlockKind::kRules && frame.kind == BlockKind::kStyle)
            kind = BlockKind::kStyle; // nested in a style rule: holds properties too
        if (frame.kind == BlockKind::kPage && rule->descriptorCount == 0 && kind == BlockKind::kSkipped)
            kind = BlockKind::kStyle; // a page-margin box
    }
    frames_.push_back({kind, close_[stop], rule});
    return stop + 1;
}

uint32_t SheetReader::Item(uint32_t i, const Frame& frame)
{
    const bool custom = tokens_[i].kind == TokenKind::kIdent && CssTokenizer::Name(css_, tokens_[i]).starts_with("--");
    const uint32_t stop = Find(i, frame.end, true, !custom);
    if (stop < frame.end && tokens_[stop].kind == TokenKind::kOpenCurly) {
        frames_.push_back({BlockKind::kStyle, close_[stop], nullptr});
        return stop + 1;
    }
    if (frame.kind == BlockKind::kDescriptors)
        declarations_.CheckDescriptor(i, stop, *frame.atRule, false);
    else if (frame.kind == BlockKind::kPage && frame.atRule)
        declarations_.CheckDescriptor(i, stop, *frame.atRule, true);
    else
        declarations_.CheckProperty(i, stop);
    return stop + 1;
}

void SheetReader::Run(bool declarationsOnly)
{
    if (tokenized_.unclosedComment != std::string_view::npos)
        Report(tokenized_.unclosedComment, 2, kError, "The comment is not closed.");
    MatchBrackets();
    const uint32_t n = uint32_t(tokens_.size());
    frames_.push_back({declarationsOnly ? BlockKind::kStyle : BlockKind::kRules, n, nullptr});
    uint32_t i = 0;
    while (!frames_.empty()) {
        const Frame frame = frames_.back();
        if (i >= frame.end || frame.kind == BlockKind::kSkipped) {
            frames_.pop_back();
            i = frame.end + 1;
            continue;
        }
        const TokenKind kind = tokens_[i].kind;
        if (kind == TokenKind::kWhitespace || kind == TokenKind::kSemicolon || kind == TokenKind::kCdo ||
            kind == TokenKind::kCdc) {
            ++i;
        } else if (kind == TokenKind::kAtKeyword) {
            i = AtRule(i, frame);
        } else if (frame.kind == BlockKind::kRules || frame.kind == BlockKind::kKeyframes) {
            const uint32_t stop = Find(i, frame.end, false, true);
            if (stop < frame.end)
                frames_.push_back({BlockKind::kStyle, close_[stop], nullptr});
            i = stop + 1;
        } else {
            i = Item(i, frame);
        }
    }
}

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
    SheetReader(css, base, messages_).Run(declarationsOnly);
}
