// Texts that name things outside the text: charset names and their code pages,
// file extensions and path segments, the fragment of a web address, comma
// lists, and the encoding of a query value.

#include "foundation/StringFunctions.h"
#include "foundation/StringParts.h"
#include "foundation/PathProcessorW.h"
#include "platform/CharClass.h"
#include "platform/FileNames.h"
#include "platform/PathStyle.h"
#include <QString>

using platform::TextLength;
using platform::ToLower;
using stringparts::IsAsciiLetterOrDigit;
using stringparts::IsDigit;
using stringparts::SearchForward;

namespace {


struct CharsetCodePage {
    const char16_t* name;
    int32_t codePage;
};

// "utf-16" without a suffix is big-endian here.
const CharsetCodePage kCharsets[] = {
    {u"utf-8", 65001},        {u"utf-16", 1201},        {u"utf-16be", 1201},      {u"utf-16le", 1200},
    {u"iso-8859-1", 28591},   {u"us-ascii", 20127},     {u"iso-8859-2", 28592},   {u"iso-8859-3", 28593},
    {u"iso-8859-4", 28594},   {u"iso-8859-5", 28595},   {u"iso-8859-6", 28596},   {u"iso-8859-7", 28597},
    {u"iso-8859-8", 28598},   {u"iso-8859-9", 28599},   {u"iso-8859-15", 28605},  {u"shift-jis", 932},
    {u"shift_jis", 932},      {u"utf-32", 12001},       {u"utf-32be", 12001},     {u"utf-32le", 12000},
    {u"utf-7", 65000},        {u"windows-874", 874},    {u"windows-1250", 1250},  {u"windows-1251", 1251},
    {u"windows-1252", 1252},  {u"windows-1253", 1253},  {u"windows-1257", 1257},  {u"windows-1258", 1258},
};

bool IsCharsetUnit(char16_t c)
{
    return IsDigit(c) || c == u'-' || c == u'_' || platform::IsLetter(c);
}

// Language codes of content-negotiated names such as page.html.en.
const char16_t* const kLanguageCodes[] = {
    u"dk", u"nl", u"en", u"ee", u"fr", u"de", u"el", u"he", u"it", u"ja", u"kr", u"nn",
    u"no", u"po", u"pt", u"pt-br", u"lu", u"ca", u"es", u"se", u"cz", u"ru", u"tw", u"",
};

// The "." that begins the extension of [begin, end), or null; the separator
// flags of StrStoreW::extractExtension apply.
const char16_t* FindExtensionDot(const char16_t* begin, const char16_t* end, unsigned flags)
{
    const char16_t pathSeparator = platform::PathSeparator();
    for (const char16_t* p = end; p != begin;) {
        const char16_t c = *--p;
        if (c == u'.')
            return p;
        if ((flags & StrStoreW::kExtensionOfPath) && c == pathSeparator)
            return nullptr;
        if ((flags & StrStoreW::kExtensionOfUrl) && (c == u'/' || c == u'\\'))
            return nullptr;
    }
    return nullptr;
}

bool FileExists(const StrStoreW& path)
{
    return platform::FileExists(QStringView(path.getString(), path.getLength()));
}

} // namespace

// =====================================================================================
// Charsets, paths, extensions, URLs
// =====================================================================================

char16_t* StrStoreW::extractCharset(const char16_t* text)
{
    const int at = FindNoCase(text, u"charset=");
    if (at < 0) {
        setString(u"");
        return data_;
    }
    const char16_t* begin = text + at + 8;
    if (*begin == u'"')
        ++begin;
    const char16_t* end = begin;
    while (IsCharsetUnit(*end))
        ++end;
    AssignUnitsCopy(*this, begin, end);
    return data_;
}

int32_t CharsetToCodePage(const char16_t* name)
{
    if (!name)
        return -1;
    for (const CharsetCodePage& entry : kCharsets) {
        if (platform::CompareNoCase(name, entry.name) == 0)
            return entry.codePage;
    }
    return -1;
}

StrStoreW& StrStoreW::extractExtension(const char16_t* source, unsigned flags)
{
    StrStoreW lastSegment;
    if (flags & kExtensionOfLastUrlSegment) {
        GetLastUrlSegment(lastSegment, source, 0);
        StripFragment(lastSegment, lastSegment.getString());
        source = lastSegment.getString();
    }
    if (!source) {
        setString(u"");
        return *this;
    }
    const char16_t* const end = source + TextLength(source);
    const char16_t* dot = FindExtensionDot(source, end, flags);
    const char16_t* extensionEnd = end;
    if (dot && (flags & kExtensionBeforeLanguageCode)) {
        const StrStoreW extension(dot + 1, end - 1, 0);
        if (IsInStringList(extension.getString(), kLanguageCodes)) {
            if (const char16_t* previous = FindExtensionDot(source, dot, flags)) {
                extensionEnd = dot;
                dot = previous;
            }
        }
    }
    AssignUnitsCopy(*this, dot ? dot + 1 : nullptr, extensionEnd);
    return *this;
}

