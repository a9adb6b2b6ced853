/*
 * Reports elements that stand where the content model does not let them, and elements whose
 * children break its rules as a group. Enter judges an element against those still open and then
 * pushes it on open_; Leave pops it and judges its children. The counts and stacks kept beside
 * open_ answer questions about ancestors without a walk up the tree, which works only if elements
 * are left in the reverse order of entering. What is remembered about the page, such as a charset
 * already seen, is not reset here, so one object serves one page.
 */
#include "engine/html/ContentModelCheck.h"

#include "engine/html/HtmlNodeTools.h"
#include "engine/html/HtmlVocabulary.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <string_view>

namespace {

using namespace ContentModel;
using namespace HtmlNodeTools;
using zovengine::kError;

// Children the parser put where the page did not: its own parse errors speak for them.
constexpr unsigned kPlacedByParser = GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED |
                                     GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                     GUMBO_INSERTION_ADOPTION_AGENCY_CLONED | GUMBO_INSERTION_ADOPTION_AGENCY_MOVED |
                                     GUMBO_INSERTION_FOSTER_PARENTED;

bool HasAttribute(const GumboElement& element, const char* attribute)
{
    return Attribute(element, attribute) != nullptr;
}

// The categories of an element with its row, interactive content decided by its attributes.
uint16_t CategoriesOf(const GumboElement& element, int row)
{
    const Row& data = RowAt(row);
    uint16_t categories = data.categories & ~kTransparent;
    bool interactive = false;
    switch (data.interactive) {
    case kNever: break;
    case kAlways: interactive = true; break;
    case kWithHref: interactive = HasAttribute(element, "href"); break;
    case kWithControls: interactive = HasAttribute(element, "controls"); break;
    case kWithUsemap: interactive = HasAttribute(element, "usemap"); break;
    // Without "type" the element counts as interactive. The value is trimmed and put in lower case
    // first, so " Hidden " is hidden too.
    case kUnlessHidden: {
        const GumboAttribute* type = Attribute(element, "type");
        interactive = !type || LowerCase(Trimmed(type->value)) != "hidden";
        break;
    }
    }
    if (interactive)
        categories |= kInteractive;
    // A hidden control also loses its labelable bit, so CheckOwnRules does not count it as the one
    // control of a label.
    if (data.interactive == kUnlessHidden && !interactive)
        categories &= ~kLabelable;
    return categories;
}

// The offset of the first character of script text that is neither white
// space nor a comment, or npos: a script that loads its code from "src"
// may hold only comments that document it.
size_t FirstCode(std::string_view text)
{
    size_t at = 0;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
        } else if (text.substr(at, 2) == "//") {
            const size_t end = text.find('\n', at);
            at = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text.substr(at, 2) == "/*") {
            const size_t end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
        } else {
            return at;
        }
    }
    return std::string_view::npos;
}

// The first character of the element's text that is not white space, with its node.
const char* FirstVisibleCharacter(const GumboElement& element)
{
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_CDATA)
            continue;
        // The source text is read, not the decoded text, so the pointer lies in the page and can
        // be reported as a place. A character reference counts as visible through its ampersand,
        // even one for a space.
        const GumboStringPiece& original = child->v.text.original_text;
        for (size_t at = 0; at < original.length; ++at) {
            if (!IsSpace(original.data[at]))
                return original.data + at;
        }
    }
    return nullptr;
}

// The names of the ancestors a row needs, for messages.
std::string AncestorNames(const Model& model)
{
    std::vector<std::string_view> names;
    for (const Ancestor& ancestor : model.ancestors) {
        if (ancestor.row < 0 || ancestor.parent >= 0)
            continue; // x>div>self repeats x
        const std::string_view name = RowAt(ancestor.row).name;
        // "template" still satisfies the rule in CheckAncestors but is left out of the message,
        // and a name found in two paths is written once.
        if (name != "template" && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::string text;
    // Three names read "a, b or c": the last is joined by " or ", those between by a comma.
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + QuotedTag(names[i]);
    return text;
}

} // namespace

// The tables indexed by row get one entry for each loaded row. The two remembered rows would be -1
// if the data lacked them, which is why CheckContent tests for a real parent row before comparing.
ContentModelCheck::ContentModelCheck(FindingSink& sink)
    : sink_(sink), openRows_(RowCount(), 0), excludedRow_(RowCount()), divRow_(RowOf("div")), dlRow_(RowOf("dl"))
{
}

// Enter calls this with 1 and Leave with -1, and since the model of a row does not change, both
// calls touch the same stacks. The pop does not look at which node it drops, so a call for any
// element but the last one pushed would remove the wrong entry.
void ContentModelCheck::PushExclusions(const GumboNode& node, int row, int delta)
{
    const Model& model = ModelAt(row);
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        if (model.excluded.categories & (1u << bit)) {
            auto& stack = excludedCategory_[size_t(bit)];
            delta > 0 ? stack.push_back(&node) : stack.pop_back();
        }
    }
    for (size_t each = 0; each < excludedRow_.size(); ++each) {
        if (model.excluded.rows.test(each))
            delta > 0 ? excludedRow_[each].push_back(&node) : excludedRow_[each].pop_back();
    }
    if (model.excludesTabindex)
        delta > 0 ? excludedTabindex_.push_back(&node) : excludedTabindex_.pop_back();
}

