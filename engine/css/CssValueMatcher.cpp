/*
 * Decides whether a list of value tokens fits a syntax tree. EndsOf is the core: for a node and a
 * start position it returns the sorted set of positions where a match can end, so alternatives are
 * followed together instead of by backtracking. It filters by first token, consults the memo, then
 * lets Compute hand over to Single, Repeat and the combinators, which call EndsOf again one level
 * deeper. Match accepts when the end of the value is among the answers. Steps and depth are
 * capped, and running out gives "undecided", not a mismatch.
 */
#include "engine/css/CssValueMatcher.h"

#include "engine/css/CssData.h"
#include "engine/html/MarkupScanner.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

namespace {

using Kind = CssSyntaxNode::Kind;
using CssData::CssUnitKind;

// Limits the nesting of EndsOf calls; going past it marks the match as exhausted.
constexpr size_t kMaxDepth = 300;
// The step budget grows with the value: ten tokens get 20000 + 10 * 300 = 23000 steps.
constexpr size_t kBaseBudget = 20000;
constexpr size_t kBudgetPerToken = 300;
// Caps on the memo, so a long value keeps its working set in the cache; past them old answers are recomputed.
constexpr size_t kMaxSlots = size_t(1) << 16;
constexpr size_t kMaxPool = size_t(1) << 20;

// Folds ASCII letters only; other bytes must be equal, and escapes are compared as written.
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

// Gives the strictly ascending order that the binary searches in Match and Block depend on.
void SortUnique(std::vector<uint32_t>& ends)
{
    // Looks for a neighbour pair that is equal or descending: {3, 5, 5} is caught at 5 >= 5 and
    // goes on to be sorted and trimmed.
    if (std::adjacent_find(ends.begin(), ends.end(), std::greater_equal<uint32_t>()) == ends.end())
        return; // already strictly ascending, as most answers are
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
}

// Mixes the high bits into the low ones. The tables pick a slot by the low bits, while the node id
// and the set of used children sit in the high half of the keys.
uint64_t Spread(uint64_t key)
{
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return key;
}

// A set of keys in one array, emptied in time proportional to what it holds.
class KeySet {
public:
    // True when `key` was not in the set yet.
    bool Insert(uint64_t key)
    {
        // At most half of the slots are filled, so probing finds a free slot and stops. The first
        // insertion makes the table.
        if ((filled_.size() + 1) * 2 > slots_.size())
            Grow();
        // The shift by one means a key with all bits set cannot be stored, as it would wrap to the
        // free mark.
        const uint64_t stored = key + 1; // 0 marks a free slot
        const size_t mask = slots_.size() - 1;
        for (size_t i = Spread(stored) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == stored)
                return false;
            if (slots_[i] == 0) {
                slots_[i] = stored;
                filled_.push_back(i);
                return true;
            }
        }
    }
    // The slot array keeps its size, so a set reused at the same level need not grow again.
    void Clear()
    {
        for (size_t i : filled_)
            slots_[i] = 0;
        filled_.clear();
    }

private:
    // The keys are copied out first because both the slots and the indexes in filled_ lose their
    // meaning once the array is resized.
    void Grow()
    {
        std::vector<uint64_t> keys;
        keys.reserve(filled_.size());
        for (size_t i : filled_)
            keys.push_back(slots_[i] - 1);
        slots_.assign(std::max<size_t>(16, slots_.size() * 2), 0);
        filled_.clear();
        for (uint64_t key : keys)
            Insert(key);
    }

    // The size is 0 or a power of two, as the mask in Insert requires.
    std::vector<uint64_t> slots_;
    std::vector<size_t> filled_;
};

// Functions that compute a number, accepted wherever a numeric value is; their arguments are not checked.
const std::unordered_set<std::string>& MathFunctions()
{
    // The names are lower case, so a caller must lower the function name before looking it up.
    static const std::unordered_set<std::string> names = {
        "calc", "-webkit-calc", "-moz-calc", "min", "max", "clamp", "abs", "sign", "round", "mod", "rem", "sin",
        "cos", "tan", "asin", "acos", "atan", "atan2", "pow", "sqrt", "hypot", "log", "exp", "attr", "calc-size"};
    return names;
}

// How the base types taken by a single numeric token (or a math function) read it.
struct NumericType {
    CssBaseType type;
    CssTokenKind kind;
    // When this is false any unit will do, and unitKind is just a filler to be ignored.
    bool withUnitKind;
    CssUnitKind unitKind;
};

