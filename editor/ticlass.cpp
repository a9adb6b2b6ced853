/*
 * Reads an inserter configuration file into a list of ticlass entries and turns that list into a
 * toolbar's menus. Loading makes one entry per "tag" element, decodes its insert text and fills in
 * an absent caption or hint. Building walks the list in order and puts each entry into its menu
 * and submenu path. Insertion works out the text to place before and after the selection for one
 * use of an entry. The menu tree points back to the entries, so the list has to outlive it.
 */
#include "editor/ticlass.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/OlmNodeClassW.h"
#include "foundation/StrStoreExW.h"
#include "gui/InserterMenuTree.h"
#include "gui/InserterToolbar.h"
#include "platform/Exception.h"

#include <QFileInfo>

#include <limits>

namespace {

struct ImageSource {
    int32_t image;
    const char* itemName;
};

// An image number without a row here is treated as no image when the menus are built.
constexpr ImageSource kImageSources[] = {
    {ticlass::kImageFileExit, "FileExit"},
    {ticlass::kImageFileNewFromTemplate, "FileNewFromTemplate"},
    {ticlass::kImageFileReload, "FileReload"},
    {ticlass::kImageViewEditorSubmenu, "ViewEditorSubmenu"},
    {ticlass::kImageTagsComment, "TagsComment"},
};

// Insert texts mark the place of the selection with this run; the last
// character only keeps the run apart from a plain "|" and goes at insertion.
constexpr char16_t kMarkedBar[] = u"\t|\r\b";
constexpr char16_t kPlainBar[] = u"\t|\r";

std::u16string Utf16Text(const StrStoreW& text)
{
    return std::u16string(text.getString() ? text.getString() : u"", text.getLength());
}

QString QText(const StrStoreW& text)
{
    return QString::fromUtf16(text.getString() ? text.getString() : u"", text.getLength());
}

// A decimal number as the C library reads one: leading blanks, a sign, the
// digits up to the first other character; no digits read as 0.
int32_t Decimal(const StrStoreW* value)
{
    if (!value)
        return 0;
    const std::u16string text = Utf16Text(*value);
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    int64_t number = 0;
    // The limit is 2147483648, one past the largest int32_t, so "-2147483648" comes out exact
    // while the positive number drops to 2147483647. Clamping at each digit keeps a long number
    // from overflowing the 64 bits.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        number = std::min(number * 10 + (text[at] - u'0'), kLimit);
    if (negative)
        return int32_t(-number);
    return int32_t(std::min<int64_t>(number, std::numeric_limits<int32_t>::max()));
}

std::unique_ptr<StrStoreW> TextOrNone(const StrStoreW* value)
{
    // Empty becomes null, so the menu's bullet and SHIFT hint can be decided by the pointer alone.
    if (!value || value->isEmpty())
        return nullptr;
    return std::make_unique<StrStoreW>(*value);
}

void SetText(StrStoreW& target, const StrStoreW* value)
{
    if (value)
        target = *value;
}

std::unique_ptr<ticlass> ReadEntry(const OlmNodeClassW& tag)
{
    const auto value = [&](const char16_t* name) -> const StrStoreW* { return tag.getAttributeValue(name, -1); };
    auto entry = std::make_unique<ticlass>();
    SetText(entry->caption, value(u"caption"));
    SetText(entry->menu, value(u"menu"));
    SetText(entry->hint, value(u"hint"));
    entry->command = Decimal(value(u"command"));
    entry->flags = uint32_t(Decimal(value(u"flags")));
    if (entry->flags & ticlass::kKeepCaseWhenRead)
        entry->flags |= ticlass::kKeepCase;
    // An image attribute wins even when it reads as 0; the reload image is only the fallback for
    // that command.
    if (const StrStoreW* image = value(u"image"))
        entry->image = Decimal(image);
    else if (entry->command == ticlass::kCommandReloadConfiguration)
        entry->image = ticlass::kImageFileReload;
    if (const StrStoreW* text = value(u"inserttext")) {
        const std::u16string decoded = ticlass::DecodeInsertText(text->getString());
        entry->insertText.setStringAndStringLength(decoded.c_str(), int(decoded.size()));
    }
    entry->shiftPrependText = TextOrNone(value(u"shiftprependtext"));
    entry->submenuPath = TextOrNone(value(u"submenu"));
    // Comes last, because a missing caption is taken from the decoded insert text and a missing
    // hint from the caption.
    entry->Normalize();
    return entry;
}

void RemoveAll(std::u16string& text, std::u16string_view characters)
{
    std::erase_if(text, [&](char16_t c) { return characters.find(c) != std::u16string_view::npos; });
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    // The search goes on behind the replacement, so text just put in is not searched again. An
    // empty from would keep the loop from ending.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool SameNoCase(const StrStoreW& a, const StrStoreW& b)
{
    return QText(a).compare(QText(b), Qt::CaseInsensitive) == 0;
}

bool HasPath(const ticlass& entry)
{
    return entry.submenuPath && !entry.submenuPath->isEmpty();
}

// The submenu at the end of the path below parent, made where missing.
InserterMenuTree::Node& FindOrCreateSubmenu(InserterMenuTree::Node& parent, const ticlass& entry)
{
    if (!HasPath(entry))
        return parent;
    const QString separator =
        QString::fromUtf16(entry.flags & ticlass::kSpaceBefore ? ticlass::kLongPathSeparator : ticlass::kPathSeparator);
    QString rest = QText(*entry.submenuPath);
    InserterMenuTree::Node* node = &parent;
    // Separators at the start, at the end or doubled make no empty submenu. The rest keeps its
    // leading separator until the next round removes it: A, separator, separator, B gives A and
    // then B below it.
    while (!rest.isEmpty()) {
        if (rest.startsWith(separator)) {
            rest.remove(0, separator.size());
            continue;
        }
        const qsizetype at = rest.indexOf(separator, 0, Qt::CaseInsensitive);
        const QString name = at < 0 ? rest : rest.left(at);
        rest = at < 0 ? QString() : rest.mid(at);
        node = &node->FindOrAddSubmenu(name);
    }
    return *node;
}

} // namespace

std::u16string ticlass::DecodeInsertText(const char16_t* text)
{
    std::u16string decoded;
    if (!text)
        return decoded;
    for (const char16_t* at = text; *at; ++at) {
        if (*at != u'\\' || !at[1]) {
            decoded += *at;
            continue;
        }
        switch (*++at) {
        case u'\\': decoded += u'\\'; break;
        case u'b': decoded += u'\b'; break;
        case u'r': decoded += u'\r'; break;
        case u't': decoded += u'\t'; break;
        // An unknown pair keeps its backslash. Both characters are consumed together, so two
        // backslashes and a t give one backslash and a t, not a tab.
        default:
            decoded += u'\\';
            decoded += *at;
        }
    }
    return decoded;
}

int ticlass::LoadInserterConfiguration(std::unique_ptr<PointerArrayManagerW>& items, const char16_t* path,
                                       ErrorStoreW& errors, uint32_t)
{
    errors = ErrorStoreW(errors.getOptions());
    const QFileInfo file(QString::fromUtf16(path ? path : u""));
    // Checked before the file is parsed. A file of exactly the limit passes, and a path that is no
    // regular file is left to the loader.
    if (file.isFile() && file.size() > kMaxConfigurationBytes) {
        const QString text =
            QStringLiteral("the file has %1 bytes, more than the %2 an inserter configuration may have")
                .arg(file.size())
                .arg(kMaxConfigurationBytes);
        errors.setError(kTooLargeErrorCode, text.toStdU16String().c_str());
        return kUnreadable;
    }
    OlmNodeClassW tree;
    if (tree.loadNodeTreeFromFile(path, OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren) < 0) {
        if (const ErrorStoreW* error = tree.getError())
            errors.merge(*error);
        return kUnreadable;
    }
    // The old entries survive up to here, so an unreadable file leaves the list as it was, while a
    // file without the root element leaves it empty.
    if (!items)
        items = std::make_unique<PointerArrayManagerW>(DeleteTiItem);
    items->removeAll(0);
    const OlmNodeClassW* root = tree.findChild(kRootElement);
    if (!root) {
        const std::u16string text = u"can't find \"" + std::u16string(kRootElement) + u"\" tag";
        errors.setError(kNoRootErrorCode, text.c_str());
        return kNoRootElement;
    }
    // Only direct children count, and the name must match in case. The list takes over each entry,
    // so a list passed in needs DeleteTiItem as its callback too.
    for (uint32_t i = 0; i < root->getChildCount(); ++i) {
        const OlmNodeClassW* child = root->getChild(i);
        const char16_t* name = child && child->isElement() ? child->getName() : nullptr;
        if (name && std::u16string_view(name) == u"tag")
            items->push(ReadEntry(*child).release());
    }
    return kLoaded;
}

// An insert text of "(", the marked bar and ")" gives the caption "(|)" and the hint "()". An
// entry with neither caption nor insert text keeps an empty caption, by which BuildMenuTree knows
// that it describes the submenu itself.
void ticlass::Normalize()
{
    if (IsSeparator()) {
        caption.setString(u"-");
    }
    else if (caption.isEmpty()) {
        std::u16string text = Utf16Text(insertText);
        RemoveAll(text, u"\t\r\b");
        caption.setStringAndStringLength(text.c_str(), int(text.size()));
    }
    if (!IsSeparator() && hint.isEmpty()) {
        std::u16string text = Utf16Text(caption);
        RemoveAll(text, u"|");
        hint.setStringAndStringLength(text.c_str(), int(text.size()));
    }
}

StrStoreW ticlass::MenuCaption() const
{
    if (!shiftPrependText)
        return caption;
    StrStoreW text(u"\u2022 ");
    text.appendString(caption);
    return text;
}

StrStoreW ticlass::MenuHint() const
{
    if (!shiftPrependText)
        return hint;
    // A hint of "Bold" and a SHIFT text of "x" give: Bold (SHIFT prepends "x"). An empty hint
    // gives the bracket alone.
    StrStoreW text(hint);
    if (!hint.isEmpty())
        text.appendString(u" ");
    text.appendString(u"(SHIFT prepends \"");
    text.appendString(*shiftPrependText);
    text.appendString(u"\")");
    return text;
}

StrStoreW& ticlass::GetSubmenuStrStore() const
{
    if (!submenuPath)
        throw Exception(u"ticlass::GetSubmenuStrStore(): not available");
    return *submenuPath;
}

InserterInsertion ticlass::Insertion(bool shift, bool xhtml) const
{
    InserterInsertion insertion;
    insertion.flags = flags & (kSpaceBefore | kKeepCase | kNewLine);
    if (xhtml && (flags & kKeepCaseInXhtml))
        insertion.flags |= kKeepCase;
    std::u16string text = Utf16Text(insertText);
    // The prefix goes in before the bar is looked for, so a bar inside the prefix would be the one
    // that splits the text.
    if (shift && shiftPrependText && !shiftPrependText->isEmpty())
        text.insert(0, Utf16Text(*shiftPrependText));
    ReplaceAll(text, kMarkedBar, kPlainBar);
    // The first bar splits the text and belongs to neither part: "a(|)b" gives "a(" and ")b". The
    // tab and carriage return around a marked bar stay in the parts. Without a bar everything is
    // start text.
    const size_t bar = text.find(u'|');
    insertion.startText = text.substr(0, bar);
    if (bar != std::u16string::npos)
        insertion.endText = text.substr(bar + 1);
    if (xhtml && (flags & kXhtmlEmptyElement)) {
        // The end text is changed if it holds a ">", otherwise the start text, and only at the
        // last one: "br>" becomes "br />".
        std::u16string& part = insertion.endText.find(u'>') != std::u16string::npos ? insertion.endText
                                                                                     : insertion.startText;
        if (const size_t last = part.rfind(u'>'); last != std::u16string::npos)
            part.replace(last, 1, u" />");
    }
    return insertion;
}

std::unique_ptr<InserterMenuTree> ticlass::BuildMenuTree(const PointerArrayManagerW& items)
{
    auto tree = std::make_unique<InserterMenuTree>();
    InserterMenuTree::Node* container = nullptr;
    const ticlass* previous = nullptr;
    for (uint32_t i = 0; i < items.getCount(); ++i) {
        const auto* entry = items.itemAs<ticlass>(i);
        if (!entry)
            continue;
        // Neighbouring entries with the same menu and path, case aside, reuse the container.
        // Entries without a path are looked up each time, which ends at the menu itself.
        const bool sameContainer = container && previous && SameNoCase(entry->menu, previous->menu) &&
                                   HasPath(*entry) && HasPath(*previous) &&
                                   SameNoCase(*entry->submenuPath, *previous->submenuPath);
        if (!sameContainer)
            container = &FindOrCreateSubmenu(tree->Root().FindOrAddSubmenu(QText(entry->menu)), *entry);
        previous = entry;
        const int32_t image = ImageItemName(entry->image) ? entry->image : kImageNone;
        if (entry->IsSeparator()) {
            container->Add(InserterMenuTree::Node::Kind::Separator, QText(entry->caption));
        }
        else if (!entry->caption.isEmpty()) {
            InserterMenuTree::Node& item = container->Add(InserterMenuTree::Node::Kind::Item, QText(entry->MenuCaption()));
            item.hint = QText(entry->MenuHint());
            item.tag = entry;
            item.image = image;
        }
        else {
            // An entry without a caption describes the container instead of adding to it. Hint and
            // tag are set only if it has a hint, but the image is set regardless, so an unknown
            // number replaces an earlier image with kImageNone.
            if (!entry->hint.isEmpty()) {
                container->hint = QText(entry->hint);
                container->tag = entry;
            }
            container->image = image;
        }
    }
    return tree;
}

void ticlass::ConstructMenu2(InserterToolbar* toolbar, const PointerArrayManagerW* items, uint32_t,
                             const std::function<QIcon(int32_t)>& imageOf)
{
    if (!items)
        throw Exception(u"ticlass::ConstructMenu2(): array is NULL");
    if (!toolbar)
        throw Exception(u"ticlass::ConstructMenu2(): toolbar is NULL");
    // The tree is finished before Rebuild is called, so an exception from the checks or the
    // building leaves the toolbar untouched.
    toolbar->Rebuild(BuildMenuTree(*items), imageOf);
}

const char* ticlass::ImageItemName(int32_t image)
{
    for (const ImageSource& source : kImageSources)
        if (source.image == image)
            return source.itemName;
    return nullptr;
}

bool DeleteTiItem(void* item)
{
    // The cast is unchecked, so a list with this callback may hold nothing but ticlass objects.
    delete static_cast<ticlass*>(item);
    return true;
}
