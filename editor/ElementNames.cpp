/*
 * Keeps the element names as heap-allocated StrStoreW items in a list that the caller supplies.
 * BuildElementNameList installs the deleter, empties the list and refills it from the fixed table
 * through AddElementName; FindElementName then scans it in order. The deleter casts to StrStoreW,
 * so the list must hold items of that type alone.
 */
#include "editor/ElementNames.h"

#include "foundation/PointerArrayManagerW.h"
#include "platform/CharClass.h"

#include <iterator>

namespace {

// Lookup is a linear scan and does not depend on the sorting. Adding or removing a name means
// changing the count asserted below.
constexpr const char16_t* kElementsWithEndTag[] = {
    u"a",        u"abbr",     u"acronym",  u"address",  u"applet",   u"article",    u"aside",    u"audio",
    u"b",        u"bdo",      u"big",      u"blink",    u"blockquote", u"body",     u"button",   u"canvas",
    u"caption",  u"center",   u"cite",     u"code",     u"colgroup", u"datalist",   u"dd",       u"del",
    u"details",  u"dfn",      u"dir",      u"div",      u"dl",       u"dt",         u"em",       u"embed",
    u"fieldset", u"figure",   u"font",     u"footer",   u"form",     u"frameset",   u"h1",       u"h2",
    u"h3",       u"h4",       u"h5",       u"h6",       u"head",     u"header",     u"hgroup",   u"html",
    u"i",        u"iframe",   u"ilayer",   u"ins",      u"kbd",      u"label",      u"layer",    u"legend",
    u"li",       u"map",      u"mark",     u"marquee",  u"menu",     u"meter",      u"nav",      u"nobr",
    u"noembed",  u"noframes", u"nolayer",  u"noscript", u"object",   u"ol",         u"optgroup", u"option",
    u"output",   u"p",        u"pre",      u"progress", u"q",        u"rb",         u"rbc",      u"rp",
    u"rt",       u"rtc",      u"ruby",     u"s",        u"samp",     u"script",     u"section",  u"select",
    u"small",    u"span",     u"strike",   u"strong",   u"style",    u"sub",        u"sup",      u"table",
    u"tbody",    u"td",       u"textarea", u"tfoot",    u"th",       u"thead",      u"time",     u"title",
    u"tr",       u"tt",       u"u",        u"ul",       u"var",      u"video",      u"xmp",
};
static_assert(std::size(kElementsWithEndTag) == 111);

} // namespace

void BuildElementNameList(PointerArrayManagerW& list)
{
    // Set before emptying, so that the deleter is already in place when the old entries go.
    list.setDeleteItemAlt(DeleteElementNameItem);
    list.removeAll(1);
    for (const char16_t* name : kElementsWithEndTag)
        AddElementName(list, name);
}

void AddElementName(PointerArrayManagerW& list, const char16_t* name)
{
    auto* copy = new StrStoreW(name);
    // A negative result means the list did not take the copy, so it is freed here and the name is
    // left out silently.
    if (list.push(copy) < 0)
        delete copy;
}

const StrStoreW* FindElementName(const PointerArrayManagerW* list, const char16_t* name)
{
    if (!list || !name)
        return nullptr;
    for (uint32_t index = 0; index < list->getCount(); ++index) {
        const StrStoreW* entry = list->itemAs<StrStoreW>(index);
        // "TD" finds "td". The pointer returned still belongs to the list and dies with its entry.
        if (entry && platform::CompareNoCase(entry->getString(), name) == 0)
            return entry;
    }
    return nullptr;
}

bool DeleteElementNameItem(void* item)
{
    delete static_cast<StrStoreW*>(item);
    return true;
}