// Rows without a unit kind still carry kLength, so code that wants real lengths has to test
// withUnitKind as well.
constexpr std::array kNumericTypes = {
    NumericType{CssBaseType::kNumber, CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{CssBaseType::kInteger, CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{CssBaseType::kPositiveInteger, CssTokenKind::kNumber, false, CssUnitKind::kLength},
    NumericType{CssBaseType::kPercentage, CssTokenKind::kPercentage, false, CssUnitKind::kLength},
    NumericType{CssBaseType::kDimension, CssTokenKind::kDimension, false, CssUnitKind::kLength},
    NumericType{CssBaseType::kLength, CssTokenKind::kDimension, true, CssUnitKind::kLength},
    NumericType{CssBaseType::kAngle, CssTokenKind::kDimension, true, CssUnitKind::kAngle},
    NumericType{CssBaseType::kTime, CssTokenKind::kDimension, true, CssUnitKind::kTime},
    NumericType{CssBaseType::kFrequency, CssTokenKind::kDimension, true, CssUnitKind::kFrequency},
    NumericType{CssBaseType::kResolution, CssTokenKind::kDimension, true, CssUnitKind::kResolution},
    NumericType{CssBaseType::kFlex, CssTokenKind::kDimension, true, CssUnitKind::kFlex},
    NumericType{CssBaseType::kDecibel, CssTokenKind::kDimension, true, CssUnitKind::kDecibel},
    NumericType{CssBaseType::kSemitones, CssTokenKind::kDimension, true, CssUnitKind::kSemitones},
};

// Null means the type is not read as a plain number; BaseType then goes on to its own switch.
const NumericType* NumericTypeOf(CssBaseType type)
{
    for (const NumericType& numeric : kNumericTypes)
        if (numeric.type == type)
            return &numeric;
    return nullptr;
}

// What StartsOf answers: a bit per token kind, one for the end of the value, one for an empty match.
constexpr uint32_t kStartsAtEnd = 1u << 26;
// Set when a match may take no token at all; such a node must be tried whatever token comes next.
constexpr uint32_t kStartsEmpty = 1u << 27;
// Marks a node whose set is being worked out, so that a syntax referring back to itself does not
// recurse without end.
constexpr uint32_t kStartsBusy = 1u << 28;
// Tells a finished set with no bits from one not worked out yet.
constexpr uint32_t kStartsKnown = 1u << 29;
constexpr uint32_t kStartsAny = ((kStartsAtEnd << 1) - 1) | kStartsEmpty;

// There are 25 token kinds, using bits 0 to 24. The flags start at bit 26, so the enum has little
// room to grow before they collide.
constexpr uint32_t KindBit(CssTokenKind kind)
{
    return 1u << uint32_t(kind);
}

// Functions are included because a math function can stand for a number.
constexpr uint32_t kNumericStarts = KindBit(CssTokenKind::kNumber) | KindBit(CssTokenKind::kPercentage) |
                                    KindBit(CssTokenKind::kDimension) | KindBit(CssTokenKind::kFunction);

uint32_t StartsOf(const CssSyntaxNode& node);

// Has to agree with the comparison of literal tokens in Single: a kind missing here would make
// EndsOf reject the token before Single sees it.
uint32_t TokenStarts(std::string_view text)
{
    const CssTokenKind kind = text == "," ? CssTokenKind::kComma
                              : text == ":" ? CssTokenKind::kColon
                              : text == ";" ? CssTokenKind::kSemicolon
                              : text == "[" ? CssTokenKind::kOpenSquare
                              : text == "]" ? CssTokenKind::kCloseSquare
                              : text == ")" ? CssTokenKind::kCloseParen
                                            : CssTokenKind::kDelim;
    return KindBit(kind);
}

uint32_t TypeStarts(const CssSyntaxNode& node)
{
    if (node.hasRange)
        return kStartsAny; // its out-of-range note must be made whatever the token
    switch (node.baseType) {
    case CssBaseType::kNone: {
        const CssSyntaxNode* syntax = CssValueSyntax::Target(node);
        // An unresolved name admits anything, since Type accepts any one component for it.
        return syntax ? StartsOf(*syntax) : kStartsAny;
    }
    case CssBaseType::kIdent:
    case CssBaseType::kCustomIdent:
    case CssBaseType::kDashedIdent: return KindBit(CssTokenKind::kIdent);
    case CssBaseType::kString: return KindBit(CssTokenKind::kString);
    case CssBaseType::kUrlToken: return KindBit(CssTokenKind::kUrl);
    case CssBaseType::kHashToken:
    case CssBaseType::kHexColor: return KindBit(CssTokenKind::kHash);
    case CssBaseType::kFunctionToken: return KindBit(CssTokenKind::kFunction);
    case CssBaseType::kDelimToken: return KindBit(CssTokenKind::kDelim);
    case CssBaseType::kUnicodeRange: return KindBit(CssTokenKind::kUnicodeRange);
    case CssBaseType::kAnyValue: return kStartsAny;
    default: return kNumericStarts;
    }
}

// Children of a sequence count up to the first that cannot be empty: for "a? b c" a match starts
// with a or b, never c. The other combinators can begin with any child, so all are merged.
uint32_t ChildrenStarts(const CssSyntaxNode& node)
{
    uint32_t set = 0;
    bool anyEmpty = false;
    bool allEmpty = true;
    for (const auto& child : node.children) {
        uint32_t starts = StartsOf(*child);
        const bool comma = child->kind == Kind::kToken && child->text == "," && child->min == 1 && child->max == 1;
        if (comma && node.kind == Kind::kSequence)
            starts |= kStartsEmpty; // a comma next to a block's edge or another comma may be left out
        const bool empty = starts & kStartsEmpty;
        set |= starts & ~kStartsEmpty;
        anyEmpty = anyEmpty || empty;
        allEmpty = allEmpty && empty;
        if (node.kind == Kind::kSequence && !empty)
            break;
    }
    if (!node.keywords.empty())
        set |= KindBit(CssTokenKind::kIdent);
    // A sequence or an all-of is empty only if all its children can be; for the alternatives one
    // such child is enough.
    const bool empty = node.kind == Kind::kSequence || node.kind == Kind::kAllOf ? allEmpty : anyEmpty;
    return set | (empty ? kStartsEmpty : 0);
}

// The kinds of token a match of `node` can begin with; a superset where the syntax refers back to itself.
uint32_t StartsOf(const CssSyntaxNode& node)
{
    // The set is cached on the syntax node itself. The acquire here pairs with the release store
    // below, so a reader that sees the known bit gets the whole set.
    const uint32_t cached = node.starts.load(std::memory_order_acquire);
    if (cached & kStartsKnown)
        return cached;
    // Answering "anything" is the cautious choice: too wide a set costs some time, too narrow a
    // one would lose matches.
    if (cached & kStartsBusy)
        return kStartsAny;
    node.starts.fetch_or(kStartsBusy, std::memory_order_relaxed);
    uint32_t set = 0;
    switch (node.kind) {
    case Kind::kKeyword: set = KindBit(CssTokenKind::kIdent); break;
    case Kind::kToken: set = TokenStarts(node.text); break;
    case Kind::kType: set = TypeStarts(node); break;
    case Kind::kProperty: {
        const CssSyntaxNode* syntax = CssValueSyntax::Target(node);
        // An unresolved property gets no starts, in line with Single, where it matches nothing.
        set = syntax ? StartsOf(*syntax) : 0;
        break;
    }
    case Kind::kFunction: set = KindBit(CssTokenKind::kFunction); break;
    case Kind::kParens: set = KindBit(CssTokenKind::kOpenParen); break;
    default: set = ChildrenStarts(node); break;
    }
    if (node.min == 0)
        set |= kStartsEmpty;
    // Sets merged from children carry their own flag bits, so these are stripped before the known
    // bit is set. The store also clears the busy bit.
    set = (set & ~(kStartsBusy | kStartsKnown)) | kStartsKnown;
    node.starts.store(set, std::memory_order_release);
    return set;
}

// One token or none, read without the bookkeeping of the nodes that hold others.
bool IsLeaf(const CssSyntaxNode& node, bool once)
{
    // `once` asks for a single occurrence, so the node's repeat counts do not matter then.
    if (!once && (node.min != 1 || node.max != 1 || node.commaSeparated))
        return false;
    // Nodes marked nonEmpty are left out because Compute is what enforces that mark.
    return !node.nonEmpty && (node.kind == Kind::kKeyword || node.kind == Kind::kToken ||
                              (node.kind == Kind::kType && node.baseType != CssBaseType::kNone &&
                               node.baseType != CssBaseType::kAnyValue));
}

// Answers of these kinds are kept; the others cost about as much to redo as to look up.
bool IsMemoised(const CssSyntaxNode& node, bool once)
{
    if (!once && (node.min != 1 || node.max != 1 || node.commaSeparated))
        return true;
    return node.kind == Kind::kSequence || node.kind == Kind::kOneOf || node.kind == Kind::kAllOf ||
           node.kind == Kind::kAnyOf;
}

} // namespace

// The buffers of one level of EndsOf, kept between calls.
struct CssValueMatcher::Scratch {
    // Holds the answer of the level's current call and is overwritten by the next call at the same
    // depth.
    Ends out;
    Ends current;
    Ends next;
    // Serves Repeat as the visited positions and Combination as the visited states; one level runs
    // just one of them at a time.
    KeySet seen;
    std::vector<std::pair<uint32_t, uint32_t>> queue;
};

// Precomputes the block structure in two passes. close_ maps an opener to its closer, or to n if
// it is unclosed; limit_ gives the end of the level a position is in. For "f( 1 , 2 ) x" with n =
// 6, close_[0] is 4, limit_ is 4 for positions 1 to 4, and 6 for 0, 5 and 6.
CssValueMatcher::CssValueMatcher(std::string_view text, const std::vector<CssToken>& tokens)
    : text_(text), tokens_(tokens)
{
    const uint32_t n = uint32_t(tokens.size());
    close_.assign(n, n);
    // The extra entry lets the position after the last token be asked for its limit too.
    limit_.assign(n + 1, n);
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < n; ++i) {
        const CssTokenKind kind = tokens[i].kind;
        // A closer that does not fit the innermost open block is passed over and leaves that block
        // open.
        if (OpensBlock(kind)) {
            open.push_back(i);
        } else if (!open.empty() && kind == BlockCloserOf(tokens[open.back()].kind)) {
            close_[open.back()] = i;
            open.pop_back();
        }
    }
    // A closer ends its block's positions; an opener belongs to the level around it.
    open.clear();
    for (uint32_t i = 0; i < n; ++i) {
        if (!open.empty() && close_[open.back()] == i) {
            limit_[i] = i;
            open.pop_back();
            continue;
        }
        limit_[i] = open.empty() ? n : close_[open.back()];
        if (OpensBlock(tokens[i].kind))
            open.push_back(i);
    }
}

