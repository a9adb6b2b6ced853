/*
 * Compiles the text of a CSS value syntax into a tree of nodes and keeps the compiled trees for
 * later callers. A lookup by property name, type name or raw text goes through a mutex-guarded
 * cache, which parses a text the first time its address is seen. The parser descends from the
 * loosest combinator to single terms, sharing one read position and one failure flag, and gives no
 * tree at all for a faulty text. References to other syntaxes stay as names while parsing; Target
 * resolves each on first use and remembers the answer in the node, so syntaxes may refer to one
 * another in cycles.
 */
#include "engine/css/CssValueSyntax.h"

#include "engine/css/CssData.h"
#include "engine/html/MarkupScanner.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

using Node = CssSyntaxNode;
using Kind = CssSyntaxNode::Kind;

// Shared by every tree, so nodes of different syntaxes get different ids. It is atomic because
// Compile can run outside the cache's lock, on several threads at once.
std::atomic<uint32_t> nextNodeId{1};

// Brackets, parentheses and functions nest no deeper than this: the parser
// and the matcher recurse once per level.
constexpr int kMaxNesting = 64;
// The largest count of a "{m,n}" multiplier.
constexpr uint32_t kMaxMultiplierCount = 1000;

// Nodes must be made here and not directly, since this is where they get their id.
std::unique_ptr<Node> NewNode(Kind kind, std::string text = {})
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->text = std::move(text);
    node->id = nextNodeId++;
    return node;
}

bool IsSyntaxNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A bound of a range or a multiplier count: a number, which may carry a unit
// ("0s"), or an infinity; nothing when the text is none of these.
std::optional<double> RangeBound(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The infinities are compared as whole strings, which is why the blanks are stripped first.
    // The negative one may be written with the ASCII hyphen or with the true minus sign.
    if (text == "∞" || text == "+∞")
        return std::numeric_limits<double>::infinity();
    if (text == "-∞" || text == "−∞")
        return -std::numeric_limits<double>::infinity();
    // from_chars accepts a leading minus but not a leading plus, so the plus is dropped by hand.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads words such as "inf" and "nan"; the finite check turns those away,
    // leaving the signs above as the way to write an infinity.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    // What follows the number is checked for its characters only and then dropped: "-90deg" gives
    // -90, and the caller never learns the unit.
    for (const char* unit = end; unit != text.data() + text.size(); ++unit)
        if (!IsSyntaxNameChar(*unit) && *unit != '%')
            return std::nullopt;
    return value;
}

// A multiplier's count: digits alone, and no more than any syntax needs.
std::optional<uint32_t> MultiplierCount(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    uint32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Text left after the digits ("2x"), an empty count and one too large for 32 bits all fail
    // here. 1000 is accepted and 1001 is not.
    if (error != std::errc() || end != text.data() + text.size() || count > kMaxMultiplierCount)
        return std::nullopt;
    return count;
}

struct BaseTypeName {
    std::string_view name;
    CssBaseType type;
};

// Several spellings may share one base type. Names are compared exactly, case included, and
// TypeReference does not lower them first.
constexpr BaseTypeName kBaseTypes[] = {
    {"number", CssBaseType::kNumber},
    {"number-token", CssBaseType::kNumber},
    {"integer", CssBaseType::kInteger},
    {"positive-integer", CssBaseType::kPositiveInteger},
    {"percentage", CssBaseType::kPercentage},
    {"percentage-token", CssBaseType::kPercentage},
    {"dimension", CssBaseType::kDimension},
    {"dimension-token", CssBaseType::kDimension},
    {"length", CssBaseType::kLength},
    {"angle", CssBaseType::kAngle},
    {"time", CssBaseType::kTime},
    {"frequency", CssBaseType::kFrequency},
    {"resolution", CssBaseType::kResolution},
    {"flex", CssBaseType::kFlex},
    {"decibel", CssBaseType::kDecibel},
    {"semitones", CssBaseType::kSemitones},
    {"ident", CssBaseType::kIdent},
    {"ident-token", CssBaseType::kIdent},
    {"custom-ident", CssBaseType::kCustomIdent},
    {"dashed-ident", CssBaseType::kDashedIdent},
    {"custom-property-name", CssBaseType::kDashedIdent},
    {"string", CssBaseType::kString},
    {"string-token", CssBaseType::kString},
    {"url-token", CssBaseType::kUrlToken},
    {"hash-token", CssBaseType::kHashToken},
    {"function-token", CssBaseType::kFunctionToken},
    {"delim-token", CssBaseType::kDelimToken},
    {"urange", CssBaseType::kUnicodeRange},
    {"unicode-range-token", CssBaseType::kUnicodeRange},
    {"zero", CssBaseType::kZero},
    {"hex-color", CssBaseType::kHexColor},
    {"any-value", CssBaseType::kAnyValue},
    {"declaration-value", CssBaseType::kAnyValue},
};