void ContentModelCheck::Enter(const TreeElement& entered)
{
    const GumboNode& node = entered.node;
    const std::string& name = entered.name;
    const GumboElement& element = node.v.element;
    // The row stays -1 for HTML elements that are not current and for foreign elements other than
    // svg and math themselves. Custom elements have no row either, but their place is still
    // checked as content.
    int row = -1;
    bool custom = false;
    if (element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        if (HtmlVocabulary::ElementStatus(name) == HtmlVocabulary::Status::Current)
            row = RowOf(name);
        else
            custom = HtmlVocabulary::IsCustomElementName(name);
    } else if (name == "svg" || name == "math") {
        row = RowOf(name);
    }
    // The checks of the place read open_.back() as the parent, so the root, met while open_ is
    // empty, must be kept out here.
    const bool checked = (row >= 0 || custom) && !open_.empty() && element.original_tag.length > 0 &&
                         (node.parse_flags & kPlacedByParser) == 0;
    // A custom element counts as flow and phrasing content, so it fits wherever either is taken.
    const uint16_t categories = row >= 0 ? CategoriesOf(element, row) : uint16_t(kFlow | kPhrasing);
    if (checked) {
        // The first check that reports ends the chain, so a misplaced element gets one finding
        // about its place. The first two use the row as an index and so may run only when there is
        // one.
        if (!(row >= 0 && (CheckExcluded(element, name, row, categories) || CheckAncestors(element, name, row))))
            CheckContent(element, name, row, categories);
    }
    // These rules do not depend on where the parser put the element, so moved elements are
    // included as long as their tag is in the source.
    if (row >= 0 && element.tag_namespace == GUMBO_NAMESPACE_HTML && element.original_tag.length > 0)
        CheckOwnRules(element, name, categories);

    // The element is pushed only after its checks, so that open_.back() is its parent during them
    // and it never counts as its own ancestor. A model of -1 lets its children be anything.
    Open self{&node, row, -1, false};
    if (row >= 0 && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        const Row& data = RowAt(row);
        // A transparent element passes on the model of its parent, which may itself be inherited.
        // With "ins" and "del" both transparent, in p > ins > del the children of "del" are judged
        // by the model of "p".
        if (data.categories & kTransparent)
            self.model = open_.empty() ? -1 : open_.back().model;
        else if (!ModelAt(row).anyContent)
            self.model = row;
        ++openRows_[size_t(row)];
        const Model& model = ModelAt(row);
        self.excludes = model.excluded.categories != 0 || model.excluded.rows.any() || model.excludesTabindex;
        if (self.excludes)
            PushExclusions(node, row, 1);
        // The size before the push is the index the label is about to take. With two elements open
        // that is 2, and Leave finds the size at 2 again once the label is popped, which tells it
        // to drop this entry.
        if (name == "label")
            labels_.push_back(open_.size());
    }
    open_.push_back(self);
}

void ContentModelCheck::Leave(const GumboNode& node)
{
    // A node that is not on top is ignored and nothing is popped for it, so the counts and
    // exclusion stacks stay in step with open_.
    if (open_.empty() || open_.back().node != &node)
        return;
    const Open self = open_.back();
    open_.pop_back();
    if (self.row < 0)
        return;
    const GumboElement& element = node.v.element;
    if (element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        // Only what Enter recorded is undone: svg and math have a row but were never counted, so
        // the namespace test must be the same in both methods.
        if (self.excludes)
            PushExclusions(node, self.row, -1);
        --openRows_[size_t(self.row)];
        if (!labels_.empty() && labels_.back() == open_.size())
            labels_.pop_back();
        CheckChildren(element, self.row);
    }
}

