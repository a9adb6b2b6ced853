/*
 * Decides whether a tokenized CSS value fits a value syntax tree, by computing sets of possible
 * end positions instead of following one greedy path. Match asks EndsOf where the root syntax can
 * stop; EndsOf checks the budget and the memo, then hands the node to Single or Repeat, which call
 * back into EndsOf for nested syntax. The constructor pairs the brackets first, because close_ and
 * limit_ keep matching inside the current block. Running out of budget sets exhausted_, which
 * unwinds the search and makes the result undecided rather than a mismatch.
 */
#include "engine/CssValueMatcher.h"

#include "engine/CssData.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

using Kind = CssSyntaxNode::Kind;
using CssData::CssUnitKind;

// EndsOf calls nested deeper than this end the search as undecided, which bounds the stack used by
// syntaxes that refer to each other.
constexpr size_t kMaxDepth = 300;
constexpr size_t kBaseBudget = 20000;
// The step budget grows with the value: 10 tokens allow 20000 + 300 * 10 = 23000 calls of EndsOf.
constexpr size_t kBudgetPerToken = 300;

// Folds ASCII letters only, whatever the locale; the bytes of other characters have to be equal as
// they stand.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Folds the same letters as EqualsNoCase, for names that are looked up in sets and tables instead
// of compared.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// Match and Block search the ends with std::binary_search, which needs them sorted; dropping
// duplicates also keeps Sequence and Repeat from following one position twice.
void SortUnique(std::vector<uint32_t>& ends)
{
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
}

// A function token includes its "(", so it opens a block just as a plain parenthesis does.
bool IsOpener(CssTokenKind kind)
{
    return kind == CssTokenKind::kFunction || kind == CssTokenKind::kOpenParen || kind == CssTokenKind::kOpenSquare ||
           kind == CssTokenKind::kOpenCurly;
}

// Meant for openers: whatever is neither "[" nor "{" gets ")", which covers both functions and
// parentheses.
CssTokenKind CloserOf(CssTokenKind kind)
{
    return kind == CssTokenKind::kOpenSquare ? CssTokenKind::kCloseSquare
           : kind == CssTokenKind::kOpenCurly ? CssTokenKind::kCloseCurly
                                              : CssTokenKind::kCloseParen;
}

// Functions that compute a number, accepted wherever a numeric value is; their arguments are not checked.
const std::unordered_set<std::string>& MathFunctions()
{
    static const std::unordered_set<std::string> names = {
        "calc", "-webkit-calc", "-moz-calc", "min", "max", "clamp", "abs", "sign", "round", "mod", "rem", "sin",
        "cos", "tan", "asin", "acos", "atan", "atan2", "pow", "sqrt", "hypot", "log", "exp", "attr", "calc-size"};
    return names;
}

// Base types taken by a single numeric token (or a math function).
struct NumericType {
    std::string_view name;
    CssTokenKind kind;
    bool withUnitKind;
    // Has a meaning only where withUnitKind is set. The other rows carry kLength as a filler, so
    // testing unitKind alone would take "percentage" for a length.
    CssUnitKind unitKind;
};

