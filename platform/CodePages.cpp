// The table of code pages, dispatch to the codecs, the encoding list and the
// choice of the ANSI code page.

#include "platform/CodePages.h"

#include "platform/CharClass.h"
#include "platform/CodePageCodecs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string_view>

namespace platform::CodePages {

namespace {

using detail::IconvConverter;
using detail::SingleByteTable;

// Selects the codec in the switches below. The first six kinds need no iconv and count as
// available everywhere; SingleByte and Iconv depend on the converters that iconv offers on this
// machine.
enum class Kind : uint8_t { Utf16LE, Utf16BE, Utf32LE, Utf32BE, Utf8, Ascii, SingleByte, Iconv };

// One row of kPages. The pointers refer to string literals, so a row owns nothing. Rows are passed
// by reference because StateOf works with their address.
struct PageDef {
    int32_t codePage;
    Kind kind;
    const char* decoderName; // iconv name; for single-byte pages the source of the table
    // Differs from decoderName only for 50220, which reads more forms than it writes.
    const char* encoderName; // iconv name of the encoding direction
    const char16_t* description;
};

constexpr PageDef SingleByte(int32_t codePage, const char* iconvName, const char16_t* description)
{
    return {codePage, Kind::SingleByte, iconvName, iconvName, description};
}

constexpr PageDef ViaIconv(int32_t codePage, const char* iconvName, const char16_t* description)
{
    return {codePage, Kind::Iconv, iconvName, iconvName, description};
}

// For pages whose codec needs no iconv. Both names stay null, so such a page must not reach
// TableOf or IconvAvailable.
constexpr PageDef Own(int32_t codePage, Kind kind, const char16_t* description)
{
    return {codePage, kind, nullptr, nullptr, description};
}

// Sorted by code page: looked up by binary search, listed in this order.
constexpr PageDef kPages[] = {
    SingleByte(437, "CP437", u"OEM United States"),
    SingleByte(737, "CP737", u"Greek (DOS)"),
    SingleByte(775, "CP775", u"Baltic (DOS)"),
    SingleByte(850, "CP850", u"Western European (DOS)"),
    SingleByte(852, "CP852", u"Central European (DOS)"),
    SingleByte(855, "CP855", u"OEM Cyrillic"),
    SingleByte(857, "CP857", u"Turkish (DOS)"),
    SingleByte(858, "CP858", u"OEM Multilingual Latin I"),
    SingleByte(860, "CP860", u"Portuguese (DOS)"),
    SingleByte(861, "CP861", u"Icelandic (DOS)"),
    SingleByte(862, "CP862", u"Hebrew (DOS)"),
    SingleByte(863, "CP863", u"French Canadian (DOS)"),
    SingleByte(864, "CP864", u"Arabic (864)"),
    SingleByte(865, "CP865", u"Nordic (DOS)"),
    SingleByte(866, "CP866", u"Cyrillic (DOS)"),
    SingleByte(869, "CP869", u"Greek, Modern (DOS)"),
    SingleByte(874, "CP874", u"Thai (Windows)"),
    ViaIconv(932, "CP932", u"Japanese (Shift-JIS)"),
    ViaIconv(936, "CP936", u"Chinese Simplified (GB2312)"),
    ViaIconv(949, "CP949", u"Korean"),
    ViaIconv(950, "CP950", u"Chinese Traditional (Big5)"),
    Own(kUtf16LE, Kind::Utf16LE, u"Unicode"),
    Own(kUtf16BE, Kind::Utf16BE, u"Unicode (Big-Endian)"),
    SingleByte(1250, "CP1250", u"Central European (Windows)"),
    SingleByte(1251, "CP1251", u"Cyrillic (Windows)"),
    SingleByte(1252, "CP1252", u"Western European (Windows)"),
    SingleByte(1253, "CP1253", u"Greek (Windows)"),
    SingleByte(1254, "CP1254", u"Turkish (Windows)"),
    SingleByte(1255, "CP1255", u"Hebrew (Windows)"),
    SingleByte(1256, "CP1256", u"Arabic (Windows)"),
    SingleByte(1257, "CP1257", u"Baltic (Windows)"),
    SingleByte(1258, "CP1258", u"Vietnamese (Windows)"),
    ViaIconv(1361, "JOHAB", u"Korean (Johab)"),
    SingleByte(10000, "MACINTOSH", u"Western European (Mac)"),
    // glibc's MAC-CYRILLIC is the Ukrainian variant; CP10007 is the Mac Cyrillic page.
    SingleByte(10007, "CP10007", u"Cyrillic (Mac)"),
    Own(kUtf32LE, Kind::Utf32LE, u"Unicode (UTF-32)"),
    Own(kUtf32BE, Kind::Utf32BE, u"Unicode (UTF-32 Big-Endian)"),
    Own(20127, Kind::Ascii, u"US-ASCII"),
    SingleByte(20866, "KOI8-R", u"Cyrillic (KOI8-R)"),
    ViaIconv(20932, "EUC-JP", u"Japanese (JIS 0208-1990 and 0212-1990)"),
    SingleByte(21866, "KOI8-U", u"Cyrillic (KOI8-U)"),
    SingleByte(28591, "ISO-8859-1", u"Western European (ISO)"),
    SingleByte(28592, "ISO-8859-2", u"Central European (ISO)"),
    SingleByte(28593, "ISO-8859-3", u"Latin 3 (ISO)"),
    SingleByte(28594, "ISO-8859-4", u"Baltic (ISO)"),
    SingleByte(28595, "ISO-8859-5", u"Cyrillic (ISO)"),
    SingleByte(28596, "ISO-8859-6", u"Arabic (ISO)"),
    SingleByte(28597, "ISO-8859-7", u"Greek (ISO)"),
    SingleByte(28598, "ISO-8859-8", u"Hebrew (ISO-Visual)"),
    SingleByte(28599, "ISO-8859-9", u"Turkish (ISO)"),
    SingleByte(28603, "ISO-8859-13", u"Estonian (ISO)"),
    SingleByte(28605, "ISO-8859-15", u"Latin 9 (ISO)"),
    SingleByte(38598, "ISO-8859-8", u"Hebrew (ISO-Logical)"),
    // The three JIS pages differ in how they write half-width katakana.
    // Reading, ISO-2022-JP-3 also understands the ESC ( I form; writing, the
    // plain page has no half-width katakana (they become "?").
    {50220, Kind::Iconv, "ISO-2022-JP-3", "ISO-2022-JP", u"Japanese (JIS)"},
    ViaIconv(50221, "ISO-2022-JP-3", u"Japanese (JIS-Allow 1 byte Kana)"),
    ViaIconv(50222, "ISO-2022-JP-3", u"Japanese (JIS-Allow 1 byte Kana - SO/SI)"),
    ViaIconv(50225, "ISO-2022-KR", u"Korean (ISO)"),
    // The Windows flavour of EUC-JP: the same vendor characters as 932.
    ViaIconv(51932, "EUC-JP-MS", u"Japanese (EUC)"),
    ViaIconv(51936, "EUC-CN", u"Chinese Simplified (EUC)"),
    ViaIconv(51949, "EUC-KR", u"Korean (EUC)"),
    ViaIconv(54936, "GB18030", u"Chinese Simplified (GB18030)"),
    ViaIconv(kUtf7, "UTF-7", u"Unicode (UTF-7)"),
    Own(kUtf8, Kind::Utf8, u"Unicode (UTF-8)"),
};
constexpr size_t kPageCount = std::size(kPages);

// FindPage searches by halves and would miss pages in an unsorted table, so a misplaced row stops
// the build.
static_assert(std::is_sorted(std::begin(kPages), std::end(kPages),
                             [](const PageDef& a, const PageDef& b) { return a.codePage < b.codePage; }));

// What each page builds on first use. Tables are built once and then read
// without a lock; an iconv descriptor carries shift state, so each is used
// by one caller at a time.
struct PageState {
    // A build that returns null also counts as done: the table stays null and the page is
    // unavailable for the rest of the process.
    std::once_flag tableOnce;
    std::unique_ptr<SingleByteTable> table;
    // Held while opening as well as while converting, because the first use changes the converter
    // too.
    std::mutex decoderMutex;
    IconvConverter decoder;
    // Separate from the decoder's mutex, so one thread can encode a page while another decodes it.
    std::mutex encoderMutex;
    IconvConverter encoder;
};

// page must be the element of kPages itself, since its address gives the index; a copy would give
// a meaningless one. The array is created on the first call and has a fixed size, as the mutexes
// and once_flags in it can be neither copied nor moved.
PageState& StateOf(const PageDef& page)
{
    static std::array<PageState, kPageCount> states;
    return states[size_t(&page - kPages)];
}

const PageDef* FindPage(int32_t codePage)
{
    // lower_bound finds the first row not below the number, which need not be the page asked for:
    // 1259 lands on 1361. Hence the equality test before the row is returned.
    const PageDef* it = std::lower_bound(std::begin(kPages), std::end(kPages), codePage,
                                         [](const PageDef& page, int32_t cp) { return page.codePage < cp; });
    return (it != std::end(kPages) && it->codePage == codePage) ? it : nullptr;
}

// The table is written only inside call_once, which also makes the finished table visible to the
// threads that waited. Callers may therefore read it without a lock, and the pointer stays good as
// long as the states exist.
const SingleByteTable* TableOf(const PageDef& page)
{
    PageState& state = StateOf(page);
    std::call_once(state.tableOnce, [&] { state.table = SingleByteTable::Build(page.decoderName); });
    return state.table.get();
}

// Requires both directions, so a page that can be read but not written is not offered. Each
// converter remembers its first attempt, so later calls cost little more than two locks.
bool IconvAvailable(const PageDef& page)
{
    PageState& state = StateOf(page);
    bool decodes = false;
    {
        std::lock_guard lock(state.decoderMutex);
        decodes = state.decoder.openDecoder(page.decoderName);
    }
    // The decoder's lock was released at the end of the block above. The two are never held
    // together here, so no lock order has to be kept.
    std::lock_guard lock(state.encoderMutex);
    // openEncoder stands first so that it runs even when the decoder failed.
    return state.encoder.openEncoder(page.encoderName) && decodes;
}

// Can be slow the first time for a page, because it builds the table or opens the descriptors
// instead of just looking at the row.
bool Available(const PageDef& page)
{
    switch (page.kind) {
    case Kind::SingleByte:
        return TableOf(page) != nullptr;
    case Kind::Iconv:
        return IconvAvailable(page);
    default:
        return true;
    }
}

// --- ANSI code page from the locale ----------------------------------------------

constexpr int32_t kDefaultAnsi = 1252;

// language must be written in lower case, as it is compared with a name that LowerAscii has
// already folded.
struct LanguagePage {
    std::string_view language;
    int32_t codePage;
};

// The Windows system code page of each language that does not use 1252.
constexpr LanguagePage kLanguagePages[] = {
    {"ja", 932},  {"ko", 949},  {"th", 874},  {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250},
    {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"sq", 1250}, {"bs", 1250}, {"ru", 1251}, {"uk", 1251},
    {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"sr", 1251}, {"kk", 1251}, {"el", 1253}, {"tr", 1254},
    {"az", 1254}, {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"et", 1257}, {"lv", 1257},
    {"lt", 1257}, {"vi", 1258},
};

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
    return lower;
}

// A locale name is language[_territory][.codeset][@modifier].
int32_t CodePageForLocale(std::string_view locale)
{
    // Without a separator find_first_of gives npos, and min turns that into the full length.
    // "ja_JP.UTF-8" gives "ja", while "C" becomes "c", matches no entry and ends at 1252.
    const size_t languageEnd = std::min(locale.find_first_of("_.@"), locale.size());
    const std::string language = LowerAscii(locale.substr(0, languageEnd));
    std::string territory;
    // Only "_" introduces a territory. "zh_TW.UTF-8" gives "tw" and so 950; "zh.UTF-8" has none
    // and gives 936. The codeset itself plays no part in the choice.
    if (languageEnd < locale.size() && locale[languageEnd] == '_') {
        const std::string_view rest = locale.substr(languageEnd + 1);
        territory = LowerAscii(rest.substr(0, std::min(rest.find_first_of(".@"), rest.size())));
    }
    if (language == "zh") {
        // Traditional script where it is used, Simplified everywhere else.
        return (territory == "tw" || territory == "hk" || territory == "mo") ? 950 : 936;
    }
    for (const LanguagePage& entry : kLanguagePages) {
        if (entry.language == language)
            return entry.codePage;
    }
    return kDefaultAnsi;
}

// A variable that is set but empty counts as unset, so the next one gets its turn.
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// Returns 0 for text that is not a number as a whole: "1251" gives 1251, while "1251x", " 1251"
// and a number too large for int32_t give 0. A minus sign is accepted, which is why the caller
// tests for a positive value.
int32_t ParseOverride(const char* text)
{
    const std::string_view value(text);
    int32_t codePage = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), codePage);
    if (error != std::errc() || end != value.data() + value.size())
        return 0;
    return codePage;
}

} // namespace

