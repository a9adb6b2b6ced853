#pragma once
// Matches the tokens of one CSS value against a compiled value syntax.
//
// Each node answers the set of token positions where a match starting at a
// given position can end; answers are memoised per (node, position), so a
// value is matched in time about linear in its length for the syntaxes of
// CSS. A budget of steps bounds the rest: past it the value is taken as
// valid rather than risk a false error or a long wait.

#include "engine/css/CssTokenizer.h"
#include "engine/css/CssValueSyntax.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

class CssValueMatcher {
public:
    enum class Result : uint8_t { kMatch, kMismatch, kUndecided };

    // `tokens` are the value's tokens without white space, in `text`.
    CssValueMatcher(std::string_view text, const std::vector<CssToken>& tokens);
    ~CssValueMatcher();

    Result Match(const CssSyntaxNode& syntax);

    // After a mismatch: the index of the first token no reading of the value
    // could take (the token count when the value ended too early).
    size_t FailedAt() const { return farthest_; }
    // True when the token at `pos` had the right type but a value out of its range ("width: -1px").
    bool OutOfRange(size_t pos) const { return outOfRange_ == pos; }

    // True when the text of `token` is one of the CSS-wide keywords.
    static bool IsWideKeyword(std::string_view lowerName);

private:
    using Ends = std::vector<uint32_t>;
    // Sorted end positions; valid only until the next call of EndsOf, which may move or reuse them.
    using EndSpan = std::span<const uint32_t>;
    struct Scratch;

    // Where matches of `node` from `pos` end; `once` ignores the node's multiplier.
    EndSpan EndsOf(const CssSyntaxNode& node, uint32_t pos, bool once = false);
    void Compute(const CssSyntaxNode& node, uint32_t pos, bool once, Ends& out);
    void Single(const CssSyntaxNode& node, uint32_t pos, Ends& out);
    void Repeat(const CssSyntaxNode& node, uint32_t pos, Ends& out);
    void Combination(const CssSyntaxNode& node, uint32_t pos, bool all, Ends& out);
    void Sequence(const CssSyntaxNode& node, uint32_t pos, Ends& out);
    void Block(const CssSyntaxNode& inner, uint32_t pos, Ends& out);
    void Type(const CssSyntaxNode& node, uint32_t pos, Ends& out);
    void BaseType(const CssSyntaxNode& node, uint32_t pos, Ends& out);
    bool CommaOmissible(uint32_t pos) const;
    bool InRange(const CssSyntaxNode& node, double value) const;
    std::string_view Name(uint32_t pos) const;
    static std::string_view WithoutIeHack(std::string_view name, bool keyword);
    static bool IsIeHack(std::string_view written);
    void Reached(uint32_t pos);
    void NoteOutOfRange(uint32_t pos) { outOfRange_ = std::max<size_t>(outOfRange_ + 1, pos + 1) - 1; }
    uint32_t Limit(uint32_t pos) const { return limit_[pos]; }
    // Counts work against the budget; false once it is spent.
    bool Spend(size_t steps);

    // Answers by (node, once, position) in one open-addressed table whose size is capped: when it is
    // full, finished answers are dropped (they are only a cache) and those still being computed kept.
    struct Slot {
        uint64_t key = 0;    // 0: free
        uint32_t offset = 0; // into pool_
        uint32_t count = kComputing;
    };
    static constexpr uint32_t kComputing = UINT32_MAX;
    Slot* Lookup(uint64_t key);
    Slot& Insert(uint64_t key);
    void Forget();
    void Grow(size_t capacity);

    std::string_view text_;
    const std::vector<CssToken>& tokens_;
    std::vector<uint32_t> close_; // for an opening token: its closing token (or the end)
    std::vector<uint32_t> limit_; // for each position: the end of its innermost block
    std::vector<Slot> slots_;
    size_t used_ = 0;
    Ends leaf_; // the answer of the last token-sized node
    Ends pool_; // the end positions of every memoised answer, one run each
    std::vector<std::unique_ptr<Scratch>> scratch_; // by depth, reused so matching does not allocate per step
    size_t steps_ = 0;
    size_t budget_ = 0;
    size_t depth_ = 0;
    size_t farthest_ = 0;
    size_t outOfRange_ = size_t(-1);
    bool exhausted_ = false;
};
