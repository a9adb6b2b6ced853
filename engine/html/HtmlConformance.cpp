/*
 * Judges a parsed page against the rules of HTML in one depth-first walk and records what breaks
 * them as findings. Run looks at the doctype first unless the page is XML; then Enter judges an
 * element's name, attributes and place before its children are visited, and Leave judges its child
 * list afterwards. Both steps also pass the element to the checks in checks_, which share one sink
 * with the rules here. Ids, labels and form controls are gathered on the way, because a label may
 * name a control that comes later, so labels are judged only once the walk is over.
 */
#include "engine/html/HtmlConformance.h"

#include "engine/html/AriaCheck.h"
#include "engine/html/AttributeValueCheck.h"
#include "engine/css/BodyStyleRules.h"
#include "engine/html/ContentModelCheck.h"
#include "engine/html/ForeignContentCheck.h"
#include "engine/html/FormCheck.h"
#include "engine/html/HtmlNodeTools.h"
#include "engine/html/HtmlVocabulary.h"
#include "engine/html/KeywordSyntax.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/html/TableModelCheck.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <array>

namespace {

using namespace HtmlNodeTools;
using zovengine::kError;
using zovengine::kWarning;
using Status = HtmlVocabulary::Status;

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What to write instead of an obsolete element.
struct Replacement {
    std::string_view element;
    std::string_view instead;
};
// An obsolete element without an entry here gets the default advice of CheckElement, "use CSS
// instead", so a row is needed only where that advice would not fit.
constexpr std::array kObsoleteElements{
    Replacement{"acronym", "use \"<abbr>\" instead"},
    Replacement{"applet", "use \"<embed>\" or \"<object>\" instead"},
    Replacement{"bgsound", "use \"<audio>\" instead"},
    Replacement{"dir", "use \"<ul>\" instead"},
    Replacement{"frame", "use \"<iframe>\" and CSS instead"},
    Replacement{"frameset", "use \"<iframe>\" and CSS instead"},
    Replacement{"noframes", "use \"<iframe>\" and CSS instead"},
    Replacement{"image", "use \"<img>\" instead"},
    Replacement{"isindex", "use a form with a text field instead"},
    Replacement{"keygen", "use a key-generation script instead"},
    Replacement{"listing", "use \"<pre>\" and \"<code>\" instead"},
    Replacement{"xmp", "use \"<pre>\" and \"<code>\" instead"},
    Replacement{"plaintext", "use \"<pre>\" and \"<code>\" instead"},
    Replacement{"nextid", "use ids instead"},
    Replacement{"noembed", "use \"<object>\" with fallback content instead"},
    Replacement{"param", "use the \"data\" attribute of \"<object>\" instead"},
    Replacement{"rb", "put the base text directly in \"<ruby>\" instead"},
    Replacement{"rtc", "use \"<rt>\" in \"<ruby>\" instead"},
    Replacement{"menuitem", "use script to build menus instead"},
};

// Attributes that only set how a page looks.
constexpr std::array<std::string_view, 35> kPresentational{
    "align", "alink", "allowtransparency", "background", "bgcolor", "border", "bottommargin", "cellpadding",
    "cellspacing", "char", "charoff", "clear", "color", "compact", "face", "frame", "frameborder", "height", "hspace",
    "leftmargin", "link", "marginheight", "marginwidth", "noshade", "nowrap", "rightmargin", "rules", "scrolling",
    "size", "text", "topmargin", "valign", "vlink", "vspace", "width"};

// Attributes with a fixed set of values (ASCII case does not matter); "*" for every element.
// The values are one text, separated by "|" (a leading "|" allows the empty value): a
// static table must not hold std::initializer_list members, whose arrays die with the
// temporaries that built them.
struct Enumerated {
    std::string_view element;
    std::string_view attribute;
    std::string_view values;
};
// A page's value is put in lower case before it is compared, so every value needs a lower-case
// form here. "A" and "I" of "<ol>" match through "a" and "i"; they are listed so that the message
// shows them.
const std::array kEnumerated{
    Enumerated{"input", "type",
               "button|checkbox|color|date|datetime-local|email|file|hidden|image|month|number|password|radio|"
               "range|reset|search|submit|tel|text|time|url|week"},
    Enumerated{"button", "type", "submit|reset|button"},
    Enumerated{"*", "dir", "ltr|rtl|auto"},
    Enumerated{"*", "translate", "|yes|no"},
    Enumerated{"*", "draggable", "true|false"},
    Enumerated{"*", "spellcheck", "|true|false"},
    Enumerated{"*", "contenteditable", "|true|false|plaintext-only"},
    Enumerated{"form", "method", "get|post|dialog"},
    Enumerated{"input", "formmethod", "get|post|dialog"},
    Enumerated{"button", "formmethod", "get|post|dialog"},
    Enumerated{"form", "enctype", "application/x-www-form-urlencoded|multipart/form-data|text/plain"},
    Enumerated{"input", "formenctype", "application/x-www-form-urlencoded|multipart/form-data|text/plain"},
    Enumerated{"button", "formenctype", "application/x-www-form-urlencoded|multipart/form-data|text/plain"},
    Enumerated{"form", "autocomplete", "on|off"},
    Enumerated{"*", "inputmode", "none|text|tel|url|email|numeric|decimal|search"},
    Enumerated{"*", "enterkeyhint", "enter|done|go|next|previous|search|send"},
    Enumerated{"*", "autocapitalize", "off|none|on|sentences|words|characters"},
    Enumerated{"*", "popover", "|auto|manual|hint"},
    Enumerated{"button", "popovertargetaction", "toggle|show|hide"},
    Enumerated{"input", "popovertargetaction", "toggle|show|hide"},
    Enumerated{"textarea", "wrap", "soft|hard"},
    Enumerated{"ol", "type", "1|a|A|i|I"},
    Enumerated{"*", "referrerpolicy",
               "|no-referrer|no-referrer-when-downgrade|same-origin|origin|strict-origin|origin-when-cross-origin|"
               "strict-origin-when-cross-origin|unsafe-url"},
    Enumerated{"*", "fetchpriority", "high|low|auto"},
    Enumerated{"th", "scope", "row|col|rowgroup|colgroup"},
    Enumerated{"*", "crossorigin", "|anonymous|use-credentials"},
    Enumerated{"img", "loading", "lazy|eager"},
    Enumerated{"iframe", "loading", "lazy|eager"},
    Enumerated{"img", "decoding", "sync|async|auto"},
    Enumerated{"track", "kind", "subtitles|captions|descriptions|chapters|metadata"},
    Enumerated{"template", "shadowrootmode", "open|closed"},
};

// The length is tested first, so both characters exist when they are read. "hr" and "h7" have the
// right length but fail the digit range.
bool IsHeading(std::string_view name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// A missing attribute and an empty one both give an empty string; where the difference matters,
// ask Attribute for a null pointer instead.
std::string ValueOf(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = Attribute(element, name);
    return attribute ? std::string(attribute->value) : std::string();
}

// The encoding a content-type declaration names, or nothing.
std::string CharsetOfContentType(std::string_view content)
{
    // In "text/html; charset=UTF-8" the word is found at 11, so the value starts at 11 + 8 = 19
    // and gives "utf-8". The value ends at the next semicolon, or at the end of the text when
    // there is none.
    const std::string lower = LowerCase(content);
    const size_t charset = lower.find("charset=");
    if (charset == std::string::npos)
        return std::string();
    // This view points into the local string, so the result has to be copied out before the
    // function returns.
    std::string_view value = std::string_view(lower).substr(charset + 8);
    return std::string(Trimmed(value.substr(0, value.find(';'))));
}

} // namespace

// The output and the findings are held by reference and the text as a view, so all three must
// outlive this object. The checks are given sink_, which is declared before checks_ and therefore
// destroyed after them.
HtmlConformance::HtmlConformance(const GumboOutput& output, std::string_view text, bool xml, HtmlFindings& findings)
    : output_(output), text_(text), xml_(xml), findings_(findings), sink_(text, findings)
{
    // Findings at the same place of the page stay in this order.
    checks_.push_back(std::make_unique<FormCheck>(sink_));
    checks_.push_back(std::make_unique<AttributeValueCheck>(sink_));
    checks_.push_back(std::make_unique<AriaCheck>(sink_));
    checks_.push_back(std::make_unique<TableModelCheck>(sink_));
    checks_.push_back(std::make_unique<ForeignContentCheck>(sink_));
    checks_.push_back(std::make_unique<ContentModelCheck>(sink_));
}

std::string HtmlConformance::NameOf(const GumboElement& element) const
{
    // The qualification is needed: inside the class the member hides the helper of the same name,
    // and a plain call would call itself without end.
    return HtmlNodeTools::NameOf(element);
}

void HtmlConformance::AddAt(const char* data, size_t length, int32_t type, std::string text)
{
    sink_.AddAt(data, length, type, std::move(text));
}

void HtmlConformance::Add(const GumboElement& element, int32_t type, std::string text)
{
    sink_.Add(element, type, std::move(text));
}

// Labels can be judged only when labelable_ holds the controls of the whole page, and Finish gets
// ids_ only when the walk has filled it. Nothing is reset between runs, so one object serves one
// Run: a second would report the ids of the first as duplicates.
void HtmlConformance::Run()
{
    if (!xml_)
        CheckDoctype();
    Walk();
    CheckLabels();
    for (const auto& check : checks_)
        check->Finish(ids_);
}

void HtmlConformance::CheckDoctype()
{
    const GumboDocument& document = output_.document->v.document;
    if (!document.has_doctype)
        return; // the parse errors report a missing doctype
    const std::string_view system = document.system_identifier;
    // The place of the doctype is searched for in the text itself, within the first 4096 bytes, so
    // that a long page is not copied whole to lower case. If it is not found there, the finding
    // goes to offset 0 with length 0.
    const size_t at = LowerCase(text_.substr(0, 4096)).find("<!doctype");
    const size_t offset = at == std::string::npos ? 0 : at;
    // Adding 1 turns the index of ">" into a length: "<!DOCTYPE html>" has it at 14, which gives
    // 15. When no ">" follows within 1024 bytes, npos + 1 wraps round to 0 and the finding has no
    // length.
    const size_t length = at == std::string::npos ? 0 : text_.substr(offset, 1024).find('>') + 1;
    // A doctype passes only with the name "html" in either case, no public identifier, and a
    // system identifier that is empty or the one legacy string.
    if (LowerCase(document.name) == "html" && document.public_identifier[0] == '\0' &&
        (system.empty() || system == "about:legacy-compat"))
        return;
    // Only full quirks mode gets the stronger message; a doctype that leads to limited quirks or
    // to no quirks is reported as merely obsolete.
    sink_.AddAtOffset(offset, length, kError,
                      document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS
                          ? "This doctype puts browsers in quirks mode; use \"<!DOCTYPE html>\"."
                          : "Obsolete doctype; use \"<!DOCTYPE html>\".");
}

// The walk keeps its own stack in a vector instead of calling itself, so a deeply nested page does
// not deepen the call stack.
void HtmlConformance::Walk()
{
    struct Frame {
        const GumboNode* node;
        unsigned next; // the next child to visit
    };
    if (!output_.root)
        return;
    std::vector<Frame> frames;
    if (Enter(*output_.root))
        frames.push_back({output_.root, 0});
    // Trimming waits until the findings reach twice kept_, so each sort drops at least half of
    // them and is not repeated for every element: with kept_ at 1000 it happens at 2000. With the
    // default SIZE_MAX it never happens. Nothing trims after the loop, so more than kept_ findings
    // may remain at the end.
    while (!frames.empty()) {
        // Between elements no check holds a place in the findings.
        if (findings_.size() / 2 >= kept_)
            KeepFirstFindings(findings_, kept_);
        // This reference dies when push_back below moves the vector, so the frame's counter is
        // advanced before the push and the frame is not touched after it.
        Frame& frame = frames.back();
        const GumboVector& children = frame.node->v.element.children;
        // Leaving only after the last child means that everything below an element has been judged
        // before its own Leave.
        if (frame.next == children.length) {
            Leave(*frame.node);
            frames.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
        // Text and comments are skipped here; CheckChildren looks at the text it cares about from
        // the parent. When Enter returns false it has already called Leave, so no frame may be
        // pushed.
        if (IsElementNode(child) && Enter(*child))
            frames.push_back({child, 0});
    }
}

// Whether the walk goes on into the element's children.
bool HtmlConformance::Enter(const GumboNode& node)
{
    const GumboElement& element = node.v.element;
    // Only the roots of foreign content need a name: what stands below them is not HTML's to judge.
    std::string name;
    // Foreign stays the kind for SVG and MathML elements. HTML elements become Current only when
    // CheckElement accepts them; unknown, custom, obsolete and parser-made ones become Other.
    TreeElement::Kind kind = TreeElement::Kind::Foreign;
    if (element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        name = NameOf(element);
        kind = CheckElement(node, name) ? TreeElement::Kind::Current : TreeElement::Kind::Other;
    } else {
        if (element.tag == GUMBO_TAG_SVG || element.tag == GUMBO_TAG_MATH)
            name = NameOf(element);
        // Ids are unique across the whole page, so those of foreign elements go into the same map
        // as the HTML ones.
        if (const GumboAttribute* id = Attribute(element, "id"))
            CheckId(*id);
    }
    const TreeElement entered{node, name, kind};
    // For a current HTML element, CheckElement has already sent its attributes through
    // CheckAttribute, so a check sees the attributes of an element before its Enter.
    for (const auto& check : checks_)
        check->Enter(entered);
    // No frame is pushed for a template, so Walk will never leave it; the Leave below keeps the
    // calls to the checks in pairs.
    if (node.type != GUMBO_NODE_TEMPLATE)
        return true;
    Leave(node); // its content is a fragment for script to use, checked where it is used
    return false;
}

// Runs once for each entered node, after its subtree or, for a template, straight from Enter.
void HtmlConformance::Leave(const GumboNode& node)
{
    CheckChildren(node, NameOf(node.v.element));
    for (const auto& check : checks_)
        check->Leave(node);
}

// Whether the element is a current one of HTML, written in the page.
bool HtmlConformance::CheckElement(const GumboNode& node, const std::string& name)
{
    const GumboElement& element = node.v.element;
    // The parser adds elements whose tags were left out, such as "<tbody>", and gives them an
    // empty original tag. They are not reported, since the page has no place to point to, and they
    // count as Other.
    const bool written = element.original_tag.length > 0;
    const Status status = HtmlVocabulary::ElementStatus(name);
    // Only a name the vocabulary does not know can be custom, so a known name with a hyphen keeps
    // its own status.
    const bool custom = status == Status::Unknown && HtmlVocabulary::IsCustomElementName(name);
    if (written && status == Status::Unknown && !custom) {
        Add(element, kError, "Unknown element " + QuotedTag(name) + ".");
    } else if (const std::string why = custom ? KeywordSyntax::CheckCustomElementName(name) : std::string();
               written && !why.empty()) {
        Add(element, kError, "Bad element name " + QuotedTag(name) + ": " + why);
    } else if (written && status == Status::Obsolete) {
        std::string_view instead = "use CSS instead";
        for (const Replacement& replacement : kObsoleteElements) {
            if (replacement.element == name)
                instead = replacement.instead;
        }
        Add(element, kError, "The element " + QuotedTag(name) + " is obsolete; " + std::string(instead) + ".");
    } else if (written && status == Status::Current) {
        CheckAttributes(element, name);
        CheckRequired(element, name);
        CheckPlace(node);
        CheckHeadingAndLabel(element, name);
        return true;
    }
    // Current elements have returned by now, with their ids checked along with their other
    // attributes. The rest, such as "<my-box id=a>" or an obsolete element, still need this step,
    // or a duplicate of their id would go unnoticed.
    if (written) {
        if (const GumboAttribute* id = Attribute(element, "id"))
            CheckId(*id);
    }
    return false;
}

// What an element may hold and where it may stand is the content model's; a
// style sheet in the body has rules of its own, as it may be scoped.
void HtmlConformance::CheckPlace(const GumboNode& node)
{
    const GumboElement& element = node.v.element;
    if (element.tag != GUMBO_TAG_STYLE)
        return;
    // The climb ends at the body or at the document node, which is not an element. Any depth below
    // the body counts, not just its direct children.
    bool inBody = false;
    for (const GumboNode* above = node.parent; above && IsElementNode(above) && !inBody; above = above->parent)
        inBody = above->v.element.tag == GUMBO_TAG_BODY;
    if (!inBody)
        return;
    // The loop above found the body among the ancestors, so the parent is known to be an element
    // and reading it as one is valid.
    const GumboVector& siblings = node.parent->v.element.children;
    // Only what stands before the style sheet matters. White space and comments have node types of
    // their own and do not count, and the first real sibling ends the search, so there is one
    // finding per sheet.
    for (unsigned i = 0; i < node.index_within_parent && i < siblings.length; ++i) {
        const auto* before = static_cast<const GumboNode*>(siblings.data[i]);
        if (IsElementNode(before) || before->type == GUMBO_NODE_TEXT) {
            Add(element, kError, "A \"<style>\" in \"<body>\" must be the first child of its parent.");
            break;
        }
    }
    const GumboVector& kids = element.children;
    const auto* sheet = kids.length > 0 ? static_cast<const GumboNode*>(kids.data[0]) : nullptr;
    // An empty sheet has no child, and one of white space alone has a node of another type;
    // neither has rules to check.
    if (!sheet || sheet->type != GUMBO_NODE_TEXT)
        return;
    // The original text lies in the page's buffer, so an offset within the sheet becomes a place
    // in the page by adding it to the start: a finding at offset 12 is 12 bytes into the sheet.
    const GumboStringPiece& text = sheet->v.text.original_text;
    for (const BodyStyleFinding& finding : BodyStyleRules::Find(std::string_view(text.data, text.length)))
        AddAt(text.data + finding.offset, finding.length, kError, finding.text);
}

void HtmlConformance::CheckAttributes(const GumboElement& element, const std::string& name)
{
    if (HtmlVocabulary::IsCustomElementName(name))
        return;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string attributeName = LowerCase(attribute.name);
        const Status status = HtmlVocabulary::AttributeStatus(name, attributeName);
        const size_t length = attribute.original_name.length;
        // Plug-ins read parameters of their own from <embed>, so any plain name is allowed there.
        if (status == Status::Unknown && name == "embed" && attributeName.find(':') == std::string::npos)
            continue;
        // Unknown and obsolete attributes both end with continue, so only current ones have their
        // values checked.
        if (status == Status::Unknown) {
            AddAt(attribute.original_name.data, length, kError,
                  "The attribute \"" + attributeName + "\" is not allowed on " + QuotedTag(name) + ".");
            continue;
        }
        if (status == Status::Obsolete) {
            // Without "href" the element's own error names the attribute and what to use instead.
            if (attributeName == "name" && name == "a" && !Attribute(element, "href"))
                continue;
            // The advice depends on the attribute: "bgcolor" leads to CSS, "name" on "<img>" to an
            // id, and one that fits neither case is to be removed. Obsolete attributes are
            // warnings, while obsolete elements are errors.
            std::string instead = "remove it";
            if (std::find(kPresentational.begin(), kPresentational.end(), attributeName) != kPresentational.end())
                instead = "use CSS instead";
            else if (attributeName == "name" && (name == "a" || name == "img" || name == "embed"))
                instead = "use \"id\" instead";
            AddAt(attribute.original_name.data, length, kWarning,
                  "The attribute \"" + attributeName + "\" on " + QuotedTag(name) + " is obsolete; " + instead + ".");
            continue;
        }
        CheckAttributeValue(element, name, attribute, attributeName);
    }
}

void HtmlConformance::CheckAttributeValue(const GumboElement& element, const std::string& name,
                                          const GumboAttribute& attribute, const std::string& attributeName)
{
    const std::string_view value = attribute.value;
    // Points at the attribute's name, not its value. It returns nothing, so "return bad(...)"
    // reports and stops in one step, which gives at most one finding from here per attribute.
    auto bad = [&](std::string why) {
        AddAt(attribute.original_name.data, attribute.original_name.length, kError,
              "Bad value " + QuotedExcerpt(value) + " for \"" + attributeName + "\" on " + QuotedTag(name) +
                  ": " + why);
    };
    // Ids end here, so the checks in checks_ never get them through CheckAttribute.
    if (attributeName == "id")
        return CheckId(attribute);
    for (const Enumerated& rule : kEnumerated) {
        if ((rule.element == "*" || rule.element == name) && rule.attribute == attributeName) {
            // White space around the value and the case of its letters are forgiven: " POST "
            // passes as "post".
            const std::string lower = LowerCase(Trimmed(value));
            bool known = false;
            std::string allowed;
            // For "|yes|no", of length 7, the bars are found at 0 and 4 and give "" and "yes"; the
            // third search finds none and is cut to 7, which gives "no". Then start is 8 and the
            // loop ends. The empty value is shown as two quotes, so the message lists it visibly.
            for (size_t start = 0; start <= rule.values.size();) {
                const size_t bar = std::min(rule.values.find('|', start), rule.values.size());
                const std::string_view each = rule.values.substr(start, bar - start);
                known = known || each == lower;
                allowed += (allowed.empty() ? "" : ", ") + std::string(each.empty() ? "\"\"" : each);
                start = bar + 1;
            }
            // A value that fails its table stops here, so the checks below see only values that
            // passed or have no table.
            if (!known)
                return bad("use one of " + allowed + ".");
        }
    }
    for (const auto& check : checks_)
        check->CheckAttribute(element, name, attribute, attributeName);
    if (name == "meta" && attributeName == "charset" && LowerCase(Trimmed(value)) != "utf-8")
        return bad("HTML pages must be encoded in UTF-8; write <meta charset=\"utf-8\">.");
    if (name == "meta" && attributeName == "content" && LowerCase(ValueOf(element, "http-equiv")) == "content-type") {
        // A content type that names no encoding gives an empty string and passes; "text/html;
        // charset=iso-8859-1" is reported.
        const std::string charset = CharsetOfContentType(value);
        if (!charset.empty() && charset != "utf-8")
            return bad("HTML pages must be encoded in UTF-8; write <meta charset=\"utf-8\">.");
    }
}

void HtmlConformance::CheckRequired(const GumboElement& element, const std::string& name)
{
    // Presence is what counts, not the value, so alt="" satisfies the rule for images.
    auto has = [&](const char* attribute) { return Attribute(element, attribute) != nullptr; };
    auto need = [&](const char* attribute) {
        Add(element, kError, QuotedTag(name) + " needs the attribute \"" + attribute + "\".");
    };
    if (name == "img") {
        // Either source will do, and a "title" is accepted in place of "alt". The two tests are
        // separate, so a bare "<img>" gets both errors.
        if (!has("src") && !has("srcset"))
            need("src");
        if (!has("alt") && !has("title"))
            Add(element, kError,
                "\"<img>\" needs an \"alt\" attribute: a text that stands for the image (alt=\"\" when it is only "
                "decoration).");
    } else if (name == "a") {
        if (has("name") && !has("href"))
            Add(element, kError, "\"<a>\" with the obsolete \"name\" needs \"href\"; mark the target with an id instead.");
    } else if (name == "bdo" && !has("dir")) {
        // The missing attribute is part of the branch's condition; a "<bdo>" that has "dir" runs
        // on through the later branches and matches none of them.
        need("dir");
    } else if (name == "optgroup" && !has("label")) {
        need("label");
    } else if (name == "link") {
        // A linked-data property may name its object by "resource" instead of a link.
        if (!has("href") && !has("imagesrcset") && !(has("property") && has("resource")))
            need("href");
        if (!has("rel") && !has("itemprop") && !has("property"))
            need("rel");
        bool preload = false;
        // The scan must stop at the match: in rel="preload stylesheet" the second word would
        // otherwise set the flag back to false.
        ForEachToken(LowerCase(ValueOf(element, "rel")), [&](std::string_view token) {
            preload = token == "preload";
            return !preload;
        });
        if (preload && !has("as"))
            Add(element, kError, "\"<link rel=preload>\" needs the attribute \"as\", which says what it loads.");
    } else if (name == "meta") {
        // Naming something requires a content, while "charset" alone does not. The test for mixing
        // "property" with other keys stands apart, so it can add a second error to the same
        // element.
        if ((has("name") || has("http-equiv") || has("property")) && !has("content"))
            need("content");
        else if (!has("name") && !has("http-equiv") && !has("charset") && !has("itemprop") && !has("property"))
            Add(element, kError,
                "\"<meta>\" needs one of \"name\", \"http-equiv\", \"charset\", \"itemprop\" or \"property\".");
        if (has("property") && (has("http-equiv") || has("charset") || has("itemprop")))
            Add(element, kError,
                "\"<meta>\" with \"property\" may have neither \"http-equiv\", \"charset\" nor \"itemprop\".");
    } else if (name == "html" && !has("lang") && !has("xml:lang")) {
        Add(element, kWarning, "Add a \"lang\" attribute to \"<html>\" to declare the page's language.");
    } else if (name == "script" || name == "style") {
        const std::string type = LowerCase(Trimmed(ValueOf(element, "type")));
        if (type == "text/javascript" || type == "text/css")
            Add(element, kWarning, "The \"type\" attribute is unnecessary here; remove it.");
        // A missing or empty type means a classic script, as does any type that contains one of
        // the two words, such as "application/javascript".
        const bool classic = type.empty() || type.find("javascript") != std::string::npos ||
                             type.find("ecmascript") != std::string::npos;
        const bool data = !classic && type != "module" && type != "importmap" && type != "speculationrules";
        // A module may be async without "src". A classic script may not, and a data block such as
        // "application/json" may not in either case.
        if (name == "script" && has("async") && ((classic && !has("src")) || data))
            Add(element, kError,
                std::string("\"async\" has no effect on a \"<script>\" ") +
                    (data ? "that holds data" : "without \"src\"") + "; remove it.");
    }
}

void HtmlConformance::CheckChildren(const GumboNode& node, const std::string& name)
{
    const GumboElement& element = node.v.element;
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return;
    // For these lists only stray text is judged here; the rest of the loop is for "<dl>".
    const bool list = OneOf(name, {"ul", "ol", "menu"});
    if (!list && name != "dl")
        return;
    // Terms and descriptions come in groups, terms first: each group, in the list or in one of
    // its divs, ends in a description. A list that mixes both ways has an error of its own.
    bool termWaiting = false;
    bool termSeen = false;
    bool grouped = false;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        // The parser gives white space between items a node type of its own, so indentation is not
        // reported. The finding marks just the first byte of the text.
        if (child->type == GUMBO_NODE_TEXT && (list || name == "dl")) {
            AddAt(child->v.text.original_text.data, 1, kError,
                  "Text is not allowed directly inside " + QuotedTag(name) + "; put it in " +
                      (list ? "\"<li>\"." : "\"<dt>\" or \"<dd>\"."));
            continue;
        }
        if (!IsElementNode(child) || child->v.element.tag_namespace != GUMBO_NAMESPACE_HTML || name != "dl")
            continue;
        const GumboElement& kid = child->v.element;
        grouped = grouped || kid.tag == GUMBO_TAG_DIV;
        // The latest term or description decides whether a term waits: dt, dt, dd ends with none
        // waiting, and dt, dd, dt ends with one. A div is judged by its own content and leaves the
        // flag of the list alone.
        if (kid.tag == GUMBO_TAG_DIV && TermWithoutDescription(kid))
            sink_.AddAtEnd(kid, kError,
                           "\"<div>\" in \"<dl>\" has a term \"<dt>\" without a description \"<dd>\" after it.");
        else if (kid.tag == GUMBO_TAG_DT || kid.tag == GUMBO_TAG_DD)
            termWaiting = kid.tag == GUMBO_TAG_DT;
        if (kid.tag == GUMBO_TAG_DT)
            termSeen = true;
        else if (kid.tag == GUMBO_TAG_DD && !termSeen && !grouped) {
            Add(kid, kError, "\"<dd>\" needs a term \"<dt>\" before it in \"<dl>\".");
            // Marking a term as seen after the error keeps a run of descriptions at the start of a
            // list to one finding.
            termSeen = true;
        }
    }
    if (termWaiting && !grouped)
        sink_.AddAtEnd(element, kError, "\"<dl>\" has a term \"<dt>\" without a description \"<dd>\" after it.");
}