// kNone is not a fault: the reference keeps its name, which Target can look up among the named
// syntaxes.
CssBaseType BaseTypeOf(std::string_view name)
{
    for (const BaseTypeName& entry : kBaseTypes)
        if (entry.name == name)
            return entry.type;
    return CssBaseType::kNone;
}

// Recursive descent over the syntax text; a fault in it leaves `failed` set.
class SyntaxParser {
public:
    explicit SyntaxParser(std::string_view text) : text_(text) {}

    // Works once per parser, as the position and the failure flag are not reset. Text left over is
    // a fault: in "a ]" the sequence stops at the bracket, nobody consumes it, and the result is
    // null. An empty syntax gives null too.
    std::unique_ptr<Node> Parse()
    {
        auto node = OneOf();
        SkipSpace();
        if (failed_ || pos_ != text_.size())
            return nullptr;
        return node;
    }

private:
    void SkipSpace()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Moves past blanks even when the answer is false, but leaves `what` itself for the caller to
    // consume.
    bool Ahead(std::string_view what)
    {
        SkipSpace();
        return text_.substr(pos_, what.size()) == what;
    }
    bool AtSequenceEnd()
    {
        SkipSpace();
        // Testing for a single bar covers the double one as well, since it starts with the same
        // character.
        return pos_ >= text_.size() || text_[pos_] == ']' || text_[pos_] == ')' || Ahead("|") || Ahead("&&");
    }

    // One level of combinator: children joined by `separator`, parsed by `next`.
    // Every operand must be there: "a |" and "| a" are faults, not empty alternatives.
    template <typename Next>
    std::unique_ptr<Node> Joined(std::string_view separator, Kind kind, Next next)
    {
        auto first = Operand(next);
        // A lone operand is passed up without a group, so "a" alone goes through all the
        // combinator levels and comes out as one keyword node. Because "|" is also the start of
        // "||", the single bar needs the extra test here and in the loop.
        if (failed_ || !Ahead(separator) || (separator == "|" && Ahead("||")))
            return first;
        auto group = NewNode(kind);
        group->children.push_back(std::move(first));
        while (!failed_ && Ahead(separator) && !(separator == "|" && Ahead("||"))) {
            pos_ += separator.size();
            group->children.push_back(Operand(next));
        }
        return group;
    }
    template <typename Next>
    std::unique_ptr<Node> Operand(Next next)
    {
        auto operand = (this->*next)();
        // A sequence without terms means nothing stood between two separators or inside a pair of
        // brackets. The failure is flagged here because the levels above would otherwise accept
        // the empty node.
        if (!operand || (operand->kind == Kind::kSequence && operand->children.empty()))
            failed_ = true;
        return operand;
    }

    std::unique_ptr<Node> OneOf()
    {
        auto node = Joined("|", Kind::kOneOf, &SyntaxParser::AnyOf);
        // After a fault the groups below may hold null children, so the tree is dropped before the
        // loop reads any of them.
        if (failed_)
            return nullptr;
        if (node->kind == Kind::kOneOf)
            for (const auto& child : node->children) {
                // Plain keywords go into a set, so they can be found by name without trying each
                // alternative. One with a multiplier, as in "a? | b", needs that multiplier
                // honoured and stays among the others. Those are raw pointers to nodes owned by
                // `children`, so the children must not be removed or replaced afterwards.
                if (child->kind == Kind::kKeyword && child->min == 1 && child->max == 1)
                    node->keywords.insert(child->text);
                else
                    node->others.push_back(child.get());
            }
        return node;
    }
    // The nesting of these levels sets the precedence: "a b | c && d" becomes a choice between the
    // sequence "a b" and the pair "c && d".
    std::unique_ptr<Node> AnyOf() { return Joined("||", Kind::kAnyOf, &SyntaxParser::AllOf); }
    std::unique_ptr<Node> AllOf() { return Joined("&&", Kind::kAllOf, &SyntaxParser::Sequence); }