// Defined here because Scratch, which scratch_ owns through unique_ptr, is a complete type only in
// this file.
CssValueMatcher::~CssValueMatcher() = default;

// Old IE reads a value that ends in "\9" or "\0" ("red\9", "7px\0", "0 auto \9")
// and other browsers skip the declaration; the value is judged without it.
std::string_view CssValueMatcher::WithoutIeHack(std::string_view name, bool keyword)
{
    // A keyword is cut at the first such escape wherever it stands: "red\9" becomes "red".
    if (keyword) {
        for (size_t at = name.find('\\'); at != std::string_view::npos; at = name.find('\\', at + 1))
            if (at + 1 < name.size() && (name[at + 1] == '0' || name[at + 1] == '9'))
                return name.substr(0, at);
        return name;
    }
    // For a unit the escape must be the last two characters: "px\0" becomes "px". Any digit after
    // the backslash is accepted here.
    const size_t n = name.size();
    return n >= 2 && name[n - 2] == '\\' && name[n - 1] >= '0' && name[n - 1] <= '9' ? name.substr(0, n - 2) : name;
}

// Catches the escape standing as a token of its own, as in "0 auto \9".
bool CssValueMatcher::IsIeHack(std::string_view written)
{
    return written == "\\0" || written == "\\9";
}