bool ContentModelCheck::CheckExcluded(const GumboElement& element, const std::string& name, int row,
                                      uint16_t categories)
{
    // The back of each stack is the innermost open element that excludes the category or row.
    // Categories are tried from the lowest bit up and rows only if none matched, so several
    // forbidding ancestors still give one finding.
    const GumboNode* outer = nullptr;
    bool interactive = false;
    for (int bit = 0; bit < kCategoryCount && !outer; ++bit) {
        const auto& stack = excludedCategory_[size_t(bit)];
        if ((categories & (1u << bit)) && !stack.empty()) {
            outer = stack.back();
            interactive = (1u << bit) == kInteractive;
        }
    }
    if (!outer && !excludedRow_[size_t(row)].empty())
        outer = excludedRow_[size_t(row)].back();
    if (outer) {
        sink_.Add(element, kError,
                  QuotedTag(name) + " may not stand inside " + QuotedTag(NameOf(outer->v.element)) +
                      (interactive ? ": interactive elements cannot be nested." : "."));
        return true;
    }
    if (!excludedTabindex_.empty() && HasAttribute(element, "tabindex")) {
        sink_.Add(element, kError,
                  "An element with \"tabindex\" may not stand inside " +
                      QuotedTag(NameOf(excludedTabindex_.back()->v.element)) + ".");
        return true;
    }
    return false;
}

bool ContentModelCheck::CheckAncestors(const GumboElement& element, const std::string& name, int row)
{
    const Model& model = ModelAt(row);
    if (model.ancestors.empty())
        return false;
    const int parent = open_.back().row;
    const int grand = open_.size() > 1 ? open_[open_.size() - 2].row : -1;
    // One satisfied path is enough. A plain ancestor needs only an open count above zero, "x>self"
    // needs x as the parent, and "x>y>self" needs y as the parent and x as the grandparent.
    for (const Ancestor& ancestor : model.ancestors) {
        if (ancestor.row < 0)
            continue;
        if (!ancestor.chain ? openRows_[size_t(ancestor.row)] > 0
            : ancestor.parent < 0 ? parent == ancestor.row
                                  : parent == ancestor.parent && grand == ancestor.row)
            return false;
    }
    // The wording follows the first path alone, so a row that mixes chains with plain ancestors
    // gets the ending that suits whichever comes first.
    const bool chain = model.ancestors.front().chain;
    const GumboNode* up = open_.back().node;
    sink_.Add(element, kError,
              QuotedTag(name) + " must be inside " + AncestorNames(model) +
                  (chain ? ", not " + QuotedTag(NameOf(up->v.element)) + "." : "."));
    return true;
}

void ContentModelCheck::CheckContent(const GumboElement& element, const std::string& name, int row,
                                     uint16_t categories)
{
    const Open& parent = open_.back();
    // This must come before the test of parent.model, which for a transparent parent belongs to an
    // element further up and says nothing of children only the parent takes.
    if (row >= 0 && parent.row >= 0 && (RowAt(parent.row).categories & kTransparent) &&
        ModelAt(parent.row).content.rows.test(size_t(row)))
        return; // the parent's own children, like the sources of a video
    // A "div" has the same row everywhere, so its role as a group is recognised by the "dl"
    // directly above it. Script-supporting elements, "dt" and "dd" go on to the general test
    // below.
    const bool listGroup = parent.row >= 0 && parent.row == divRow_ && open_.size() > 1 &&
                           open_[open_.size() - 2].row == dlRow_;
    if (listGroup && !(categories & kScriptSupporting) && name != "dt" && name != "dd")
        return sink_.Add(element, kError,
                         QuotedTag(name) + " is not allowed inside a \"<div>\" of \"<dl>\", which groups \"<dt>\" and "
                                     "\"<dd>\" only.");
    // A custom element arrives with row -1 and can match by category only.
    if (parent.model < 0 || ModelAt(parent.model).content.Matches(row, categories))
        return;
    // The holder is the element whose model applied, not always the parent: a "div" in a
    // transparent "a" in an "h1" is reported against the "h1".
    const Model& model = ModelAt(parent.model);
    const std::string holder = RowAt(parent.model).name;
    std::string text = QuotedTag(name) + " is not allowed ";
    if (holder == "ul" || holder == "ol" || holder == "menu")
        text += "directly inside " + QuotedTag(holder) + "; wrap it in \"<li>\".";
    else if (holder == "dl")
        text += "directly inside \"<dl>\"; use \"<dt>\" and \"<dd>\".";
    else if (model.content.categories == kPhrasing && model.content.rows.none())
        text += "inside " + QuotedTag(holder) + ", which may hold only text and inline elements.";
    else
        text += "as a child of " + QuotedTag(holder) + ".";
    sink_.Add(element, kError, std::move(text));
}