// The last "<dt>" or "<dd>" among the direct children decides, and other children are passed over:
// dt, dd, dt gives true, and a group with neither gives false.
bool HtmlConformance::TermWithoutDescription(const GumboElement& group)
{
    bool termWaiting = false;
    for (unsigned i = 0; i < group.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(group.children.data[i]);
        if (IsElementNode(child) && (child->v.element.tag == GUMBO_TAG_DT || child->v.element.tag == GUMBO_TAG_DD))
            termWaiting = child->v.element.tag == GUMBO_TAG_DT;
    }
    return termWaiting;
}

void HtmlConformance::CheckId(const GumboAttribute& attribute)
{
    const std::string value = attribute.value;
    const size_t length = attribute.original_name.length;
    // Empty ids and ids with white space return before they are stored, so repeating one gives
    // this error again and not a duplicate error.
    if (value.empty())
        return AddAt(attribute.original_name.data, length, kError, "An id may not be empty.");
    if (std::any_of(value.begin(), value.end(), IsSpace))
        return AddAt(attribute.original_name.data, length, kError,
                     "The id " + QuotedExcerpt(value) + " contains white space, which ids may not.");
    // try_emplace leaves an existing entry alone, so a third use still names the line of the
    // first. Ids are compared exactly, and "Main" and "main" are two ids.
    const auto [found, added] = ids_.try_emplace(value, std::to_string(attribute.name_start.line));
    if (!added)
        AddAt(attribute.original_name.data, length, kError,
              "Duplicate id " + QuotedExcerpt(value) + "; it was first used on line " + found->second + ".");
}