// Compares the number as given, without Resolve, so it can be asked while the ANSI page is still
// being chosen.
bool IsUnicode(int32_t codePage)
{
    return codePage == kUtf16LE || codePage == kUtf16BE || codePage == kUtf32LE || codePage == kUtf32BE ||
           codePage == kUtf7 || codePage == kUtf8;
}

// An override that is malformed, names a Unicode page or is not supported here is passed over
// silently, and the locale decides as if it were unset.
int32_t ChooseAnsiCodePage(const char* override, const char* lcAll, const char* lcCtype, const char* lang)
{
    if (IsSet(override)) {
        const int32_t codePage = ParseOverride(override);
        if (codePage > 0 && !IsUnicode(codePage) && IsSupported(codePage))
            return codePage;
    }
    // This is the POSIX order of precedence, and the first variable that is set decides alone.
    // LC_ALL=C with LANG=ja_JP gives 1252, not 932.
    for (const char* locale : {lcAll, lcCtype, lang}) {
        if (IsSet(locale))
            return CodePageForLocale(locale);
    }
    return kDefaultAnsi;
}

int32_t AnsiCodePage()
{
    // Chosen on the first call and kept for the process, so later changes to the environment have
    // no effect and everything resolved through kAnsi agrees on one page.
    static const int32_t chosen = ChooseAnsiCodePage(std::getenv("ZOV_ANSI_CODEPAGE"), std::getenv("LC_ALL"),
                                                     std::getenv("LC_CTYPE"), std::getenv("LANG"));
    return chosen;
}

