#include "engine/html/HtmlParseErrors.h"

#include "engine/shared/AsciiText.h"
#include "engine/shared/EngineVocabulary.h"
#include "engine/html/HtmlGumboErrors.h"
#include "engine/html/HtmlVocabulary.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace HtmlParseErrors {
namespace {

using zovengine::kError;

// How far a token is searched for its end, so that one broken tag costs a
// bounded amount of work.
constexpr size_t kTokenScanLimit = 512;
constexpr size_t kUnknownElementScanLimit = 64 * 1024;

bool IsNameEnd(char c)
{
    return AsciiText::IsSpace(c) || c == '>' || c == '/';
}

// Elements the end of the document may leave open without a parse error:
// those whose end tag may be left out, but for a column group.
bool MayStayOpen(std::string_view name)
{
    return EngineVocabulary::EndTagMayBeOmitted(name) && name != "colgroup";
}

bool IsFormattingElement(std::string_view name)
{
    for (std::string_view element :
         {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"}) {
        if (name == element)
            return true;
    }
    return false;
}

bool InTableMode(GumboInsertionMode mode)
{
    return mode == GUMBO_INSERTION_MODE_IN_TABLE || mode == GUMBO_INSERTION_MODE_IN_TABLE_BODY ||
           mode == GUMBO_INSERTION_MODE_IN_ROW || mode == GUMBO_INSERTION_MODE_IN_TABLE_TEXT ||
           mode == GUMBO_INSERTION_MODE_IN_COLUMN_GROUP;
}

bool AfterBody(GumboInsertionMode mode)
{
    return mode == GUMBO_INSERTION_MODE_AFTER_BODY || mode == GUMBO_INSERTION_MODE_AFTER_AFTER_BODY ||
           mode == GUMBO_INSERTION_MODE_AFTER_FRAMESET || mode == GUMBO_INSERTION_MODE_AFTER_AFTER_FRAMESET;
}

// Where a node begins; a node the parser made up begins at the token that made it.
size_t StartOf(const GumboNode& node)
{
    switch (node.type) {
    case GUMBO_NODE_DOCUMENT: return 0;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: return node.v.element.start_pos.offset;
    default: return node.v.text.start_pos.offset;
    }
}

bool IsElementOrTemplate(const GumboNode& node)
{
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// How many text and comment nodes are stepped over, looking for the element
// before an offset, before the search gives up.
constexpr unsigned kSiblingScanLimit = 64;

class Collector {
public:
    Collector(const GumboOutput& output, std::string_view text, HtmlFindings& findings)
        : output_(output), text_(text), findings_(findings)
    {
    }

    void Run()
    {
        size_t lastOffset = std::string_view::npos;
        for (unsigned i = 0; i < output_.errors.length; ++i) {
            const auto& error = *static_cast<const GumboError*>(output_.errors.data[i]);
            const size_t offset = OffsetOf(error);
            // The parser reports a token again when it reprocesses it in another mode.
            if (offset == lastOffset)
                continue;
            const size_t before = findings_.size();
            Report(error, offset);
            if (findings_.size() != before)
                lastOffset = offset;
        }
    }

private:
    size_t OffsetOf(const GumboError& error) const
    {
        if (error.original_text >= text_.data() && error.original_text <= text_.data() + text_.size())
            return size_t(error.original_text - text_.data());
        return std::min<size_t>(error.position.offset, text_.size());
    }

    // The token at the offset, up to its ">" when it has one nearby.
    size_t TokenLength(size_t offset) const
    {
        const std::string_view rest = text_.substr(offset, kTokenScanLimit);
        const size_t end = rest.find('>');
        return end == std::string_view::npos ? std::min<size_t>(rest.size(), 1) : end + 1;
    }

    std::string TagNameAt(size_t offset) const
    {
        size_t begin = offset;
        while (begin < text_.size() && (text_[begin] == '<' || text_[begin] == '/'))
            ++begin;
        size_t end = begin;
        while (end < text_.size() && end - begin < kTokenScanLimit && !IsNameEnd(text_[end]))
            ++end;
        return AsciiText::LowerCase(text_.substr(begin, end - begin));
    }

    static std::string TagName(GumboTag tag) { return gumbo_normalized_tagname(tag); }

    static bool StackHolds(const GumboParserError& parser, GumboTag tag)
    {
        for (unsigned i = 0; i < parser.tag_stack.length; ++i) {
            if (GumboTag(reinterpret_cast<uintptr_t>(parser.tag_stack.data[i])) == tag)
                return true;
        }
        return false;
    }

    static GumboTag StackTag(const GumboParserError& parser, unsigned index)
    {
        return GumboTag(reinterpret_cast<uintptr_t>(parser.tag_stack.data[index]));
    }

    static std::string StackTop(const GumboParserError& parser)
    {
        if (parser.tag_stack.length == 0)
            return std::string();
        return TagName(GumboTag(reinterpret_cast<uintptr_t>(parser.tag_stack.data[parser.tag_stack.length - 1])));
    }

    // The parser's stack names elements of unknown name (custom elements,
    // misspelt tags) by none; such an element is found as the nearest start tag
    // of an unknown name before the error, looked for within a bounded stretch so
    // that many errors stay cheap.
    std::string StackTopAt(const GumboParserError& parser, size_t offset) const
    {
        std::string top = StackTop(parser);
        if (!top.empty() || parser.tag_stack.length == 0)
            return top;
        const size_t floor = offset > kUnknownElementScanLimit ? offset - kUnknownElementScanLimit : 0;
        for (size_t at = std::min(offset, text_.size()); at-- > floor;) {
            if (text_[at] != '<' || at + 1 >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[at + 1])))
                continue;
            std::string name = TagNameAt(at);
            if (gumbo_tagn_enum(name.data(), unsigned(name.size())) == GUMBO_TAG_UNKNOWN)
                return name;
        }
        return top;
    }

    // Where the comment the page ends in opens: the first "<!--" after the last
    // "-->", so that the message stands where the user must look.
    size_t UnclosedCommentStart(size_t end) const
    {
        const size_t lastClose = text_.rfind("-->", end);
        const size_t open = text_.find("<!--", lastClose == std::string_view::npos ? 0 : lastClose + 3);
        return open < end ? open : end;
    }

    void Add(size_t offset, size_t length, std::string text)
    {
        findings_.push_back({offset, length, kError, std::move(text)});
    }

    void Report(const GumboError& error, size_t offset);
    void ReportParser(const GumboParserError& parser, size_t offset, unsigned line);
    std::vector<const GumboNode*> OpenElementsAt(const GumboParserError& parser, size_t offset) const;
    std::vector<const GumboElement*> ClosedUnclosed(const GumboParserError& parser, size_t offset,
                                                    const std::string& name);
    const std::vector<const GumboElement*>* ClosedAlongWith(const char* endTag);
    void ReportEndTag(const GumboParserError& parser, size_t offset, const std::string& name, unsigned line);
    void ReportStartTag(const GumboParserError& parser, size_t offset, const std::string& name);
    void ReportEndOfFile(size_t offset);
    void ReportSelfClosing(size_t offset);

    const GumboOutput& output_;
    std::string_view text_;
    HtmlFindings& findings_;
    // The elements each end tag closed along with its own, by where the end tag is written.
    std::unordered_map<const char*, std::vector<const GumboElement*>> closedAlong_;
    bool closedAlongIndexed_ = false;
};

void Collector::Report(const GumboError& error, size_t offset)
{
    const std::string_view near = text_.substr(offset, 32);
    switch (error.type) {
    case GUMBO_ERR_PARSER: return ReportParser(error.v.parser, offset, error.position.line);
    case GUMBO_ERR_UNACKNOWLEDGED_SELF_CLOSING_TAG: return ReportSelfClosing(offset);
    case GUMBO_ERR_UTF8_INVALID:
    case GUMBO_ERR_UTF8_TRUNCATED: return Add(offset, 1, "Malformed UTF-8 byte sequence; save the page as UTF-8.");
    case GUMBO_ERR_UTF8_NULL: return Add(offset, 1, "The page holds a NUL character.");
    case GUMBO_ERR_NUMERIC_CHAR_REF_NO_DIGITS:
        return Add(offset, 2, "\"&#\" is not followed by a number; write \"&amp;\" for a literal \"&\".");
    case GUMBO_ERR_NUMERIC_CHAR_REF_WITHOUT_SEMICOLON:
        return Add(offset, near.find_first_not_of("&#xX0123456789abcdefABCDEF"),
                   "A numeric character reference must end with \";\".");
    case GUMBO_ERR_NUMERIC_CHAR_REF_INVALID:
        return Add(offset, near.find(';') == std::string_view::npos ? 2 : near.find(';') + 1,
                   "The numeric character reference stands for a character HTML does not allow (" +
                       std::to_string(error.v.codepoint) + ").");
    case GUMBO_ERR_NAMED_CHAR_REF_WITHOUT_SEMICOLON:
        return Add(offset, 1,
                   "A character reference must end with \";\" (or write \"&amp;\" for a literal \"&\").");
    case GUMBO_ERR_NAMED_CHAR_REF_INVALID:
        return; // "&foo;" of no known name stays the text as written; the checker of record accepts it
    case GUMBO_ERR_TAG_STARTS_WITH_QUESTION:
        // Server-side code has its own check.
        if (near.starts_with("<?php") || near.starts_with("<?=") || near.starts_with("<?PHP"))
            return;
        return Add(offset, TokenLength(offset),
                   "\"<?\" starts an XML processing instruction, which HTML does not have; remove it.");
    case GUMBO_ERR_TAG_INVALID:
        return Add(offset, 1, "\"<\" is not followed by a tag name; write \"&lt;\" for a literal \"<\".");
    case GUMBO_ERR_CLOSE_TAG_EMPTY: return Add(offset, 3, "An empty end tag \"</>\".");
    case GUMBO_ERR_CLOSE_TAG_INVALID:
        return Add(offset, TokenLength(offset), "\"</\" is not followed by a tag name.");
    case GUMBO_ERR_TAG_EOF:
    case GUMBO_ERR_CLOSE_TAG_EOF:
    case GUMBO_ERR_ATTR_NAME_EOF:
    case GUMBO_ERR_ATTR_DOUBLE_QUOTE_EOF:
    case GUMBO_ERR_ATTR_SINGLE_QUOTE_EOF:
    case GUMBO_ERR_ATTR_UNQUOTED_EOF:
    case GUMBO_ERR_ATTR_AFTER_EOF:
    case GUMBO_ERR_SOLIDUS_EOF: return Add(offset, 0, "The page ends inside a tag.");
    case GUMBO_ERR_SCRIPT_EOF: return Add(offset, 0, "The page ends inside a script.");
    case GUMBO_ERR_COMMENT_EOF:
    case GUMBO_ERR_COMMENT_END_BANG_EOF:
        return Add(UnclosedCommentStart(offset), 4, "The page ends inside a comment; close it with \"-->\".");
    case GUMBO_ERR_DOCTYPE_EOF: return Add(offset, 0, "The page ends inside the doctype.");
    case GUMBO_ERR_ATTR_NAME_INVALID:
        return Add(offset, 1, "An attribute name may not contain quotes, \"<\" or \"=\" here.");
    case GUMBO_ERR_ATTR_UNQUOTED_EQUALS:
    case GUMBO_ERR_ATTR_UNQUOTED_RIGHT_BRACKET:
        return Add(offset, 1, "An unquoted attribute value may not contain quotes, \"<\", \"=\" or \"`\"; quote it.");
    case GUMBO_ERR_ATTR_AFTER_INVALID:
        return Add(offset, 1, "Attributes must be separated by white space.");
    case GUMBO_ERR_DUPLICATE_ATTR:
        return Add(offset, std::string_view(error.v.duplicate_attr.name ? error.v.duplicate_attr.name : "").size(),
                   "The attribute \"" + std::string(error.v.duplicate_attr.name ? error.v.duplicate_attr.name : "") +
                       "\" appears twice on one tag.");
    case GUMBO_ERR_SOLIDUS_INVALID:
        return Add(offset, 1, "A \"/\" inside a tag must be followed by \">\".");
    case GUMBO_ERR_DASHES_OR_DOCTYPE:
        return Add(offset, TokenLength(offset),
                   "\"<!\" must start a comment \"<!--\" or the doctype; this is neither.");
    case GUMBO_ERR_COMMENT_BANG_AFTER_DOUBLE_DASH:
        return; // every browser ends the comment there, as at "-->"
    case GUMBO_ERR_DOCTYPE_INVALID:
    case GUMBO_ERR_DOCTYPE_SPACE:
    case GUMBO_ERR_DOCTYPE_RIGHT_BRACKET:
    case GUMBO_ERR_DOCTYPE_SPACE_OR_RIGHT_BRACKET:
    case GUMBO_ERR_DOCTYPE_END: return Add(offset, 1, "Malformed doctype; write \"<!DOCTYPE html>\".");
    default:
        // "--" inside a comment and the like were errors once; they are not now.
        return;
    }
}

void Collector::ReportParser(const GumboParserError& parser, size_t offset, unsigned line)
{
    if (parser.parser_state == GUMBO_INSERTION_MODE_INITIAL && parser.input_type != GUMBO_TOKEN_DOCTYPE)
        return Add(offset, parser.input_type == GUMBO_TOKEN_EOF ? 0 : TokenLength(offset),
                   "The page has no doctype; begin it with \"<!DOCTYPE html>\".");
    switch (parser.input_type) {
    case GUMBO_TOKEN_DOCTYPE:
        // A doctype at the start that is not "<!DOCTYPE html>" is named by the tree checks, by what it is.
        if (text_.find_first_not_of(" \t\r\n\f\xEF\xBB\xBF") == offset)
            return;
        return Add(offset, TokenLength(offset), "A doctype may only stand at the start of the page.");
    case GUMBO_TOKEN_END_TAG: return ReportEndTag(parser, offset, TagNameAt(offset), line);
    case GUMBO_TOKEN_START_TAG: return ReportStartTag(parser, offset, TagNameAt(offset));
    case GUMBO_TOKEN_EOF: return ReportEndOfFile(offset);
    case GUMBO_TOKEN_CHARACTER:
    case GUMBO_TOKEN_WHITESPACE:
        if (AfterBody(parser.parser_state))
            return Add(offset, 1, "Text after the end of the page's body.");
        if (InTableMode(parser.parser_state))
            return Add(offset, 1,
                       "Text is not allowed directly inside " + QuotedTag(StackTop(parser)) +
                           "; put it in a cell or move it out of the table.");
        return;
    case GUMBO_TOKEN_NULL: return Add(offset, 1, "The page holds a NUL character.");
    default: return;
    }
}

// The parser keeps the tags of its open elements only; the elements themselves
// are found in the tree, where on each level the open one is the last element
// that began before the offset, but for copies the parser made later of
// elements before it. Empty when the tree does not follow the stack.
std::vector<const GumboNode*> Collector::OpenElementsAt(const GumboParserError& parser, size_t offset) const
{
    std::vector<const GumboNode*> open;
    if (parser.tag_stack.length == 0 || !output_.root || output_.root->v.element.tag != StackTag(parser, 0))
        return open;
    open.push_back(output_.root);
    for (unsigned level = 1; level < parser.tag_stack.length; ++level) {
        const GumboVector& children = open.back()->v.element.children;
        auto child = [&](unsigned i) { return static_cast<const GumboNode*>(children.data[i]); };
        unsigned low = 0;
        unsigned high = children.length; // the first child at or after the offset
        while (low < high) {
            const unsigned middle = low + (high - low) / 2;
            if (StartOf(*child(middle)) < offset)
                low = middle + 1;
            else
                high = middle;
        }
        const GumboNode* found = nullptr;
        for (unsigned i = high, steps = 0; i > 0 && steps < kSiblingScanLimit; --i, ++steps) {
            const GumboNode* candidate = child(i - 1);
            if (!IsElementOrTemplate(*candidate))
                continue;
            if (candidate->v.element.tag == StackTag(parser, level))
                found = candidate;
            if (found || !(candidate->parse_flags & GUMBO_INSERTION_BY_PARSER))
                break;
        }
        if (!found)
            return {};
        open.push_back(found);
    }
    return open;
}

// The elements an end tag closes along with its own element, or, for the end
// of the body, leaves open, that needed an end tag of their own.
// One walk over the tree, on first need, so that many such end tags cost no more than one.
const std::vector<const GumboElement*>* Collector::ClosedAlongWith(const char* endTag)
{
    if (!closedAlongIndexed_) {
        closedAlongIndexed_ = true;
        std::vector<const GumboNode*> pending;
        if (output_.root)
            pending.push_back(output_.root);
        while (!pending.empty()) {
            const GumboNode* node = pending.back();
            pending.pop_back();
            const GumboElement& element = node->v.element;
            if ((node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) && !(node->parse_flags & GUMBO_INSERTION_BY_PARSER) &&
                element.original_end_tag.length > 0)
                closedAlong_[element.original_end_tag.data].push_back(&element);
            for (unsigned i = element.children.length; i > 0; --i) {
                const auto* child = static_cast<const GumboNode*>(element.children.data[i - 1]);
                if (IsElementOrTemplate(*child))
                    pending.push_back(child);
            }
        }
    }
    const auto found = closedAlong_.find(endTag);
    return found == closedAlong_.end() ? nullptr : &found->second;
}

std::vector<const GumboElement*> Collector::ClosedUnclosed(const GumboParserError& parser, size_t offset,
                                                           const std::string& name)
{
    std::vector<const GumboElement*> candidates;
    const char* const endTag = text_.data() + offset;
    if (name == "body" || name == "html") {
        // The parser ends the body once: the elements open then are found along its stack.
        const std::vector<const GumboNode*> open = OpenElementsAt(parser, offset);
        size_t from = open.size();
        for (size_t i = open.size(); i-- > 0;) {
            if (open[i]->v.element.tag == GUMBO_TAG_BODY) {
                from = i + 1;
                break;
            }
        }
        // An end of the body that the parser ignored (inside a table) closes nothing.
        if (from == open.size() ||
            (name == "html" ? open.front() : open[from - 1])->v.element.original_end_tag.data != endTag)
            return candidates;
        for (size_t i = from; i < open.size(); ++i) {
            if (open[i]->v.element.original_end_tag.length == 0 && !(open[i]->parse_flags & GUMBO_INSERTION_BY_PARSER))
                candidates.push_back(&open[i]->v.element);
        }
    } else if (const std::vector<const GumboElement*>* closed = ClosedAlongWith(endTag)) {
        candidates = *closed;
    }
    std::vector<const GumboElement*> unclosed;
    for (const GumboElement* element : candidates) {
        if (element->original_tag.length == 0 || element->tag_namespace != GUMBO_NAMESPACE_HTML)
            continue;
        const std::string elementName = TagNameAt(size_t(element->original_tag.data - text_.data()));
        if (!MayStayOpen(elementName) && !HtmlVocabulary::IsVoidElement(elementName))
            unclosed.push_back(element);
    }
    return unclosed;
}

void Collector::ReportEndTag(const GumboParserError& parser, size_t offset, const std::string& name, unsigned line)
{
    const size_t length = TokenLength(offset);
    const std::string top = StackTopAt(parser, offset);
    const bool open = parser.input_tag != GUMBO_TAG_UNKNOWN ? StackHolds(parser, parser.input_tag) : top == name;
    if (!open || top == name || AfterBody(parser.parser_state))
        return Add(offset, length,
                   "Stray end tag " + QuotedEndTag(name) + ": no " + QuotedTag(name) + " element is open here.");
    if (IsFormattingElement(name))
        return Add(offset, length,
                   "The end tag " + QuotedEndTag(name) + " breaks the nesting: " + QuotedTag(top) +
                       ", opened inside it, is still open; close that first.");
    const std::vector<const GumboElement*> unclosed = ClosedUnclosed(parser, offset, name);
    const std::string inner =
        unclosed.empty() ? top : TagNameAt(size_t(unclosed.back()->original_tag.data - text_.data()));
    Add(offset, length,
        "End tag " + QuotedEndTag(name) + " while " + QuotedTag(inner) + " inside it is still open; close " +
            QuotedTag(inner) + " first.");
    // Each element left open is named where it starts, when that is on another line.
    for (const GumboElement* element : unclosed) {
        if (element->start_pos.line == line)
            continue;
        const size_t at = size_t(element->original_tag.data - text_.data());
        const std::string elementName = TagNameAt(at);
        Add(at, element->original_tag.length,
            QuotedTag(elementName) + " is not closed before " + QuotedEndTag(name) + "; add " +
                QuotedEndTag(elementName) + ".");
    }
}

void Collector::ReportStartTag(const GumboParserError& parser, size_t offset, const std::string& name)
{
    const size_t length = TokenLength(offset);
    if (AfterBody(parser.parser_state))
        return Add(offset, length, QuotedTag(name) + " comes after the end of the page's body.");
    if (parser.input_tag != GUMBO_TAG_UNKNOWN && StackHolds(parser, parser.input_tag))
        return Add(offset, length,
                   "Start tag " + QuotedTag(name) + " while a " + QuotedTag(name) + " element is still open; " +
                       (name == "form" ? "forms cannot be nested." : "close the first one."));
    if (InTableMode(parser.parser_state) && (name == "td" || name == "th"))
        return Add(offset, length, "The cell " + QuotedTag(name) + " must be inside a row; add \"<tr>\" around it.");
    if (InTableMode(parser.parser_state))
        return Add(offset, length,
                   QuotedTag(name) + " is not allowed directly inside " + QuotedTag(StackTopAt(parser, offset)) +
                       "; put it in a cell.");
    const std::string top = StackTopAt(parser, offset);
    if (name.size() == 2 && name[0] == 'h' && top.size() == 2 && top[0] == 'h')
        return Add(offset, length, "A heading " + QuotedTag(name) + " inside the heading " + QuotedTag(top) + ".");
    Add(offset, length, QuotedTag(name) + " is not allowed here, inside " + QuotedTag(top) + ".");
}

void Collector::ReportEndOfFile(size_t offset)
{
    // The elements still open at the end are the last element on each level.
    size_t reported = 0;
    const GumboNode* node = output_.root;
    while (node && (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)) {
        const GumboElement& element = node->v.element;
        if (element.original_tag.length > 0 && element.original_end_tag.length == 0 &&
            element.tag_namespace == GUMBO_NAMESPACE_HTML && !(node->parse_flags & GUMBO_INSERTION_BY_PARSER)) {
            const size_t at = size_t(element.original_tag.data - text_.data());
            const std::string name = TagNameAt(at);
            if (!MayStayOpen(name) && !HtmlVocabulary::IsVoidElement(name)) {
                Add(at, element.original_tag.length,
                    QuotedTag(name) + " is never closed; add " + QuotedEndTag(name) + ".");
                ++reported;
            }
        }
        const GumboNode* last = nullptr;
        for (unsigned i = element.children.length; i > 0 && !last; --i) {
            const auto* child = static_cast<const GumboNode*>(element.children.data[i - 1]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                last = child;
        }
        node = last;
    }
    (void)offset;
    (void)reported;
}

void Collector::ReportSelfClosing(size_t offset)
{
    const std::string name = TagNameAt(offset);
    // The parser does not acknowledge the slash of void elements either; it means nothing there.
    if (HtmlVocabulary::IsVoidElement(name) || name.empty())
        return;
    Add(offset, TokenLength(offset),
        "\"<" + name + "/>\": \"/>\" does not close an HTML element that is not void; the element stays open. Write \"<" +
            name + "></" + name + ">\".");
}

} // namespace

void Collect(const GumboOutput& output, std::string_view text, HtmlFindings& findings)
{
    Collector(output, text, findings).Run();
}

} // namespace HtmlParseErrors