    std::unique_ptr<Node> Sequence()
    {
        auto group = NewNode(Kind::kSequence);
        while (!failed_ && !AtSequenceEnd())
            group->children.push_back(Term());
        // A single term replaces its group. An empty group is returned as it is, for Operand to
        // reject.
        if (group->children.size() == 1)
            return std::move(group->children.front());
        return group;
    }

    std::unique_ptr<Node> Term()
    {
        auto node = Atom();
        while (!failed_ && node && Multiplier(node)) {
        }
        return node;
    }

    // Applies one multiplier after the node, if any; a second one wraps the node first.
    bool Multiplier(std::unique_ptr<Node>& node)
    {
        // Blanks are not skipped, so a multiplier must touch its term. In "a ?" the question mark
        // is read as the start of a new term and fails the parse.
        if (pos_ >= text_.size())
            return false;
        const char c = text_[pos_];
        if (c != '?' && c != '*' && c != '+' && c != '#' && c != '{' && c != '!')
            return false;
        // Sets a flag without touching the counts, so it never needs a wrapper: in "[ a? b? ]!" it
        // lands on the bracketed group's own node.
        if (c == '!') {
            ++pos_;
            node->nonEmpty = true;
            return true;
        }
        // A count straight after "#" narrows that repetition: "a#{1,4}" is one node with min 1,
        // max 4 and commas. The count flag tells a bare "#" from "#{1,}", whose numbers are the
        // same, so in "a#{1,}{2}" the second count wraps the node.
        const bool countAfterHash = c == '{' && node->commaSeparated && node->min == 1 &&
                                    node->max == Node::kUnbounded && !node->hasMultiplierCount;
        if (node->min != 1 || node->max != 1 || node->commaSeparated) {
            if (!countAfterHash) {
                // The node has one set of counts, so a second multiplier would overwrite the
                // first. For "a+#" the inner node keeps "+" and the new outer sequence takes "#".
                auto wrapper = NewNode(Kind::kSequence);
                wrapper->children.push_back(std::move(node));
                node = std::move(wrapper);
            }
        }
        ++pos_;
        switch (c) {
        case '?': node->min = 0, node->max = 1; break;
        case '*': node->min = 0, node->max = Node::kUnbounded; break;
        case '+': node->min = 1, node->max = Node::kUnbounded; break;
        case '#': node->min = 1, node->max = Node::kUnbounded, node->commaSeparated = true; break;
        default: {
            const size_t close = text_.find('}', pos_);
            if (close == std::string_view::npos)
                return failed_ = true, false;
            const std::string_view counts = text_.substr(pos_, close - pos_);
            const size_t comma = counts.find(',');
            const std::optional<uint32_t> min = MultiplierCount(counts.substr(0, comma));
            // "{2}" means exactly two, "{2,}" two or more, and "{2,5}" two to five. The lower
            // bound cannot be left out: "{,3}" fails on its empty first part.
            const std::optional<uint32_t> max =
                comma == std::string_view::npos ? min
                : comma + 1 == counts.size()    ? Node::kUnbounded
                                                : MultiplierCount(counts.substr(comma + 1));
            // "{0,3}" is accepted, while "{3,2}" and "{0}" are faults.
            if (!min || !max || *max < *min || *max == 0)
                return failed_ = true, false;
            node->min = *min;
            node->max = *max;
            node->hasMultiplierCount = true;
            pos_ = close + 1;
        }
        }
        return true;
    }