bool CssValueMatcher::IsWideKeyword(std::string_view name)
{
    for (std::string_view wide : {"inherit", "initial", "unset", "revert", "revert-layer"})
        if (EqualsNoCase(name, wide))
            return true;
    return false;
}

// Asks for all end positions from 0 and looks for n among them. A value whose last token is a
// separate IE escape may also end just before it, at n - 1.
CssValueMatcher::Result CssValueMatcher::Match(const CssSyntaxNode& syntax)
{
    budget_ = kBaseBudget + kBudgetPerToken * tokens_.size();
    const EndSpan ends = EndsOf(syntax, 0);
    // Once the budget has run out the set may lack ends, so its lack of n proves nothing.
    if (exhausted_)
        return Result::kUndecided;
    const uint32_t n = uint32_t(tokens_.size());
    const bool hackAtEnd = n > 0 && IsIeHack(text_.substr(tokens_[n - 1].begin, tokens_[n - 1].end - tokens_[n - 1].begin));
    return std::binary_search(ends.begin(), ends.end(), n) ||
                   (hackAtEnd && std::binary_search(ends.begin(), ends.end(), n - 1))
               ? Result::kMatch
               : Result::kMismatch;
}

std::string_view CssValueMatcher::Name(uint32_t pos) const
{
    return CssTokenizer::Name(text_, tokens_[pos]);
}

// Records how far any attempt got, which is the best guess at where a mismatch lies.
void CssValueMatcher::Reached(uint32_t pos)
{
    farthest_ = std::max<size_t>(farthest_, pos);
}

// Running out is sticky: after that Spend keeps returning false and EndsOf returns empty sets, so
// the recursion unwinds quickly.
bool CssValueMatcher::Spend(size_t steps)
{
    steps_ += steps;
    if (steps_ > budget_)
        exhausted_ = true;
    return !exhausted_;
}

// Linear probing that ends at a free slot; Insert keeps at least half of the table free so that
// there is one.
CssValueMatcher::Slot* CssValueMatcher::Lookup(uint64_t key)
{
    if (slots_.empty())
        return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Spread(key) & mask;; i = (i + 1) & mask) {
        if (slots_[i].key == key)
            return &slots_[i];
        if (slots_[i].key == 0)
            return nullptr;
    }
}