void AddDefaultExtension(StrStoreW& out, const char16_t* path, const char16_t* extension, unsigned flags)
{
    StrStoreW result(path);
    if (result.getLength() > 0 && result.getString()[result.getLength() - 1] == u'.')
        result.removeChars(1, StrStoreW::kRemoveLast);
    if (extension && *extension) {
        StrStoreW existing;
        existing.extractExtension(result.getString(), StrStoreW::kExtensionOfPath);
        if (existing.isEmpty() && !((flags & kExtendOnlyWithoutFile) && FileExists(result))) {
            result.appendString(u".");
            result.appendString(extension);
        }
    }
    out = std::move(result);
}

int StrStoreW::removeLastPathSegment(unsigned flags)
{
    char16_t separator = 0;
    if (flags & kFilePathSegments)
        separator = platform::PathSeparator();
    else if (flags & kUrlSegments)
        separator = u'/';
    else
        return -1;

    StrStoreW trimmed(*this);
    trimmed.trim();
    const char16_t* const text = trimmed.getString();
    size_t n = trimmed.getLength();
    if (n > 0 && text[n - 1] == separator)
        --n;
    size_t at = n;
    while (at > 0 && text[at - 1] != separator)
        --at;
    if (at == 0)
        return 0;
    const size_t separatorIndex = at - 1;
    // The "//" after a URL's scheme belongs to the host part and is never cut.
    const size_t firstDoubleSlash = std::u16string_view(text, trimmed.getLength()).find(u"//");
    if (firstDoubleSlash != std::u16string_view::npos
        && (separatorIndex == firstDoubleSlash || separatorIndex == firstDoubleSlash + 1))
        return 0;
    AssignUnitsCopy(*this, text, text + separatorIndex);
    return 1;
}

bool TruncateAtLastBackslash(char16_t* text, unsigned flags)
{
    if (!text || !*text)
        return false;
    char16_t* separator = FindLastChar(text, platform::PathSeparator());
    if (!separator)
        return false;
    if (flags & StrStoreW::kDropSeparator)
        separator[0] = 0;
    else
        separator[1] = 0;
    return true;
}

bool StrStoreW::truncateAtLastBackslash(unsigned flags)
{
    const char16_t* separator = isEmpty() ? nullptr : FindLastChar(data_, platform::PathSeparator());
    if (!separator)
        return false;
    const uint32_t keep = uint32_t(separator - data_) + ((flags & kDropSeparator) ? 0 : 1);
    if (keep < length_)
        removeChars(int(length_ - keep), kRemoveLast);
    return true;
}

int StrStoreW::removeFragment(StrStoreW* removed)
{
    const char16_t* hash = isEmpty() ? nullptr : FindLastChar(data_, u'#');
    if (!hash) {
        if (removed)
            removed->setString(u"");
        return 0;
    }
    const int count = int(length_ - uint32_t(hash - data_));
    StrStoreW fragment(hash);
    removeChars(count, kRemoveLast);
    if (removed)
        *removed = std::move(fragment);
    return count;
}

int StrStoreW::findInCommaList(const char16_t* list, unsigned flags) const
{
    if (!(flags & kFindListItem) || isEmpty() || !list)
        return -1;
    StrStoreW items(u",");
    items.appendString(list);
    items.appendString(u",");
    StrStoreW item(u",");
    item.appendString(*this);
    item.appendString(u",");
    return SearchForward(items.getString(), items.getLength(), item.getString(), item.getLength(), 0, true);
}

StrStoreW UrlEncode(const char16_t* text)
{
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string built;
    for (const char16_t* p = text; p && *p; ++p) {
        const char16_t c = *p;
        if (IsAsciiLetterOrDigit(c)) {
            built += c;
        } else if (c == u' ') {
            built += u'+';
        } else {
            built += u'%';
            const int digitCount = c > 0xFFF ? 4 : c > 0xFF ? 3 : 2;
            for (int shift = (digitCount - 1) * 4; shift >= 0; shift -= 4)
                built += kHex[(c >> shift) & 0xF];
        }
    }
    return StrStoreW(built.c_str());
}