    std::unique_ptr<Node> Atom()
    {
        SkipSpace();
        // In range because Sequence asks for a term only after AtSequenceEnd has found a character
        // left to read.
        const char c = text_[pos_];
        // Each opening goes one level deeper; the level is left with the Atom.
        const Nesting nesting(depth_);
        // The innermost term counts as a level too: a keyword in 63 brackets is at depth 64 and
        // passes, while one more bracket fails the whole parse.
        if (depth_ > kMaxNesting)
            return failed_ = true, nullptr;
        if (c == '[') {
            ++pos_;
            auto inner = OneOf();
            if (failed_ || !Ahead("]"))
                return failed_ = true, nullptr;
            ++pos_;
            // A bracketed group is its own node, so a multiplier after it does not land on its content.
            auto group = NewNode(Kind::kSequence);
            group->children.push_back(std::move(inner));
            return group;
        }
        if (c == '<')
            return TypeReference();
        if (c == '\'') {
            // The quoted text runs to the next quote with no escapes, so it can hold characters
            // the syntax itself uses, such as a bracket or a bar.
            const size_t close = text_.find('\'', pos_ + 1);
            if (close == std::string_view::npos)
                return failed_ = true, nullptr;
            const std::string_view quoted = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            if (quoted.empty())
                return failed_ = true, nullptr;
            if ( IsSyntaxNameChar(quoted[0]) && quoted.find(':') == std::string_view::npos)
                return NewNode(Kind::kKeyword, MarkupScanner::Lower(quoted));
            return NewNode(Kind::kToken, std::string(quoted));
        }
        if (c == '(') {
            ++pos_;
            auto node = NewNode(Kind::kParens);
            // Empty parentheses are allowed, unlike empty brackets. Their empty sequence is built
            // directly because OneOf would reject it as a missing operand.
            node->children.push_back(Ahead(")") ? NewNode(Kind::kSequence) : OneOf());
            if (failed_ || !Ahead(")"))
                return failed_ = true, nullptr;
            ++pos_;
            return node;
        }
        if (IsSyntaxNameChar(c)) {
            const size_t begin = pos_;
            while (pos_ < text_.size() && IsSyntaxNameChar(text_[pos_]))
                ++pos_;
            std::string name = MarkupScanner::Lower(text_.substr(begin, pos_ - begin));
            // The parenthesis must follow the name at once: "a(b)" is a function, but "a (b)" is a
            // keyword followed by a parenthesised group.
            if (pos_ < text_.size() && text_[pos_] == '(') {
                ++pos_;
                auto node = NewNode(Kind::kFunction, std::move(name));
                node->children.push_back(Ahead(")") ? NewNode(Kind::kSequence) : OneOf());
                if (failed_ || !Ahead(")"))
                    return failed_ = true, nullptr;
                ++pos_;
                return node;
            }
            return NewNode(Kind::kKeyword, std::move(name));
        }
        // These signs may stand bare as they have no other meaning here. A literal "+", "*", "#"
        // or "?" has to be quoted, or it is taken for a multiplier.
        if (c == ',' || c == '/' || c == ':' || c == ';' || c == '=' || c == '.' || c == '%') {
            ++pos_;
            return NewNode(Kind::kToken, std::string(1, c));
        }
        failed_ = true;
        return nullptr;
    }