void ContentModelCheck::CheckOwnRules(const GumboElement& element, const std::string& name, uint16_t categories)
{
    // The count belongs to the innermost open label and rises only for labelable elements. Testing
    // for exactly 2 reports the second control and stays silent on a third.
    if ((categories & kLabelable) && !labels_.empty() && ++open_[labels_.back()].controls == 2)
        sink_.Add(element, kError,
                  "A \"<label>\" may hold only one form control; " + QuotedTag(name) + " is its second.");
    // The increment comes last in the condition, so hidden ones are not counted, and only the
    // second visible one is reported.
    if (name == "main" && !HasAttribute(element, "hidden") && ++visibleMains_ == 2)
        sink_.Add(element, kError, "A page may have only one visible \"<main>\"; hide the others with \"hidden\".");
    if (name == "link" || name == "script")
        sawLinkOrScript_ = true;
    // The flag shows that one of them came earlier, which relies on elements being entered in
    // document order.
    if (name == "base" && sawLinkOrScript_)
        sink_.Add(element, kError, "\"<base>\" must come before every \"<link>\" and \"<script>\" of the page.");
    if (name == "meta" && HasAttribute(element, "charset")) {
        if (sawMetaCharset_)
            sink_.Add(element, kError, "A page may have only one \"<meta charset>\".");
        sawMetaCharset_ = true;
    }
    // Together with the next test this lets an area have both attributes or neither.
    if (name == "area" && HasAttribute(element, "alt") && !HasAttribute(element, "href"))
        sink_.Add(element, kError, "\"<area>\" with \"alt\" needs the attribute \"href\".");
    if (name == "area" && HasAttribute(element, "href") && !HasAttribute(element, "alt"))
        sink_.Add(element, kError, "\"<area>\" with \"href\" needs the attribute \"alt\".");
    if (name == "source" && !open_.empty() && open_.back().row >= 0) {
        const std::string_view parent = RowAt(open_.back().row).name;
        const bool picture = parent == "picture";
        if (picture || parent == "audio" || parent == "video") {
            // The wrong attribute is looked for first and reported alone: in a "picture", a source
            // with "src" and no "srcset" gives one finding, not a second about what is missing.
            const char* takes = picture ? "srcset" : "src";
            const char* other = picture ? "src" : "srcset";
            if (const GumboAttribute* wrong = Attribute(element, other))
                sink_.Add(*wrong, kError,
                          "The attribute \"" + std::string(other) + "\" is not allowed on \"<source>\" inside " +
                              QuotedTag(parent) + "; use \"" + takes + "\".");
            else if (!HasAttribute(element, takes))
                sink_.Add(element, kError,
                          "\"<source>\" inside " + QuotedTag(parent) + " needs the attribute \"" + takes + "\".");
        }
    }
    CheckTextOf(element, name);
}

void ContentModelCheck::CheckTextOf(const GumboElement& element, const std::string& name)
{
    if (name == "title" && !FirstVisibleCharacter(element)) {
        sink_.Add(element, kError, "\"<title>\" may not be empty.");
    } else if (name == "iframe") {
        if (const char* text = FirstVisibleCharacter(element))
            sink_.AddAt(text, 1, kError, "\"<iframe>\" may not hold content; remove what stands inside it.");
    } else if (name == "script" && HasAttribute(element, "src") && element.children.length > 0) {
        // The parser keeps the text of a script in a single node, so the first child is enough.
        // White space alone gets a node type of its own and ends the check here.
        const auto* child = static_cast<const GumboNode*>(element.children.data[0]);
        if (child->type != GUMBO_NODE_TEXT)
            return;
        const GumboStringPiece& original = child->v.text.original_text;
        const size_t code = FirstCode(std::string_view(original.data, original.length));
        if (code != std::string_view::npos)
            sink_.AddAt(original.data + code, 1, kError,
                        "A \"<script>\" with \"src\" may hold only comments; its code belongs in the file it loads.");
    }
}