// Numbers other than kAnsi pass through untouched, unknown ones included; FindPage rejects those
// afterwards.
int32_t Resolve(int32_t codePage) { return codePage == kAnsi ? AnsiCodePage() : codePage; }

bool IsSupported(int32_t codePage)
{
    const PageDef* page = FindPage(Resolve(codePage));
    return page != nullptr && Available(*page);
}

// True means that decoding gives exactly one unit per byte. The other direction is not as even,
// since a surrogate pair shrinks to one "?". A table page that cannot be built here gives false.
bool IsSingleByte(int32_t codePage)
{
    const PageDef* page = FindPage(Resolve(codePage));
    return page != nullptr && (page->kind == Kind::Ascii || (page->kind == Kind::SingleByte && Available(*page)));
}

// Gives an upper bound for sizing the buffer passed to Decode, not the exact length. For an
// unknown page the value hardly matters, because Decode then fails before it writes.
size_t MaxDecodedUnits(size_t byteCount, int32_t codePage)
{
    const PageDef* page = FindPage(Resolve(codePage));
    if (page == nullptr)
        return byteCount;
    switch (page->kind) {
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        // An odd byte still produces a U+FFFD, so 5 bytes need 2 + 1 = 3 units.
        return byteCount / 2 + byteCount % 2;
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        // Each four-byte value may become a surrogate pair, and leftover bytes give one
        // replacement: 10 bytes need 2 * 2 + 1 = 5 units.
        return byteCount / 4 * 2 + (byteCount % 4 != 0 ? 1 : 0);
    default:
        // One unit per byte at most: a four-byte UTF-8 or GB18030 sequence
        // gives two units, UTF-7 needs three bytes per unit, every invalid
        // byte gives one U+FFFD and shift sequences give nothing.
        return byteCount;
    }
}

