/*
 * Judges each SVG or MathML element by itself, from its name and attributes alone. Enter passes on
 * only foreign elements; the namespace then decides which vocabulary the name is looked up in, and
 * an unknown name ends the work on that element with a single finding. For a known one the
 * attributes are walked under names that have their namespace prefix put back. The lookup tables
 * are built on first use and kept, and findings go straight to the sink.
 */
#include "engine/html/ForeignContentCheck.h"

#include "engine/html/ForeignVocabularyData.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/html/PathDataSyntax.h"
#include "engine/ZovEngineApi.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

using namespace HtmlNodeTools;
using zovengine::kError;

namespace {

// MathML attributes whose values browsers act on, with the values they take.
struct MathEnumerated {
    std::string_view element; // "*" for every element
    std::string_view attribute;
    std::string_view values;
};
// Apart from the namespace declaration on "math", an attribute without a row here takes any value:
// the table restricts values and does not say which attributes exist.
constexpr std::array kMathEnumerated{
    MathEnumerated{"math", "display", "block inline"},
    MathEnumerated{"*", "mathvariant",
                   "normal bold italic bold-italic double-struck bold-fraktur script bold-script fraktur sans-serif "
                   "bold-sans-serif sans-serif-italic sans-serif-bold-italic monospace initial tailed looped stretched"},
    MathEnumerated{"*", "dir", "ltr rtl"},
};

// The SVG elements by lower-case name, as the HTML parser compares them.
const ForeignVocabularyData::SvgElement* FindSvgElement(const std::string& name)
{
    // Built once, on the first call. The keys are lower-cased copies while the values point into
    // the static table, so "lineargradient" leads to an entry that still spells it
    // "linearGradient". `name` must therefore come in lower case; if two entries gave one key,
    // emplace would keep the first.
    static const auto index = [] {
        std::unordered_map<std::string, const ForeignVocabularyData::SvgElement*> map;
        for (size_t i = 0; i < ForeignVocabularyData::kSvgElementCount; ++i)
            map.emplace(LowerCase(ForeignVocabularyData::kSvgElements[i].name),
                        &ForeignVocabularyData::kSvgElements[i]);
        return map;
    }();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

// The set holds views and copies no characters, so `list` must outlive it; the callers pass
// constants of the generated tables.
std::unordered_set<std::string_view> WordSet(std::string_view list)
{
    std::unordered_set<std::string_view> set;
    ForEachToken(list, [&set](std::string_view each) {
        set.insert(each);
        return true;
    });
    return set;
}

bool IsMathElement(const std::string& name)
{
    static const auto names = WordSet(ForeignVocabularyData::kMathElements);
    return names.contains(name);
}

bool IsSvgGlobal(const std::string& attribute)
{
    static const auto names = WordSet(ForeignVocabularyData::kSvgGlobalAttributes);
    return names.contains(attribute) || attribute.starts_with("aria-") || attribute.starts_with("data-");
}

// The attribute's name with the prefix the parser took off for its namespace.
std::string QualifiedName(const GumboAttribute& attribute)
{
    const std::string name = LowerCase(attribute.name);
    // A prefix is added only where the name does not carry it yet: in the xlink namespace both
    // "href" and "xlink:href" come out as "xlink:href".
    switch (attribute.attr_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK:
        return name.starts_with("xlink:") ? name : "xlink:" + name;
    case GUMBO_ATTR_NAMESPACE_XML:
        return name.starts_with("xml:") ? name : "xml:" + name;
    // A plain "xmlns" has to keep its name here, because the checks compare with it; "xlink"
    // becomes "xmlns:xlink".
    case GUMBO_ATTR_NAMESPACE_XMLNS:
        return name == "xmlns" || name.starts_with("xmlns:") ? name : "xmlns:" + name;
    case GUMBO_ATTR_NAMESPACE_NONE:
        break;
    }
    return name;
}

} // namespace

void ForeignContentCheck::Enter(const TreeElement& element)
{
    if (element.kind == TreeElement::Kind::Foreign)
        CheckElement(element.Element());
}

void ForeignContentCheck::CheckElement(const GumboElement& element)
{
    if (element.original_tag.length == 0)
        return; // made by the parser, not written
    const std::string name = NameOf(element);
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        const ForeignVocabularyData::SvgElement* entry = FindSvgElement(name);
        if (!entry)
            return sink_.Add(element, kError, "Unknown SVG element " + QuotedTag(name) + ".");
        // The entry's own spelling goes on from here, so messages show the name as SVG writes it.
        CheckSvgAttributes(element, entry->name, entry->attributes);
    } else if (element.tag_namespace == GUMBO_NAMESPACE_MATHML) {
        if (!IsMathElement(name))
            return sink_.Add(element, kError, "Unknown MathML element " + QuotedTag(name) + ".");
        CheckMathAttributes(element, name);
    }
}

void ForeignContentCheck::CheckSvgAttributes(const GumboElement& element, const std::string& name, const char* own)
{
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string qualified = QualifiedName(attribute);
        // The first match wins, so these declarations are settled before the allowed names are
        // looked at. "xmlns" on an element other than "svg" gets no value check and has to pass
        // the lists like other attributes. Path data is parsed only once "d" has been found
        // allowed.
        if (qualified == "xmlns" && name == "svg")
            CheckNamespace(attribute, qualified, name, kSvgNamespace);
        else if (qualified == "xmlns:xlink")
            CheckNamespace(attribute, qualified, name, kXlinkNamespace);
        else if (!IsSvgGlobal(qualified) && !ListHas(own, qualified))
            sink_.Add(attribute, kError,
                      "The attribute " + QuotedExcerpt(qualified) + " is not allowed on the SVG element " +
                          QuotedTag(name) + ".");
        else if (qualified == "d" && name == "path")
            if (const std::string why = PathDataSyntax::Check(attribute.value); !why.empty())
                sink_.Add(attribute, kError,
                          "Bad value " + QuotedExcerpt(attribute.value) + " for \"d\" on \"<path>\": " + why);
    }
}

void ForeignContentCheck::CheckMathAttributes(const GumboElement& element, const std::string& name)
{
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string qualified = QualifiedName(attribute);
        if (qualified == "xmlns" && name == "math") {
            CheckNamespace(attribute, qualified, name, kMathNamespace);
            continue;
        }
        // A "*" row applies whatever the element is: dir="auto" on "mi" is reported, as it is not
        // in "ltr rtl". The "display" row names "math", so the same attribute on "mi" is not
        // compared with it.
        for (const MathEnumerated& rule : kMathEnumerated) {
            if ((rule.element == "*" || rule.element == name) && rule.attribute == qualified &&
                !ListHas(rule.values, attribute.value))
                sink_.Add(attribute, kError,
                          "Bad value " + QuotedExcerpt(attribute.value) + " for " + QuotedExcerpt(qualified) +
                              " on " + QuotedTag(name) + ": use one of " + CommaList(rule.values) + ".");
        }
    }
}

// The comparison is exact: a different letter case, a space or a trailing slash makes the value
// wrong.
void ForeignContentCheck::CheckNamespace(const GumboAttribute& attribute, const std::string& qualified,
                                         const std::string& name, std::string_view wanted)
{
    if (attribute.value != wanted)
        sink_.Add(attribute, kError,
                  "Bad value " + QuotedExcerpt(attribute.value) + " for " + QuotedExcerpt(qualified) +
                      " on " + QuotedTag(name) + ": only \"" + std::string(wanted) + "\" is allowed.");
}