    std::unique_ptr<Node> TypeReference()
    {
        const size_t close = text_.find('>', pos_);
        if (close == std::string_view::npos)
            return failed_ = true, nullptr;
        std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        if (inside.size() >= 2 && inside.front() == '\'' && inside.back() == '\'')
            return NewNode(Kind::kProperty, MarkupScanner::Lower(inside.substr(1, inside.size() - 2)));
        auto node = NewNode(Kind::kType);
        const size_t bracket = inside.find('[');
        if (bracket != std::string_view::npos) {
            // "[min,max]" closes the reference: nothing but blanks may follow it.
            const size_t closing = inside.find(']', bracket);
            if (closing == std::string_view::npos ||
                inside.find_first_not_of(' ', closing + 1) != std::string_view::npos)
                return failed_ = true, nullptr;
            const std::string_view range = inside.substr(bracket + 1, closing - bracket - 1);
            const size_t comma = range.find(',');
            const std::optional<double> low = RangeBound(range.substr(0, comma));
            // Without a comma there is no upper bound to read. The 0 only lets the check below
            // depend on the lower bound, and hasRange stays false.
            const std::optional<double> high =
                comma == std::string_view::npos ? std::optional<double>(0) : RangeBound(range.substr(comma + 1));
            if (!low || !high)
                return failed_ = true, nullptr;
            node->hasRange = comma != std::string_view::npos;
            node->rangeMin = *low;
            node->rangeMax = node->hasRange ? *high : 0;
            inside = inside.substr(0, bracket);
        }
        // In "<length [0,∞]>" the cut at the bracket leaves "length " with a blank, which would
        // match no base type.
        while (!inside.empty() && inside.back() == ' ')
            inside.remove_suffix(1);
        if (inside.empty())
            return failed_ = true, nullptr;
        node->text = std::string(inside);
        node->baseType = BaseTypeOf(node->text);
        return node;
    }

    // Gives the level back on every return from Atom, early failures included. Copying is disabled
    // because a copy would lower the depth a second time.
    struct Nesting {
        explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
    };

    std::string_view text_;
    // Stays within the length of the text, which the substr calls rely on: they throw for a start
    // beyond the end.
    size_t pos_ = 0;
    int depth_ = 0;
    // Once set it stays set; the parsing loops test it and stop, so a fault deep inside ends the
    // whole parse.
    bool failed_ = false;
};

// Compiled trees by the address of their syntax text, which the tables keep for the process.
const Node* Cached(std::string_view syntax)
{
    static std::mutex mutex;
    static std::unordered_map<const char*, std::unique_ptr<Node>> trees;
    std::lock_guard lock(mutex);
    // The length is not part of the key: a second view starting at the same address gets the first
    // one's tree. A faulty syntax is stored as null and so is not parsed again.
    auto [it, added] = trees.try_emplace(syntax.data());
    // Compiling under the lock makes other threads wait instead of parsing the same text twice. It
    // cannot deadlock, because the parser resolves no references and so never comes back here.
    if (added)
        it->second = CssValueSyntax::Compile(syntax);
    return it->second.get();
}

} // namespace

// Bypasses the cache: the caller owns the tree, and null means the syntax is faulty.
std::unique_ptr<CssSyntaxNode> CssValueSyntax::Compile(std::string_view syntax)
{
    return SyntaxParser(syntax).Parse();
}

// Null stands both for an unknown property and for one whose syntax did not parse.
const CssSyntaxNode* CssValueSyntax::ForProperty(std::string_view lowerName)
{
    const CssData::NamedSyntax* entry = CssData::FindProperty(lowerName);
    return entry ? Cached(entry->syntax) : nullptr;
}

const CssSyntaxNode* CssValueSyntax::ForType(std::string_view name)
{
    const CssData::NamedSyntax* entry = CssData::FindType(name);
    return entry ? Cached(entry->syntax) : nullptr;
}

// The text must stay unchanged at its address for the rest of the process. A temporary string's
// storage could be reused for another syntax, which would then get the wrong tree.
const CssSyntaxNode* CssValueSyntax::ForText(std::string_view syntax)
{
    return Cached(syntax);
}

const CssSyntaxNode* CssValueSyntax::Target(const CssSyntaxNode& reference)
{
    // The separate flag lets a null target be remembered too. The acquire pairs with the release
    // below, so a thread that sees the flag also sees the pointer and the finished tree behind it.
    if (reference.targetKnown.load(std::memory_order_acquire))
        return reference.target.load(std::memory_order_relaxed);
    const CssSyntaxNode* target = reference.kind == CssSyntaxNode::Kind::kProperty ? ForProperty(reference.text)
                                  : reference.kind == CssSyntaxNode::Kind::kType   ? ForType(reference.text)
                                                                                   : nullptr;
    // The pointer has to be stored before the flag, or another thread could read a null target as
    // final. Two threads may both get this far, which does no harm: the cache hands them the same
    // tree.
    reference.target.store(target, std::memory_order_relaxed);
    reference.targetKnown.store(true, std::memory_order_release);
    return target;
}