// Returns the number of units written, or -1 when the page is unknown or unavailable. Undecodable
// bytes are not a failure. out must have room for MaxDecodedUnits of the same byte count and page,
// because most codecs are not told its size.
int64_t Decode(const char* bytes, size_t byteCount, int32_t codePage, char16_t* out)
{
    const PageDef* page = FindPage(Resolve(codePage));
    if (page == nullptr)
        return -1;
    // Neither pointer is used for an empty input, yet an unavailable page is still reported.
    if (byteCount == 0)
        return Available(*page) ? 0 : -1;
    const auto* input = reinterpret_cast<const uint8_t*>(bytes);
    switch (page->kind) {
    case Kind::Utf8:
        return int64_t(detail::DecodeUtf8(input, byteCount, out));
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        return int64_t(detail::DecodeUtf16(input, byteCount, page->kind == Kind::Utf16BE, out));
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        return int64_t(detail::DecodeUtf32(input, byteCount, page->kind == Kind::Utf32BE, out));
    case Kind::Ascii:
        return int64_t(detail::DecodeAscii(input, byteCount, out));
    case Kind::SingleByte: {
        const SingleByteTable* table = TableOf(*page);
        return table != nullptr ? int64_t(table->decode(input, byteCount, out)) : -1;
    }
    case Kind::Iconv: {
        PageState& state = StateOf(*page);
        // Kept until the conversion has finished, since the shared descriptor carries its shift
        // state from one iconv call to the next.
        std::lock_guard lock(state.decoderMutex);
        if (!state.decoder.openDecoder(page->decoderName))
            return -1;
        return int64_t(state.decoder.decode(input, byteCount, out, MaxDecodedUnits(byteCount, page->codePage)));
    }
    }
    return -1;
}