void ContentModelCheck::CheckChildren(const GumboElement& element, int row)
{
    const Model& model = ModelAt(row);
    const std::string_view name = RowAt(row).name;
    if (name == "dl")
        CheckDefinitionList(element);
    if (model.order.empty() && model.required.empty() && model.once.none() && model.onceCategories == 0)
        return;
    std::vector<bool> found(model.required.size(), false);
    // Holds the rows of limited children met so far, while onceCategory counts those limited by
    // category.
    std::vector<int> seenOnce;
    int onceCategory = 0;
    size_t step = 0;
    bool ordered = true;
    std::string previous;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (!IsElementNode(child))
            continue;
        const GumboElement& kid = child->v.element;
        const std::string kidName = NameOf(kid);
        const bool html = kid.tag_namespace == GUMBO_NAMESPACE_HTML;
        // A foreign element can share its name with an HTML one, such as "title" inside svg, so
        // outside HTML only svg and math are looked up.
        const int kidRow = html || kidName == "svg" || kidName == "math" ? RowOf(kidName) : -1;
        const uint16_t categories = kidRow >= 0 ? CategoriesOf(kid, kidRow) : uint16_t(0);
        // Children the parser supplied meet a requirement too; only findings about a child itself
        // ask that it was written in the page.
        for (size_t r = 0; r < model.required.size(); ++r)
            found[r] = found[r] || model.required[r].Matches(kidRow, categories);
        const bool written = kid.original_tag.length > 0 && (child->parse_flags & kPlacedByParser) == 0;
        // A child limited by name is handled here and not counted by category below. There the old
        // value of the counter is tested: 0 for the first heading, 1 for the second, so each one
        // after the first is reported.
        if (written && kidRow >= 0 && model.once.test(size_t(kidRow))) {
            if (std::find(seenOnce.begin(), seenOnce.end(), kidRow) != seenOnce.end())
                sink_.Add(kid, kError, QuotedTag(kidName) + " may appear only once in " + QuotedTag(name) + ".");
            seenOnce.push_back(kidRow);
        } else if (written && (categories & model.onceCategories) && onceCategory++ > 0) {
            sink_.Add(kid, kError,
                      QuotedTag(kidName) + " is a second heading in " + QuotedTag(name) + ", which takes one.");
        }
        if (ordered && !model.order.empty()) {
            // The step moves to the first group from here on that matches, so groups may be
            // skipped or repeated. With the order "a b,c d" and the children b, d, c, the step
            // goes to 1, then 2; c matches nothing from 2 on but does match group 1, so it is
            // reported as following d.
            const size_t from = step;
            while (step < model.order.size() && !model.order[step].Matches(kidRow, categories))
                ++step;
            if (step == model.order.size()) {
                bool inOrder = false;
                for (const Matcher& group : model.order)
                    inOrder = inOrder || group.Matches(kidRow, categories);
                if (inOrder && written && !previous.empty()) {
                    sink_.Add(kid, kError,
                              QuotedTag(kidName) + " may not follow " + QuotedTag(previous) + " inside " +
                                  QuotedTag(name) + ".");
                    // The order is not tested any further, so one misplaced child does not bring a
                    // series of findings.
                    ordered = false;
                }
                // A child that fits no later group must not use up the remaining ones, so the
                // search goes on from where it stood.
                step = from;
            }
        }
        previous = kidName;
    }
    for (size_t r = 0; r < model.required.size(); ++r) {
        if (found[r])
            continue;
        const std::string_view needed = model.requiredNames[r];
        // For "head" the text names the title whatever word was missing, so it fits only while
        // that is all its row requires. A missing child of "html" is passed over in silence.
        if (name == "head") {
            sink_.AddAtEnd(element, kError, "The page has no \"<title>\"; add one to \"<head>\".");
        } else if (name != "html") {
            // The name is never empty, because ForEachModelWord skips empty words, so its first
            // letter can choose between "a" and "an".
            sink_.Add(element, kError,
                      QuotedTag(name) + " needs " +
                          (needed == "@heading" ? std::string("a heading (\"<h1>\" to \"<h6>\")")
                                               : (std::string_view("aeiou").find(needed[0]) != std::string_view::npos
                                                      ? "an "
                                                      : "a ") + QuotedTag(needed)) +
                          " inside it.");
        }
    }
}

// A list holds its terms and descriptions either directly or each group in a
// "<div>", never both ways at once.
void ContentModelCheck::CheckDefinitionList(const GumboElement& list)
{
    int way = 0; // 1: groups in divs, 2: terms and descriptions directly
    for (unsigned i = 0; i < list.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(list.children.data[i]);
        if (!IsElementNode(child) || child->v.element.original_tag.length == 0)
            continue;
        const GumboTag tag = child->v.element.tag;
        const int kind = tag == GUMBO_TAG_DIV ? 1 : tag == GUMBO_TAG_DT || tag == GUMBO_TAG_DD ? 2 : 0;
        if (kind == 0)
            continue;
        // The first child of either kind sets the way for the whole list and later ones do not
        // change it: with dt, div, dd only the "div" is reported.
        if (way == 0)
            way = kind;
        else if (kind != way)
            sink_.Add(child->v.element, kError,
                      "\"<dl>\" groups its terms either in \"<div>\" elements or not at all; " +
                          QuotedTag(NameOf(child->v.element)) + " mixes both.");
    }
}