// The key must not be in the table yet, as no check is made for it. The new slot is marked as
// being computed until EndsOf fills in its answer.
CssValueMatcher::Slot& CssValueMatcher::Insert(uint64_t key)
{
    if ((used_ + 1) * 2 > slots_.size()) {
        // At the size cap the table is emptied instead of doubled; only the answers in progress
        // are put back, which leaves plenty of room.
        if (slots_.size() >= kMaxSlots)
            Forget();
        else
            Grow(std::max<size_t>(64, slots_.size() * 2));
    }
    if (pool_.size() > kMaxPool)
        Forget();
    ++used_;
    const size_t mask = slots_.size() - 1;
    size_t i = Spread(key) & mask;
    while (slots_[i].key != 0)
        i = (i + 1) & mask;
    slots_[i] = Slot{key, 0, kComputing};
    return slots_[i];
}

// Rehashes into a larger table. Slots are copied with their offsets, so the stored answers in
// pool_ stay where they are. The capacity must be a power of two for the mask.
void CssValueMatcher::Grow(size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.key == 0)
            continue;
        size_t i = Spread(slot.key) & mask;
        while (slots_[i].key != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void CssValueMatcher::Forget()
{
    // Answers still being computed stay: a reference back to one must keep matching nothing.
    std::vector<uint64_t> computing;
    for (const Slot& slot : slots_)
        if (slot.key != 0 && slot.count == kComputing)
            computing.push_back(slot.key);
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
    pool_.clear();
    for (uint64_t key : computing)
        Insert(key);
}

// Returns the ends, in ascending order, of the matches of `node` from `pos`; `once` ignores its
// repeat counts. The span points into leaf_, a scratch buffer or pool_, which later calls may
// overwrite, move or clear, so a caller must use or copy it before calling EndsOf again.
CssValueMatcher::EndSpan CssValueMatcher::EndsOf(const CssSyntaxNode& node, uint32_t pos, bool once)
{
    if (exhausted_ || !Spend(1) || depth_ > kMaxDepth) {
        exhausted_ = true;
        return {};
    }
    // Most alternatives fail at their first token: skip them before any bookkeeping.
    const uint32_t at = pos < tokens_.size() ? KindBit(tokens_[pos].kind) : kStartsAtEnd;
    // A node that may be empty passes whatever the token is, because it can still end at `pos`.
    if (!(StartsOf(node) & (at | kStartsEmpty)))
        return {};
    // Leaves are answered from a shared buffer, with no scratch level and no memo entry.
    if (IsLeaf(node, once)) {
        leaf_.clear();
        Single(node, pos, leaf_);
        return leaf_;
    }
    // Levels are held by pointer, so references that outer calls hold to their own Scratch survive
    // the growth of this vector.
    while (scratch_.size() <= depth_)
        scratch_.push_back(std::make_unique<Scratch>());
    Ends& out = scratch_[depth_]->out;
    out.clear();
    if (!IsMemoised(node, once)) {
        Compute(node, pos, once, out);
        return out;
    }
    // Packs id, `once` and position into 64 bits. Key 0 marks a free slot, so the scheme relies on
    // node ids that are not zero.
    const uint64_t key = (uint64_t(node.id) << 33) | (uint64_t(once) << 32) | pos;
    // An entry still being computed means the syntax came back to the same node at the same
    // position without taking a token. Answering "no match" ends that loop.
    if (const Slot* slot = Lookup(key))
        return slot->count == kComputing ? EndSpan() : EndSpan(pool_.data() + slot->offset, slot->count);
    Insert(key);
    Compute(node, pos, once, out);
    // Still there: forgetting keeps the answers being computed.
    Slot* slot = Lookup(key);
    slot->offset = uint32_t(pool_.size());
    slot->count = uint32_t(out.size());
    pool_.insert(pool_.end(), out.begin(), out.end());
    return EndSpan(pool_.data() + slot->offset, slot->count);
}

// Raising the depth first gives nested calls the next scratch level, while the helpers called from
// here use the one at depth_ - 1. They may add ends in any order and more than once; sorting
// happens here.
void CssValueMatcher::Compute(const CssSyntaxNode& node, uint32_t pos, bool once, Ends& out)
{
    ++depth_;
    if (once || (node.min == 1 && node.max == 1 && !node.commaSeparated))
        Single(node, pos, out);
    else
        Repeat(node, pos, out);
    --depth_;
    SortUnique(out);
    // A nonEmpty node must take at least one token, so an end equal to the start is dropped.
    if (node.nonEmpty)
        out.erase(std::remove(out.begin(), out.end(), pos), out.end());
}

// Matches one occurrence, ignoring repeat counts. `token` is null at the end of the value and at
// the closer of the current block, so a match cannot run out of its block.
void CssValueMatcher::Single(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    const bool atToken = pos < Limit(pos);
    const CssToken* token = atToken ? &tokens_[pos] : nullptr;
    switch (node.kind) {
    case Kind::kKeyword:
        if (token && token->kind == CssTokenKind::kIdent && EqualsNoCase(WithoutIeHack(Name(pos), true), node.text)) {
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
        const std::string_view written = text_.substr(token->begin, token->end - token->begin);
        // Punctuation with a token kind of its own is compared by kind; any other literal must be
        // a delimiter with the same text.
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
        // Copied at once, because the span may lie in a buffer that the next call reuses.
        if (const CssSyntaxNode* syntax = CssValueSyntax::Target(node)) {
            const EndSpan ends = EndsOf(*syntax, pos);
            out.assign(ends.begin(), ends.end());
        }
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
        // One lookup tests all the keyword alternatives together. The set is searched with the
        // lowered name, so its entries have to be lower case.
        if (token && token->kind == CssTokenKind::kIdent &&
            node.keywords.count(MarkupScanner::Lower(WithoutIeHack(Name(pos), true)))) {
            Reached(pos + 1);
            out.push_back(pos + 1);
        }
        // These alternatives are tried as well even when a keyword matched, since a longer match
        // may be the one that reaches the end.
        for (const CssSyntaxNode* child : node.others) {
            const EndSpan ends = EndsOf(*child, pos);
            out.insert(out.end(), ends.begin(), ends.end());
        }
        Spend(out.size());
        return;
    case Kind::kAllOf:
    case Kind::kAnyOf:
        Combination(node, pos, node.kind == Kind::kAllOf, out);
        return;
    }
}

// The contents must end exactly at the closing token. For "f( 1 , 2 ) x" the inner match starts at
// 1, has to reach 4, and the block ends at 5. An unclosed block has to be matched up to the end of
// the value.
void CssValueMatcher::Block(const CssSyntaxNode& inner, uint32_t pos, Ends& out)
{
    const uint32_t close = close_[pos];
    // The opener itself fitted, so a failure from here on is placed inside the block.
    Reached(pos + 1);
    const EndSpan ends = EndsOf(inner, pos + 1);
    if (std::binary_search(ends.begin(), ends.end(), close)) {
        const uint32_t after = close < tokens_.size() ? close + 1 : close;
        Reached(after);
        out.push_back(after);
    }
}

// True at the start or end of the value or block and right after a comma or opening parenthesis,
// where leaving out an optional neighbour would leave the comma with nothing to separate.
bool CssValueMatcher::CommaOmissible(uint32_t pos) const
{
    if (pos == 0 || pos >= Limit(pos))
        return true;
    const CssTokenKind before = tokens_[pos - 1].kind;
    return before == CssTokenKind::kComma || before == CssTokenKind::kFunction || before == CssTokenKind::kOpenParen;
}

// The buffers of the running EndsOf level are free for the combinators to use: `out` is the only one it holds.
void CssValueMatcher::Sequence(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    // depth_ has already been raised by Compute, so this level's buffers are one below it.
    Scratch& own = *scratch_[depth_ - 1];
    Ends& current = own.current;
    Ends& next = own.next;
    // `current` holds the positions reachable after the children so far. For "a? b" against the
    // single token b it goes from {0} to {0} to {1}.
    current.assign(1, pos);
    for (const auto& child : node.children) {
        const bool comma = child->kind == Kind::kToken && child->text == "," && child->min == 1 && child->max == 1;
        next.clear();
        for (uint32_t p : current) {
            const EndSpan ends = EndsOf(*child, p);
            next.insert(next.end(), ends.begin(), ends.end());
            // Leaving the comma out is added next to matching it, so both ways are followed.
            if (comma && CommaOmissible(p))
                next.push_back(p);
        }
        SortUnique(next);
        current.swap(next);
        // With no position left the sequence has failed, and `out` is left empty.
        if (current.empty() || !Spend(current.size()))
            return;
    }
    out.insert(out.end(), current.begin(), current.end());
}

// Advances a set of positions by one occurrence per round and outputs those reached once `min` is
// met. For two to three x against "x x x" the frontier goes {0}, {1}, {2}, {3} and the ends are 2
// and 3.
void CssValueMatcher::Repeat(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    Scratch& own = *scratch_[depth_ - 1];
    if (node.min == 0)
        out.push_back(pos);
    const bool unbounded = node.max == CssSyntaxNode::kUnbounded;
    KeySet& visited = own.seen;
    visited.Clear();
    Ends& frontier = own.current;
    Ends& next = own.next;
    frontier.assign(1, pos);
    for (uint32_t count = 0; count < node.max && !frontier.empty() && !exhausted_; ++count) {
        next.clear();
        for (uint32_t p : frontier) {
            uint32_t start = p;
            if (node.commaSeparated && count > 0) {
                // From the second round on a comma must come first. The end before it was already
                // recorded if allowed, so "a," matches up to the comma and not past it.
                if (p >= Limit(p) || tokens_[p].kind != CssTokenKind::kComma)
                    continue;
                start = p + 1;
            }
            for (uint32_t end : EndsOf(node, start, true)) {
                // Only progress goes into the next round; repeating an empty match would get
                // nowhere.
                if (end > p)
                    next.push_back(end);
                else if (count + 1 >= node.min || end == start)
                    out.push_back(end); // an empty match: the remaining repetitions can be empty too
            }
        }
        SortUnique(next);
        // With no upper limit and the minimum met, a position seen before leads to nothing new.
        // Before that, or with a maximum, the number of rounds still matters, so positions are
        // kept.
        if (unbounded && count + 1 >= node.min)
            next.erase(std::remove_if(next.begin(), next.end(), [&](uint32_t p) { return !visited.Insert(p); }),
                       next.end());
        if (count + 1 >= node.min)
            out.insert(out.end(), next.begin(), next.end());
        frontier.swap(next);
        Spend(frontier.size());
    }
}

// Walks breadth first through states of (children used, position), so the children may come in any
// order. For "a && b" against "b a" the states go (0, 0), (2, 1), (3, 2), and the end is 2.
void CssValueMatcher::Combination(const CssSyntaxNode& node, uint32_t pos, bool all, Ends& out)
{
    const size_t count = node.children.size();
    // The used children are bits of a 32-bit mask; a larger group is given up as undecided.
    if (count > 30) {
        exhausted_ = true;
        return;
    }
    Scratch& own = *scratch_[depth_ - 1];
    const uint32_t full = (1u << count) - 1;
    KeySet& seen = own.seen;
    seen.Clear();
    auto& queue = own.queue; // (children used, position)
    queue.assign(1, {0u, pos});
    // The start state has no children used, so its key is just the position.
    seen.Insert(pos);
    for (size_t next = 0; next < queue.size() && !exhausted_; ++next) {
        // Copied, not referenced: adding to the queue below may move its storage.
        const auto [mask, at] = queue[next];
        // An all-of ends only where all children are used, an any-of wherever at least one is.
        if (all ? mask == full : mask != 0)
            out.push_back(at);
        for (size_t i = 0; i < count; ++i) {
            if (mask & (1u << i))
                continue;
            const EndSpan ends = EndsOf(*node.children[i], at);
            Spend(ends.size());
            for (uint32_t end : ends) {
                const uint32_t used = mask | (1u << i);
                // Different orders that use the same children and reach the same position become
                // one state, which keeps the search from trying every permutation.
                if (seen.Insert((uint64_t(used) << 32) | end))
                    queue.emplace_back(used, end);
            }
        }
    }
}

// Both bounds are inclusive and the bare number is compared, whatever its unit.
bool CssValueMatcher::InRange(const CssSyntaxNode& node, double value) const
{
    return !node.hasRange || (value >= node.rangeMin && value <= node.rangeMax);
}

void CssValueMatcher::Type(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    if (node.baseType != CssBaseType::kNone) {
        BaseType(node, pos, out);
        return;
    }
    const CssSyntaxNode* syntax = CssValueSyntax::Target(node);
    if (!syntax) {
        // A type neither the data nor this checker defines: any one component rather than a false error
        // (not any run of them, which would make long lists quadratic).
        if (pos < Limit(pos)) {
            // A block is taken whole up to its closer. The minimum covers an unclosed block, where
            // close_ is n and adding one would go too far.
            const uint32_t after =
                OpensBlock(tokens_[pos].kind) ? std::min<uint32_t>(close_[pos] + 1, Limit(pos)) : pos + 1;
            Reached(after);
            out.push_back(after);
        }
        return;
    }
    // Saved because the inner match may move farthest_ past a number that is then refused for its
    // range.
    const size_t farthest = farthest_;
    const EndSpan ends = EndsOf(*syntax, pos);
    out.assign(ends.begin(), ends.end());
    // The range written on a reference applies to a literal number at its start; a math function
    // is let through, as its result is not computed.
    if (node.hasRange && pos < Limit(pos)) {
        const CssToken& token = tokens_[pos];
        const bool numeric = token.kind == CssTokenKind::kNumber || token.kind == CssTokenKind::kPercentage ||
                             token.kind == CssTokenKind::kDimension;
        if (numeric && !InRange(node, token.number)) {
            out.erase(std::remove(out.begin(), out.end(), pos + 1), out.end());
            // Puts the failure back on the number itself unless an earlier attempt had got
            // farther.
            farthest_ = std::max<size_t>(farthest, pos);
            NoteOutOfRange(pos);
        }
    }
}

// Matches a built-in type. Apart from math functions and the any-value type, a match takes exactly
// one token.
void CssValueMatcher::BaseType(const CssSyntaxNode& node, uint32_t pos, Ends& out)
{
    const bool atToken = pos < Limit(pos);
    const CssToken* token = atToken ? &tokens_[pos] : nullptr;
    auto take = [&](bool ok) {
        if (ok) {
            Reached(pos + 1);
            out.push_back(pos + 1);
        }
    };
    if (const NumericType* numeric = NumericTypeOf(node.baseType)) {
        if (!token)
            return;
        // The function is taken up to its closer and fits any numeric type, without a check of
        // range, integer or unit.
        if (token->kind == CssTokenKind::kFunction && MathFunctions().count(MarkupScanner::Lower(Name(pos)))) {
            const uint32_t close = close_[pos];
            const uint32_t after = close < tokens_.size() ? close + 1 : close;
            Reached(after);
            out.push_back(after);
            return;
        }
        // The withUnitKind test keeps the generic dimension type out, as its table row also names
        // kLength; that type still needs a unit.
        if (numeric->kind == CssTokenKind::kDimension && numeric->withUnitKind &&
            numeric->unitKind == CssUnitKind::kLength && token->kind == CssTokenKind::kNumber && token->number == 0)
            return take(true); // a unitless zero is a length
        if (token->kind != numeric->kind)
            return;
        // Tested before the integer and unit checks, so the out-of-range note is made for them
        // too.
        if (!InRange(node, token->number)) {
            NoteOutOfRange(pos);
            return;
        }
        // The test is on how the number is written, so "1.0" is not an integer.
        if (node.baseType == CssBaseType::kInteger && !token->integer)
            return;
        if (node.baseType == CssBaseType::kPositiveInteger && (!token->integer || token->number <= 0))
            return;
        if (numeric->withUnitKind) {
            // The unit is cut and lowered before the lookup, so "7PX\9" is looked up as "px".
            const CssData::Unit* unit = CssData::FindUnit(MarkupScanner::Lower(WithoutIeHack(Name(pos), false)));
            return take(unit && unit->kind == numeric->unitKind);
        }
        return take(true);
    }
    // White space marks "no token" here: no case below accepts it, which also keeps `token` from
    // being read when it is null.
    const CssTokenKind kind = token ? token->kind : CssTokenKind::kWhitespace;
    switch (node.baseType) {
    case CssBaseType::kIdent: return take(kind == CssTokenKind::kIdent);
    case CssBaseType::kCustomIdent:
        // The wide keywords and "default" have meanings of their own and cannot serve as custom
        // names.
        return take(kind == CssTokenKind::kIdent && !IsWideKeyword(Name(pos)) && !EqualsNoCase(Name(pos), "default"));
    case CssBaseType::kDashedIdent: return take(kind == CssTokenKind::kIdent && Name(pos).starts_with("--"));
    case CssBaseType::kString: return take(kind == CssTokenKind::kString);
    case CssBaseType::kUrlToken: return take(kind == CssTokenKind::kUrl);
    case CssBaseType::kHashToken: return take(kind == CssTokenKind::kHash);
    case CssBaseType::kFunctionToken: return take(kind == CssTokenKind::kFunction);
    case CssBaseType::kDelimToken: return take(kind == CssTokenKind::kDelim);
    case CssBaseType::kUnicodeRange: return take(kind == CssTokenKind::kUnicodeRange);
    // Wants a bare number, so "0" fits and "0px" does not.
    case CssBaseType::kZero: return take(kind == CssTokenKind::kNumber && token->number == 0);
    case CssBaseType::kHexColor: {
        if (kind != CssTokenKind::kHash)
            return;
        const std::string_view digits = Name(pos);
        const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        // Three or six digits give a colour, four or eight add alpha; "#abcde" with five is
        // refused.
        const size_t n = digits.size();
        return take(hex && (n == 3 || n == 4 || n == 6 || n == 8));
    }
    // Offers an end after each whole component, so blocks are not split: for "a ( b ) c" from 0
    // the ends are 1, 4 and 5. At least one component is needed.
    case CssBaseType::kAnyValue: {
        const uint32_t limit = Limit(pos);
        for (uint32_t at = pos; at < limit;) {
            at = OpensBlock(tokens_[at].kind) ? std::min<uint32_t>(close_[at] + 1, limit) : at + 1;
            out.push_back(at);
        }
        if (!out.empty())
            Reached(out.back());
        Spend(out.size());
        return;
    }
    default: return;
    }
}