// Makes room for the worst case and then trims to the units written. On failure out ends up empty,
// so only the return value tells that apart from an empty input.
bool Decode(const char* bytes, size_t byteCount, int32_t codePage, std::u16string& out)
{
    out.resize(MaxDecodedUnits(byteCount, codePage));
    const int64_t units = Decode(bytes, byteCount, codePage, out.data());
    out.resize(units > 0 ? size_t(units) : 0);
    return units >= 0;
}

// Replaces the content of out; the codecs append, hence the clear at the start. False leaves out
// empty. True does not mean that nothing was lost, because characters the page lacks are replaced
// without notice; FindUnencodable tells that beforehand.
bool Encode(const char16_t* units, size_t count, int32_t codePage, std::string& out)
{
    out.clear();
    const PageDef* page = FindPage(Resolve(codePage));
    if (page == nullptr)
        return false;
    if (count == 0)
        return Available(*page); // no designator or shift sequence for an empty text
    switch (page->kind) {
    case Kind::Utf8:
        detail::EncodeUtf8(units, count, out);
        return true;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        detail::EncodeUtf16(units, count, page->kind == Kind::Utf16BE, out);
        return true;
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        detail::EncodeUtf32(units, count, page->kind == Kind::Utf32BE, out);
        return true;
    case Kind::Ascii:
        detail::EncodeAscii(units, count, out);
        return true;
    case Kind::SingleByte: {
        const SingleByteTable* table = TableOf(*page);
        if (table == nullptr)
            return false;
        table->encode(units, count, out);
        return true;
    }
    case Kind::Iconv: {
        PageState& state = StateOf(*page);
        std::lock_guard lock(state.encoderMutex);
        if (!state.encoder.openEncoder(page->encoderName))
            return false;
        // UTF-7 holds every character; only a lone surrogate fails there.
        const char16_t replacement = page->codePage == kUtf7 ? detail::kReplacement : u'?';
        state.encoder.encode(units, count, replacement, out);
        return true;
    }
    }
    return false;
}

// Returns count when the whole text can be written, otherwise the index of the first unit that
// cannot. An unknown or unavailable page gives 0, as if the very first unit failed.
size_t FindUnencodable(const char16_t* units, size_t count, int32_t codePage)
{
    const PageDef* page = FindPage(Resolve(codePage));
    if (page == nullptr)
        return 0;
    switch (page->kind) {
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        // UTF-16 writes each unit as it stands, even a lone surrogate, so nothing can fail.
        return count;
    case Kind::Utf8:
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        // These encoders replace nothing but lone surrogates, so finding the first one is enough.
        return detail::FindLoneSurrogate(units, count);
    case Kind::Ascii:
        return size_t(std::find_if(units, units + count, [](char16_t unit) { return unit >= 0x80; }) - units);
    case Kind::SingleByte: {
        const SingleByteTable* table = TableOf(*page);
        return table != nullptr ? table->findUnencodable(units, count) : 0;
    }
    case Kind::Iconv: {
        PageState& state = StateOf(*page);
        // The search runs a real conversion on the encoder's own descriptor, so it needs the same
        // lock as Encode.
        std::lock_guard lock(state.encoderMutex);
        if (!state.encoder.openEncoder(page->encoderName))
            return 0;
        return state.encoder.findUnencodable(units, count);
    }
    }
    return 0;
}

const std::vector<CodePageInfo>& List()
{
    // The first call builds the tables and opens both descriptors of each iconv page, which makes
    // it the expensive one. The list then lives as long as the process, so callers may keep the
    // reference.
    static const std::vector<CodePageInfo> list = [] {
        std::vector<CodePageInfo> pages;
        for (const PageDef& page : kPages) {
            if (Available(page))
                pages.push_back({page.codePage, page.description});
        }
        return pages;
    }();
    return list;
}

// Takes the number as given, without Resolve. The text is empty for a page that is unknown or
// unavailable.
std::u16string Description(int32_t codePage)
{
    // Only this page is tried: the whole list opens a converter for every page.
    const PageDef* page = FindPage(codePage);
    return page != nullptr && Available(*page) ? std::u16string(page->description) : std::u16string();
}

} // namespace platform::CodePages