void HtmlConformance::CheckHeadingAndLabel(const GumboElement& element, const std::string& name)
{
    if (name == "label") {
        if (const GumboAttribute* target = Attribute(element, "for")) {
            // The label is only noted here, as offsets and copied text, because its control may
            // stand later in the page. Its role and aria attributes are errors only if the target
            // proves to be a control. A label without "for" is not noted.
            Label label{OffsetOf(target->original_name.data), target->original_name.length, target->value, {}};
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
                const std::string attributeName = LowerCase(attribute.name);
                if (attributeName == "role" || attributeName.starts_with("aria-"))
                    label.aria.push_back({OffsetOf(attribute.original_name.data), attribute.original_name.length,
                                          attributeName});
            }
            labels_.push_back(std::move(label));
        }
    }
    if (name == "input" || name == "button" || name == "select" || name == "textarea" || name == "meter" ||
        name == "output" || name == "progress") {
        const GumboAttribute* id = Attribute(element, "id");
        // A hidden input cannot be labelled, so its id is left out and a label pointing to it is
        // reported.
        if (id && !(name == "input" && LowerCase(ValueOf(element, "type")) == "hidden"))
            labelable_.insert(id->value);
    }
    if (!IsHeading(name))
        return;
    const int level = name[1] - '0';
    // 0 means no heading yet, so the first may have any level. After "<h2>" an "<h4>" is reported,
    // as 4 > 2 + 1, but going back up from "<h4>" to "<h2>" is not.
    if (lastHeading_ > 0 && level > lastHeading_ + 1)
        Add(element, kError,
            "The heading " + QuotedTag(name) + " follows " + QuotedTag("h" + std::to_string(lastHeading_)) +
                " and skips a level.");
    // The level is taken over even after an error, so h2, h4, h5 gives one finding and not two.
    lastHeading_ = level;
}

void HtmlConformance::CheckLabels()
{
    for (const Label& label : labels_) {
        // A target that is missing and one that belongs to another kind of element, such as a
        // "<div>", get the same error. The label's aria attributes are then not judged, as it
        // labels no control.
        if (!labelable_.contains(label.target)) {
            sink_.AddAtOffset(label.offset, label.length, kError,
                              "\"for\" of \"<label>\" must be the id of a form control; " +
                                  QuotedExcerpt(label.target) + " is none.");
            continue;
        }
        // The control takes its name and role from the label, so the label's own would be lost.
        for (const LabelAttribute& attribute : label.aria)
            sink_.AddAtOffset(attribute.offset, attribute.length, kError,
                              "The attribute \"" + attribute.name +
                                  "\" is not allowed on a \"<label>\" that labels a form control.");
    }
}
