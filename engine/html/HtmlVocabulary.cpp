/*
 * Answers whether an element or attribute name is current, obsolete or unknown by looking it up in
 * hash tables built from the generated lists. The first query builds the tables, and they stay
 * unchanged afterwards, so later queries from any thread just read them. Keys are views into the
 * generated strings, not copies, and are matched exactly, which is why names must arrive in lower
 * case.
 */
#include "engine/html/HtmlVocabulary.h"

#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace HtmlVocabulary {
namespace {

struct Element {
    uint8_t flags = 0;
    std::unordered_map<std::string_view, bool> attributes; // name -> obsolete
};

// The attributes that annotate a page with linked data (RDFa); any HTML
// element but the two line-break ones may carry them.
constexpr std::string_view kLinkedDataAttributes[] = {
    "about", "content", "datatype", "inlist", "prefix", "property", "rel", "resource", "rev", "typeof", "vocab"};

bool TakesNoLinkedData(std::string_view element)
{
    return element == "br" || element == "wbr";
}

struct Tables {
    std::unordered_map<std::string_view, Element> elements;
    std::unordered_set<std::string_view> globals;
    std::unordered_set<std::string_view> linkedData{std::begin(kLinkedDataAttributes),
                                                    std::end(kLinkedDataAttributes)};

    // The "!" is cut from the key and kept as the value: "!align width" gives align -> true and
    // width -> false.
    Tables()
    {
        for (size_t i = 0; i < HtmlVocabularyData::kElementCount; ++i) {
            const ElementEntry& entry = HtmlVocabularyData::kElements[i];
            Element& element = elements[entry.name];
            element.flags = entry.flags;
            ForEachWord(entry.attributes, [&](std::string_view word) {
                // front() needs a word of at least one character, which ForEachWord ensures.
                const bool obsolete = word.front() == '!';
                element.attributes[obsolete ? word.substr(1) : word] = obsolete;
            });
        }
        for (const char* list : {HtmlVocabularyData::kGlobalAttributes, HtmlVocabularyData::kEventAttributes})
            ForEachWord(list, [&](std::string_view word) { globals.insert(word); });
        for (std::string_view extra : {"role", "xmlns", "xml:lang", "xml:space", "xml:base"})
            globals.insert(extra);
    }

    // Several spaces in a row, or one at either end, yield no empty words: " a  b" visits "a" and
    // "b". An empty list visits nothing.
    template <typename Visit>
    static void ForEachWord(std::string_view list, Visit visit)
    {
        size_t begin = 0;
        while (begin < list.size()) {
            size_t end = list.find(' ', begin);
            if (end == std::string_view::npos)
                end = list.size();
            if (end > begin)
                visit(list.substr(begin, end - begin));
            begin = end + 1;
        }
    }
};

const Tables& TheTables()
{
    static const Tables tables; // built once, safely from any thread
    return tables;
}

const Element* Find(std::string_view element)
{
    const auto& elements = TheTables().elements;
    const auto found = elements.find(element);
    return found == elements.end() ? nullptr : &found->second;
}

} // namespace

// Flags are bits, so an element with flags 3 is Obsolete here and void in IsVoidElement too.
Status ElementStatus(std::string_view element)
{
    const Element* found = Find(element);
    if (!found)
        return Status::Unknown;
    return (found->flags & kObsolete) ? Status::Obsolete : Status::Current;
}

bool IsVoidElement(std::string_view element)
{
    const Element* found = Find(element);
    return found && (found->flags & kVoid);
}

bool IsCustomElementName(std::string_view element)
{
    return !element.empty() && element.front() >= 'a' && element.front() <= 'z' &&
           element.find('-') != std::string_view::npos;
}

// The first match wins, from general to specific: prefixes, global names, linked data, then the
// element's own list. A global name is therefore Current even on an element the tables lack, and
// an element's "!" mark counts only for names no earlier step accepts.
Status AttributeStatus(std::string_view element, std::string_view attribute)
{
    if (attribute.starts_with("data-") || attribute.starts_with("aria-") || attribute.starts_with("xmlns:"))
        return Status::Current;
    if (TheTables().globals.contains(attribute))
        return Status::Current;
    // On "br" and "wbr" these names fall through to the element's own list and are Unknown if it
    // lacks them.
    if (TheTables().linkedData.contains(attribute) && !TakesNoLinkedData(element))
        return Status::Current;
    if (const Element* found = Find(element)) {
        const auto own = found->attributes.find(attribute);
        if (own != found->attributes.end())
            return own->second ? Status::Obsolete : Status::Current;
    }
    return Status::Unknown;
}

} // namespace HtmlVocabulary