// The integer rows share kNumber with "number"; what sets them apart is tested by name in
// BaseType, so another integer-like row needs a test there too.
constexpr std::array kNumericTypes = {
    NumericType{"number", CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{"number-token", CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{"integer", CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{"positive-integer", CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{"percentage", CssTokenKind::kPercentage, false, CssUnitKind::kLength},
    NumericType{"percentage-token", CssTokenKind::kPercentage, false, CssUnitKind::kLength},
    NumericType{"dimension", CssTokenKind::kDimension, false, CssUnitKind::kLength},
    NumericType{"dimension-token", CssTokenKind::kDimension, false, CssUnitKind::kLength},
    NumericType{"length", CssTokenKind::kDimension, true, CssUnitKind::kLength},
    NumericType{"angle", CssTokenKind::kDimension, true, CssUnitKind::kAngle},
    NumericType{"time", CssTokenKind::kDimension, true, CssUnitKind::kTime},
    NumericType{"frequency", CssTokenKind::kDimension, true, CssUnitKind::kFrequency},
    NumericType{"resolution", CssTokenKind::kDimension, true, CssUnitKind::kResolution},
    NumericType{"flex", CssTokenKind::kDimension, true, CssUnitKind::kFlex},
    NumericType{"decibel", CssTokenKind::kDimension, true, CssUnitKind::kDecibel},
    NumericType{"semitones", CssTokenKind::kDimension, true, CssUnitKind::kSemitones},
};

} // namespace

// Pairs openers with closers, then derives where matching must stop at each position. For the four
// tokens a ( b ) this gives close_[1] = 3 and limit_ = 4, 4, 3, 3, 4.
CssValueMatcher::CssValueMatcher(std::string_view text, const std::vector<CssToken>& tokens)
    : text_(text), tokens_(tokens)
{
    const uint32_t n = uint32_t(tokens.size());
    // The value n stands for "not closed": such a block runs to the end of the value.
    close_.assign(n, n);
    // One entry more than there are tokens, because n, the position after the last token, is a
    // valid place to match from.
    limit_.assign(n + 1, n);
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < n; ++i) {
        const CssTokenKind kind = tokens[i].kind;
        // A closer that does not fit the innermost opener is passed over, so in ( [ ) both openers
        // stay unclosed.
        if (IsOpener(kind)) {
            open.push_back(i);
        } else if (!open.empty() && kind == CloserOf(tokens[open.back()].kind)) {
            close_[open.back()] = i;
            open.pop_back();
        }
    }
    // A closer ends its block's positions; an opener belongs to the level around it.
    open.clear();
    for (uint32_t i = 0; i < n; ++i) {
        if (!open.empty() && close_[open.back()] == i) {
            // With its own position as the limit, a closer fails the test pos < Limit(pos), so
            // syntax inside the block sees the end there and cannot run past it.
            limit_[i] = i;
            open.pop_back();
            continue;
        }
        limit_[i] = open.empty() ? n : close_[open.back()];
        if (IsOpener(tokens[i].kind))
            open.push_back(i);
    }
}

bool CssValueMatcher::IsWideKeyword(std::string_view name)
{
    for (std::string_view wide : {"inherit", "initial", "unset", "revert", "revert-layer"})
        if (EqualsNoCase(name, wide))
            return true;
    return false;
}

CssValueMatcher::Result CssValueMatcher::Match(const CssSyntaxNode& syntax)
{
    budget_ = kBaseBudget + kBudgetPerToken * tokens_.size();
    const Ends ends = EndsOf(syntax, 0);
    // Tested before the ends, because an interrupted search leaves incomplete sets that could look
    // like a mismatch.
    if (exhausted_)
        return Result::kUndecided;
    // The whole value has to be consumed: if a value of 2 tokens can only be matched up to
    // position 1, it is a mismatch.
    return std::binary_search(ends.begin(), ends.end(), uint32_t(tokens_.size())) ? Result::kMatch
                                                                                  : Result::kMismatch;
}

std::string_view CssValueMatcher::Name(uint32_t pos) const
{
    return CssTokenizer::Name(text_, tokens_[pos]);
}

void CssValueMatcher::Reached(uint32_t pos)
{
    farthest_ = std::max<size_t>(farthest_, pos);
}

// Returns the sorted positions where node can stop when it starts at pos. An empty set means no
// match, while a set containing pos means that node can match without consuming a token. With once
// set, the multiplier is ignored and a single repetition is matched, which is how Repeat calls
// back for its own node.
CssValueMatcher::Ends CssValueMatcher::EndsOf(const CssSyntaxNode& node, uint32_t pos, bool once)
{
    // The step is counted before the memo lookup, so repeated hits use up the budget as well.
    if (exhausted_ || ++steps_ > budget_ || depth_ > kMaxDepth) {
        exhausted_ = true;
        return {};
    }
    // pos takes the low 32 bits, once takes bit 32 and the node id starts at bit 33. A repeated
    // node and its single repetition thus have separate entries; sharing one would make Repeat
    // find its own unfinished answer.
    const uint64_t key = (uint64_t(node.id) << 33) | (uint64_t(once) << 32) | pos;
    auto [it, added] = memo_.try_emplace(key);
    // An entry that is not done belongs to a call still running further up the stack. Answering
    // with no ends stops a syntax that reaches itself again without consuming a token.
    if (!added)
        return it->second.done ? it->second.ends : Ends{};
    ++depth_;
    Ends out;
    if (once || (node.min == 1 && node.max == 1 && !node.commaSeparated))
        Single(node, pos, out);
    else
        Repeat(node, pos, out);
    --depth_;
    SortUnique(out);
    // Such a node must consume something, so the end equal to its start is removed even if all its
    // parts may be empty.
    if (node.nonEmpty)
        out.erase(std::remove(out.begin(), out.end(), pos), out.end());
    // Looked up again because the nested calls add entries to memo_, after which `it` may no
    // longer be valid.
    Answer& answer = memo_[key];
    answer.ends = out;
    answer.done = true;
    return out;
}

// Matches one occurrence of node, leaving its multiplier to Repeat. Ends are added to out in no
// particular order, since EndsOf sorts them afterwards.
void CssValueMatcher::Single(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    const bool atToken = pos < Limit(pos);
    // Null at the end of the value and at the closer of the current block, so the cases below test
    // it before reading the token.
    const CssToken* token = atToken ? &tokens_[pos] : nullptr;
    switch (node.kind) {
    case Kind::kKeyword:
        if (token && token->kind == CssTokenKind::kIdent && EqualsNoCase(Name(pos), node.text)) {
            Reached(pos + 1);
            out.push_back(pos + 1);
        }
        return;
    case Kind::kToken: {
        // A literal "]" or ")" is the closing token of a block its syntax opened with "[" or "(".
        if (!token && pos < tokens_.size() && (node.text == "]" || node.text == ")") && Limit(pos) == pos)
            token = &tokens_[pos];
        if (!token)
            return;
        // Delimiters such as "/" share one token kind, so they are told apart by their source
        // text.
        const std::string_view written = text_.substr(token->begin, token->end - token->begin);
        const bool same = node.text == "," ? token->kind == CssTokenKind::kComma
                          : node.text == ":" ? token->kind == CssTokenKind::kColon
                          : node.text == ";" ? token->kind == CssTokenKind::kSemicolon
                          : node.text == "[" ? token->kind == CssTokenKind::kOpenSquare
                          : node.text == "]" ? token->kind == CssTokenKind::kCloseSquare
                          : node.text == ")" ? token->kind == CssTokenKind::kCloseParen
                                             : token->kind == CssTokenKind::kDelim && written == node.text;
        if (same) {
            Reached(pos + 1);
            out.push_back(pos + 1);
        }
        return;
    }
    case Kind::kType:
        Type(node, pos, out);
        return;
    case Kind::kProperty:
        // Without a syntax for the property, out stays empty and the reference does not match.
        if (const CssSyntaxNode* syntax = CssValueSyntax::ForProperty(node.text))
            out = EndsOf(*syntax, pos);
        return;
    case Kind::kFunction:
        if (token && token->kind == CssTokenKind::kFunction && EqualsNoCase(Name(pos), node.text))
            Block(*node.children.front(), pos, out);
        return;
    case Kind::kParens:
        if (token && token->kind == CssTokenKind::kOpenParen)
            Block(*node.children.front(), pos, out);
        return;
    case Kind::kSequence:
        Sequence(node, pos, out);
        return;
    case Kind::kOneOf:
        if (token && token->kind == CssTokenKind::kIdent && node.keywords.count(Lower(Name(pos)))) {
            Reached(pos + 1);
            out.push_back(pos + 1);
        }
        for (const auto& child : node.children) {
            // The set lookup above already stands for these children, so a plain keyword missing
            // from node.keywords would never match. Keywords with a multiplier still go through
            // EndsOf.
            if (child->kind == Kind::kKeyword && child->min == 1 && child->max == 1)
                continue;
            const Ends ends = EndsOf(*child, pos);
            out.insert(out.end(), ends.begin(), ends.end());
        }
        return;
    case Kind::kAllOf:
    case Kind::kAnyOf:
        Combination(node, pos, node.kind == Kind::kAllOf, out);
        return;
    }
}

// Matches inner between the opener at pos and its closer, and accepts only if inner can stop
// exactly at the closer. The block then counts as one step: in a ( b ) the opener at 1 leads to
// the end 4. An unclosed block has close == n, so inner must reach the end of the value and no
// closer is skipped.
void CssValueMatcher::Block(const CssSyntaxNode& inner, uint32_t pos, Ends& out)
{
    const uint32_t close = close_[pos];
    Reached(pos + 1);
    const Ends ends = EndsOf(inner, pos + 1);
    if (std::binary_search(ends.begin(), ends.end(), close)) {
        const uint32_t after = close < tokens_.size() ? close + 1 : close;
        Reached(after);
        out.push_back(after);
    }
}

// A comma in the syntax may be left out where it would separate nothing: at the start or end of
// the value or block, or right after another comma. This is what lets optional parts next to a
// comma be absent.
bool CssValueMatcher::CommaOmissible(uint32_t pos) const
{
    if (pos == 0 || pos >= Limit(pos))
        return true;
    const CssTokenKind before = tokens_[pos - 1].kind;
    return before == CssTokenKind::kComma || before == CssTokenKind::kFunction || before == CssTokenKind::kOpenParen;
}

// Carries the set of positions reachable so far through the children in order. For the syntax "a?
// , b" and the value b, the optional a leaves {0}, the comma is omissible at 0 and leaves {0}, and
// b gives {1}. If the set becomes empty, out is left untouched, which means no match.
void CssValueMatcher::Sequence(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    Ends current{pos};
    for (const auto& child : node.children) {
        const bool comma = child->kind == Kind::kToken && child->text == "," && child->min == 1 && child->max == 1;
        Ends next;
        for (uint32_t p : current) {
            const Ends ends = EndsOf(*child, p);
            next.insert(next.end(), ends.begin(), ends.end());
            if (comma && CommaOmissible(p))
                next.push_back(p);
        }
        SortUnique(next);
        current.swap(next);
        if (current.empty() || exhausted_)
            return;
    }
    out.insert(out.end(), current.begin(), current.end());
}

// Advances a frontier of positions by one repetition per round and collects ends once node.min is
// reached. With {2,3} on four numbers the frontier goes {1}, {2}, {3}, and the ends are 2 and 3.
void CssValueMatcher::Repeat(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    if (node.min == 0)
        out.push_back(pos);
    const bool unbounded = node.max == CssSyntaxNode::kUnbounded;
    std::unordered_set<uint32_t> visited; // sized by the work done, not by the value
    Ends frontier{pos};
    for (uint32_t count = 0; count < node.max && !frontier.empty() && !exhausted_; ++count) {
        Ends next;
        for (uint32_t p : frontier) {
            uint32_t start = p;
            if (node.commaSeparated && count > 0) {
                // From the second item on, a comma must come first. A position without one cannot
                // continue, though it may already have been collected as an end.
                if (p >= Limit(p) || tokens_[p].kind != CssTokenKind::kComma)
                    continue;
                start = p + 1;
            }
            for (uint32_t end : EndsOf(node, start, true)) {
                // Only positions that moved forward enter the next round, so an unbounded
                // repetition of something that can be empty still terminates.
                if (end > p)
                    next.push_back(end);
                else if (count + 1 >= node.min || end == start)
                    out.push_back(end); // an empty match: the remaining repetitions can be empty too
            }
        }
        SortUnique(next);
        // Once the minimum is met, how many repetitions led to a position no longer matters, so
        // each position is expanded once. Before that the count does matter, and nothing may be
        // dropped.
        if (unbounded && count + 1 >= node.min) {
            next.erase(std::remove_if(next.begin(), next.end(), [&](uint32_t p) { return !visited.insert(p).second; }),
                       next.end());
        }
        if (count + 1 >= node.min)
            out.insert(out.end(), next.begin(), next.end());
        frontier.swap(next);
    }
}

// Matches children in any order, each used at most once, by a breadth-first search over pairs of
// used children and position. With all set, every child must be used; otherwise one is enough. For
// three children full is 7, and mask 5 means that the first and third are used.
void CssValueMatcher::Combination(const CssSyntaxNode& node, uint32_t pos, bool all, Ends& out)
{
    const size_t count = node.children.size();
    // Keeps the shifts within 32 bits; a larger combination is reported as undecided instead of
    // being searched.
    if (count > 30) {
        exhausted_ = true;
        return;
    }
    const uint32_t full = (1u << count) - 1;
    std::unordered_set<uint64_t> seen;
    std::vector<std::pair<uint32_t, uint32_t>> queue{{0u, pos}}; // (children used, position)
    // The key is the mask in the high half and the position in the low half, so for the empty mask
    // it is just pos.
    seen.insert(pos);
    for (size_t next = 0; next < queue.size() && !exhausted_; ++next) {
        // Copied rather than referenced, because emplace_back below can move the queue's storage.
        const auto [mask, at] = queue[next];
        if (all ? mask == full : mask != 0)
            out.push_back(at);
        for (size_t i = 0; i < count; ++i) {
            if (mask & (1u << i))
                continue;
            for (uint32_t end : EndsOf(*node.children[i], at)) {
                const uint32_t used = mask | (1u << i);
                if (seen.insert((uint64_t(used) << 32) | end).second)
                    queue.emplace_back(used, end);
            }
        }
    }
}

bool CssValueMatcher::InRange(const CssSyntaxNode& node, double value) const
{
    // Both bounds are inclusive.
    return !node.hasRange || (value >= node.rangeMin && value <= node.rangeMax);
}

// Tries the built-in types first, then the named syntaxes, so a base type hides a syntax of the
// same name.
bool CssValueMatcher::Type(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    if (BaseType(node.text, node, pos, out))
        return true;
    const CssSyntaxNode* syntax = CssValueSyntax::ForType(node.text);
    if (!syntax) {
        // A type neither the data nor this checker defines: any one component rather than a false error
        // (not any run of them, which would make long lists quadratic).
        if (pos < Limit(pos)) {
            // A block counts as one component; the minimum handles an unclosed one, where close_ +
            // 1 would lie past the end.
            const uint32_t after = IsOpener(tokens_[pos].kind) ? std::min<uint32_t>(close_[pos] + 1, Limit(pos)) : pos + 1;
            Reached(after);
            out.push_back(after);
        }
        return false;
    }
    // Kept so that the progress made by a number that is then refused can be taken back, leaving
    // farthest_ at that number and not after it.
    const size_t farthest = farthest_;
    out = EndsOf(*syntax, pos);
    if (node.hasRange && pos < Limit(pos)) {
        const CssToken& token = tokens_[pos];
        const bool numeric = token.kind == CssTokenKind::kNumber || token.kind == CssTokenKind::kPercentage ||
                             token.kind == CssTokenKind::kDimension;
        if (numeric && !InRange(node, token.number)) {
            // Removes just the end that consumes this one token; longer matches from the same
            // position stay.
            out.erase(std::remove(out.begin(), out.end(), pos + 1), out.end());
            farthest_ = std::max<size_t>(farthest, pos);
            NoteOutOfRange(pos);
        }
    }
    return true;
}

// Returns whether name is a base type, not whether it matched: true with an empty out is a failed
// match, and it keeps Type from trying other definitions.
bool CssValueMatcher::BaseType(std::string_view name, const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    const bool atToken = pos < Limit(pos);
    const CssToken* token = atToken ? &tokens_[pos] : nullptr;
    auto take = [&](bool ok) {
        if (ok) {
            Reached(pos + 1);
            out.push_back(pos + 1);
        }
        return true;
    };
    for (const NumericType& numeric : kNumericTypes) {
        if (name != numeric.name)
            continue;
        if (!token)
            return true;
        // Taken whole and ahead of the range and integer tests, since the result of the function
        // is not computed here.
        if (token->kind == CssTokenKind::kFunction && MathFunctions().count(Lower(Name(pos)))) {
            const uint32_t close = close_[pos];
            const uint32_t after = close < tokens_.size() ? close + 1 : close;
            Reached(after);
            out.push_back(after);
            return true;
        }
        // Must come before the kind test, which would refuse 0 as a plain number. Only "length"
        // passes: "dimension" has no unit kind and "angle" has another one.
        if (numeric.kind == CssTokenKind::kDimension && numeric.withUnitKind && numeric.unitKind == CssUnitKind::kLength &&
            token->kind == CssTokenKind::kNumber && token->number == 0)
            return take(true); // a unitless zero is a length
        if (token->kind != numeric.kind)
            return true;
        if (!InRange(node, token->number)) {
            NoteOutOfRange(pos);
            return true;
        }
        if (name == "integer" && !token->integer)
            return true;
        if (name == "positive-integer" && (!token->integer || token->number <= 0))
            return true;
        if (numeric.withUnitKind) {
            // The unit is lowered first, so 10PX is looked up as px; an unknown unit does not
            // match.
            const CssData::Unit* unit = CssData::FindUnit(Lower(Name(pos)));
            return take(unit && unit->kind == numeric.unitKind);
        }
        return take(true);
    }
    // kWhitespace stands for "no token", as none of the tests below accept it. Those that read the
    // name or token check the kind first, which guards against the null token.
    const CssTokenKind kind = token ? token->kind : CssTokenKind::kWhitespace;
    if (name == "ident" || name == "ident-token")
        return take(kind == CssTokenKind::kIdent);
    if (name == "custom-ident")
        return take(kind == CssTokenKind::kIdent && !IsWideKeyword(Name(pos)) && !EqualsNoCase(Name(pos), "default"));
    if (name == "dashed-ident" || name == "custom-property-name")
        return take(kind == CssTokenKind::kIdent && Name(pos).starts_with("--"));
    if (name == "string" || name == "string-token")
        return take(kind == CssTokenKind::kString);
    if (name == "url-token")
        return take(kind == CssTokenKind::kUrl);
    if (name == "hash-token")
        return take(kind == CssTokenKind::kHash);
    if (name == "function-token")
        return take(kind == CssTokenKind::kFunction);
    if (name == "delim-token")
        return take(kind == CssTokenKind::kDelim);
    if (name == "urange" || name == "unicode-range-token")
        return take(kind == CssTokenKind::kUnicodeRange);
    if (name == "zero")
        return take(kind == CssTokenKind::kNumber && token->number == 0);
    if (name == "hex-color") {
        if (kind != CssTokenKind::kHash)
            return true;
        const std::string_view digits = Name(pos);
        const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        const size_t n = digits.size();
        // The length test also refuses an empty name, which all_of lets through.
        return take(hex && (n == 3 || n == 4 || n == 6 || n == 8));
    }
    if (name == "any-value" || name == "declaration-value") {
        const uint32_t limit = Limit(pos);
        for (uint32_t at = pos; at < limit;) {
            // Steps over whole blocks and records an end after each component: a ( b ) c gives 1,
            // 4 and 5. The ends rise, so the last is the farthest, and at least one component is
            // required.
            at = IsOpener(tokens_[at].kind) ? std::min<uint32_t>(close_[at] + 1, limit) : at + 1;
            out.push_back(at);
        }
        if (!out.empty())
            Reached(out.back());
        return true;
    }
    return false;
}
