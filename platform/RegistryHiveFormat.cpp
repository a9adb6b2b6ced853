// The hive's text form. Both directions work over the whole file in memory:
// the reader decodes straight into the tree's shared storage, the writer
// sizes one buffer up front and fills it without further checks.

#include "platform/RegistryHive.h"

#include "platform/CharClass.h"

#include <array>
#include <cstring>

namespace platform::registry {

namespace {

// Has to be the whole first line, after an optional byte order mark and without its line ending.
constexpr std::string_view kHeader = "REGHIVE 1";
// These are the Windows registry's own type numbers; other types are carried by number in the
// hex(n) form.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegQword = 11;

// ---- reading ----------------------------------------------------------------

// Digit values by byte, -1 for anything else: a table, because hex bytes
// mix digits and letters at random and a comparison chain mispredicts.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] = int8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[size_t(c)] = int8_t(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[size_t(c)] = int8_t(c - 'A' + 10);
    return table;
}();

// The cast matters where char is signed: a byte such as 0xE9 would otherwise be a negative index.
inline int HexValue(char c) { return kHexValues[uint8_t(c)]; }

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline bool StartsWith(const char* p, const char* end, std::string_view prefix)
{
    // The length test comes first, so memcmp does not read past the end.
    return size_t(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// One strict UTF-8 sequence whose lead byte is >= 0x80; -1 when malformed.
int32_t DecodeUtf8(const char*& p, const char* end)
{
    const auto lead = uint8_t(*p);
    int extra;
    int32_t cp;
    int32_t minimum;
    // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong
    // forms, so they fall through to the malformed case, as do 0xF5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return -1;
    }
    // The lead and all its continuation bytes must lie before end; a sequence cut off there is
    // malformed.
    if (end - p <= extra)
        return -1;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
    // 0x20AC.
    for (int i = 1; i <= extra; ++i) {
        const auto next = uint8_t(p[i]);
        if ((next & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    // The position moves only on success, so after a failure the caller still points at the lead
    // byte.
    p += extra + 1;
    return cp;
}

inline char16_t* PutHiveCodePoint(int32_t cp, char16_t* out)
{
    if (cp < 0x10000) {
        *out++ = char16_t(cp);
    } else {
        // Split into a surrogate pair: 0x1F600 leaves 0xF600, whose upper ten bits give 0xD83D and
        // lower ten 0xDE00.
        cp -= 0x10000;
        *out++ = char16_t(0xD800 + (cp >> 10));
        *out++ = char16_t(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

// A double-quoted text with escapes; `p` is on the opening quote and ends
// after the closing one. Writes at most one unit per input byte.
// True when one of the eight bytes is a quote, a backslash or not ASCII.
inline bool NeedsCare(uint64_t word)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    // Finds a zero byte: 0x00 minus 1 borrows and sets the top bit, while ~v rules out bytes that
    // had it set already. The XOR below turns a wanted character into zero. A borrow may also mark
    // the byte above a real match, but not without one, so the yes or no is exact.
    const auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    return ((word & highs) | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\'))) != 0;
}

// On false, units is not set, p may be anywhere inside the text and part of the output may have
// been written, so the caller has to drop the line. Reaching end without a closing quote is also a
// failure.
bool DecodeQuoted(const char*& p, const char* end, char16_t* out, uint32_t& units)
{
    char16_t* const start = out;
    ++p;
    while (p < end) {
        // Plain ASCII, the bulk of any settings file, eight bytes at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (NeedsCare(word))
                break;
            // Eight ASCII bytes become eight code units by plain widening; the next word is then
            // tested on its own.
            for (int i = 0; i < 8; ++i)
                out[i] = char16_t(uint8_t(p[i]));
            out += 8;
            p += 8;
        }
        if (p == end)
            break;
        const char c = *p;
        if (c == '"') {
            ++p;
            units = uint32_t(out - start);
            return true;
        }
        if (uint8_t(c) < 0x80) {
            if (c != '\\') {
                *out++ = char16_t(c);
                ++p;
                continue;
            }
            if (end - p < 2)
                return false;
            switch (p[1]) {
            case '\\': *out++ = u'\\'; break;
            case '"': *out++ = u'"'; break;
            case 'n': *out++ = u'\n'; break;
            case 'r': *out++ = u'\r'; break;
            case 't': *out++ = u'\t'; break;
            case '0': *out++ = 0; break;
            case 'u': {
                if (end - p < 6)
                    return false;
                uint32_t unit = 0;
                for (int i = 2; i < 6; ++i) {
                    const int digit = HexValue(p[i]);
                    if (digit < 0)
                        return false;
                    unit = (unit << 4) | uint32_t(digit);
                }
                *out++ = char16_t(unit);
                // Skips the four digits; the shared step after the switch skips the backslash and
                // the letter, six bytes in total.
                p += 4;
                break;
            }
            default:
                return false;
            }
            p += 2;
            continue;
        }
        const int32_t cp = DecodeUtf8(p, end);
        if (cp < 0)
            return false;
        // A four-byte sequence gives two units and shorter ones give one, which keeps the output
        // within one unit per input byte.
        out = PutHiveCodePoint(cp, out);
    }
    return false;
}

// Reads one to maxDigits hex digits and leaves p on the first character after them.
bool ParseHexNumber(const char*& p, const char* end, size_t maxDigits, uint64_t& value)
{
    value = 0;
    size_t digits = 0;
    while (p < end && digits < maxDigits) {
        const int digit = HexValue(*p);
        if (digit < 0)
            break;
        value = (value << 4) | uint64_t(digit);
        ++p;
        ++digits;
    }
    // A further digit means the number is too long: "123456789" with a limit of 8 is refused
    // rather than cut to 0x12345678.
    return digits != 0 && (p == end || HexValue(*p) < 0);
}

// "bb,bb,..." (possibly empty, blanks allowed around the commas) up to
// the end of the line or trailing blanks.
bool ParseHexBytes(const char*& p, const char* end, uint8_t* out, uint32_t& size)
{
    uint8_t* const start = out;
    const char* q = p;
    while (q < end && IsBlank(*q))
        ++q;
    // No bytes at all is valid and stands for a value with empty data.
    if (q == end) {
        p = q;
        size = 0;
        return true;
    }
    for (;;) {
        // This also refuses a trailing comma: after "01," the loop expects two more digits and
        // finds none.
        if (end - q < 2)
            return false;
        const int high = HexValue(q[0]);
        const int low = HexValue(q[1]);
        // A bad digit is -1, with all bits set, so the OR is negative when either of the two is
        // bad.
        if ((high | low) < 0)
            return false;
        *out++ = uint8_t((high << 4) | low);
        q += 2;
        while (q < end && IsBlank(*q))
            ++q;
        if (q == end || *q != ',')
            break;
        ++q;
        while (q < end && IsBlank(*q))
            ++q;
    }
    p = q;
    size = uint32_t(out - start);
    return true;
}

// Blank lines and comments carry nothing.
bool IsIgnorable(const char* p, const char* end)
{
    // A comment needs its ";" in the first column; after leading blanks it counts as an ordinary
    // line, which the decoder refuses.
    if (p < end && *p == ';')
        return true;
    while (p < end && IsBlank(*p))
        ++p;
    return p == end;
}

// Calls visit(lineBegin, lineEnd) for every line of [p, end), CR LF or LF ended.
template <class Visit>
void ForEachLine(const char* p, const char* end, Visit visit)
{
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* next = eol ? eol + 1 : end;
        const char* lineEnd = eol ? eol : end;
        // One CR before the LF is dropped. The last line may lack an LF and is still visited.
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        visit(p, lineEnd);
        p = next;
    }
}

// Quoted text stored with its terminator.
bool DecodeText(const char*& p, const char* end, char16_t* out, uint32_t& size)
{
    uint32_t units = 0;
    if (!DecodeQuoted(p, end, out, units))
        return false;
    out[units] = 0;
    // The size is in bytes and includes the terminator: "ab" has 2 units and is stored as 6 bytes.
    size = (units + 1) * 2;
    return true;
}

// The slot holds pointers to the name and data, so both must already be in storage that outlives
// the list.
void PlaceValue(ValueList& values, const char16_t* name, uint32_t nameLength, uint32_t type, const uint8_t* data,
                uint32_t size)
{
    ValueSlot slot;
    slot.name = name;
    slot.nameLength = nameLength;
    slot.data = data;
    slot.dataSize = size;
    slot.type = type;
    const std::u16string_view view(name, nameLength);
    const uint32_t hash = FoldedHash(view);
    // Computed once and used for both the lookup and the insertion. A repeated name keeps its
    // position but takes the later line's spelling, since the whole slot is replaced.
    const int64_t position = values.Find(view, hash);
    if (position >= 0)
        values.At(size_t(position)) = std::move(slot); // a name given twice: the later line wins
    else
        values.Add(std::move(slot), hash);
}

// One `name=data` line; false when it is malformed.
bool DecodeValueLine(const char* p, const char* end, HiveStorage& storage, ValueList& values)
{
    if (p == end || (*p != '@' && *p != '"'))
        return false;
    // Every form decodes to at most one code unit per input byte, plus a terminator.
    char16_t* const base = storage.Cursor(size_t(end - p) + 4);
    uint32_t nameLength = 0;
    if (*p == '@')
        ++p;
    else if (!DecodeQuoted(p, end, base, nameLength))
        return false;
    if (p == end || *p != '=')
        return false;
    ++p;

    // The data directly follows the name in the same run of units, so one reservation and one
    // Commit cover both.
    char16_t* const dataUnits = base + nameLength;
    auto* const dataBytes = reinterpret_cast<uint8_t*>(dataUnits);
    uint32_t type = 0;
    uint32_t size = 0;
    if (p < end && *p == '"') {
        type = kRegSz;
        if (!DecodeText(p, end, dataUnits, size))
            return false;
    } else if (StartsWith(p, end, "str(2):\"")) {
        type = kRegExpandSz;
        // Skips "str(2):" but not the quote that was matched with it, because DecodeText starts on
        // the opening quote.
        p += 7;
        if (!DecodeText(p, end, dataUnits, size))
            return false;
    } else if (StartsWith(p, end, "dword:")) {
        p += 6;
        uint64_t number = 0;
        if (!ParseHexNumber(p, end, 8, number))
            return false;
        type = kRegDword;
        size = 4;
        // Narrowed before the copy so that exactly the four bytes of the number are stored, in the
        // machine's byte order. Fewer than eight digits are accepted: "dword:1" is 1.
        const auto dword = uint32_t(number);
        std::memcpy(dataBytes, &dword, 4);
    } else if (StartsWith(p, end, "qword:")) {
        p += 6;
        uint64_t number = 0;
        if (!ParseHexNumber(p, end, 16, number))
            return false;
        type = kRegQword;
        size = 8;
        std::memcpy(dataBytes, &number, 8);
    } else if (StartsWith(p, end, "hex:")) {
        p += 4;
        type = kRegBinary;
        if (!ParseHexBytes(p, end, dataBytes, size))
            return false;
    } else if (StartsWith(p, end, "hex(")) {
        p += 4;
        uint64_t number = 0;
        // The type is in hex without a prefix: "hex(10):" means type 16.
        if (!ParseHexNumber(p, end, 8, number) || !StartsWith(p, end, "):"))
            return false;
        p += 2;
        type = uint32_t(number);
        if (!ParseHexBytes(p, end, dataBytes, size))
            return false;
    } else {
        return false;
    }
    // Blanks after the data are allowed; other leftovers make the whole line malformed.
    while (p < end && IsBlank(*p))
        ++p;
    if (p != end)
        return false;

    // Reached only once the line has been accepted in full. The byte count is rounded up to whole
    // units, so the next name starts on a unit boundary: 3 name units and 5 data bytes take 3 + 3
    // = 6.
    storage.Commit(nameLength + (size_t(size) + 1) / 2);
    PlaceValue(values, base, nameLength, type, dataBytes, size);
    return true;
}

// Finds the sections; the lines between them wait in their key.
class Reader {
public:
    // The tree must already own the text in its storage; Run reads it from there, and size is
    // needed because the buffer has no terminator.
    Reader(HiveTree& tree, size_t size) : tree_(tree), storage_(tree.Storage()), size_(size) {}

    void Run()
    {
        const char* p = storage_.text.get();
        const char* const end = p + size_;
        if (StartsWith(p, end, "\xEF\xBB\xBF"))
            p += 3;
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = eol ? eol : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        // On a mismatch p stays on the first line, so if that line is itself a section it is still
        // read as one.
        if (std::string_view(p, size_t(lineEnd - p)) == kHeader)
            p = eol ? eol + 1 : end;
        else
            storage_.Bad(p);

        KeyNode* key = nullptr;
        for (;;) {
            // p is at the start of a line here. NextSection does not test that position itself, so
            // it is checked first.
            const char* section = p < end && *p == '[' ? p : NextSection(p, end);
            if (key) {
                // The lines are handed over as a range pointing into the text, not copied, so the
                // text has to stay in place until they are decoded.
                if (p < section)
                    key->SetPending({p, section, &storage_});
            } else
                ForEachLine(p, section, [this](const char* line, const char* lineEnd) {
                    if (!IsIgnorable(line, lineEnd))
                        storage_.Bad(line); // a value outside any key, or no line of the format
                });
            if (section == end)
                return;
            eol = static_cast<const char*>(std::memchr(section, '\n', size_t(end - section)));
            lineEnd = eol ? eol : end;
            if (lineEnd > section && lineEnd[-1] == '\r')
                --lineEnd;
            // A malformed section gives null, and the lines below it are then reported as lying
            // outside a key instead of landing in the previous one.
            key = Section(section, lineEnd);
            if (!key)
                storage_.Bad(section);
            p = eol ? eol + 1 : end;
        }
    }

private:
    // The start of the next line that begins with "[", or end.
    static const char* NextSection(const char* p, const char* end)
    {
        // "[" is rare inside value lines, so looking for it alone is the fast way.
        for (const char* q = p; q < end; ++q) {
            q = static_cast<const char*>(std::memchr(q, '[', size_t(end - q)));
            if (!q)
                return end;
            // A "[" counts only directly after a line feed. One inside a value or a key name is
            // passed over and the search goes on behind it.
            if (q > p && q[-1] == '\n')
                return q;
        }
        return end;
    }

    KeyNode* Section(const char* p, const char* end)
    {
        const char* close = end;
        while (close > p && IsBlank(close[-1]))
            --close;
        // The bracket that closes is the last character that is not a blank, so "[a]b]" names the
        // key "a]b", while "[a] x" is malformed.
        if (close - p < 2 || close[-1] != ']')
            return nullptr;
        --close;
        path_.clear();
        for (const char* q = p + 1; q < close;) {
            const auto c = uint8_t(*q);
            if (c < 0x80) {
                path_.push_back(char16_t(c));
                ++q;
                continue;
            }
            // Bounded by the closing bracket, so a sequence cut short cannot swallow it.
            const int32_t cp = DecodeUtf8(q, close);
            if (cp < 0)
                return nullptr;
            char16_t units[2];
            path_.append(units, size_t(PutHiveCodePoint(cp, units) - units));
        }
        return tree_.Ensure(tree_.Root(), path_);
    }

    HiveTree& tree_;
    HiveStorage& storage_;
    size_t size_;
    std::u16string path_;
};

// ---- writing ----------------------------------------------------------------

constexpr char kHexDigits[] = "0123456789abcdef";

// Typed is the fallback: it keeps the type number and the raw bytes for whatever the more readable
// forms cannot reproduce exactly.
enum class DataForm { Text, ExpandText, Dword, Qword, Binary, Typed };

DataForm FormOf(const ValueSlot& value)
{
    // Quoted text regains its terminator on reading, so it fits only data with an even size that
    // ends in a zero unit. A string of 3 bytes, or of none, is written as hex(1) instead.
    const bool terminatedText = value.dataSize >= 2 && value.dataSize % 2 == 0 &&
                                value.data[value.dataSize - 1] == 0 && value.data[value.dataSize - 2] == 0;
    if (value.type == kRegSz && terminatedText)
        return DataForm::Text;
    if (value.type == kRegExpandSz && terminatedText)
        return DataForm::ExpandText;
    if (value.type == kRegDword && value.dataSize == 4)
        return DataForm::Dword;
    if (value.type == kRegQword && value.dataSize == 8)
        return DataForm::Qword;
    if (value.type == kRegBinary)
        return DataForm::Binary;
    return DataForm::Typed;
}

// An upper limit on what PutValue writes. The 4 covers the two quotes, "=" and the line feed; the
// 24 covers the prefix and digits, at most 22 for "qword:" with its 16 digits. Text takes 2 data
// bytes per unit, so 3 per byte again gives 6 per unit.
size_t ValueBound(const ValueSlot& value)
{
    // 6 bytes per unit covers the longest escape; 3 per byte covers "bb,".
    return size_t(value.nameLength) * 6 + 4 + size_t(value.dataSize) * 3 + 24;
}

size_t KeyBound(const KeyNode& key, size_t pathUnits)
{
    // A path unit needs at most 3 bytes in UTF-8; a surrogate pair takes 4 for two units. The 4
    // covers the brackets, the line feed and the blank line before the section.
    size_t bound = pathUnits * 3 + 4;
    key.Values().ForEach([&](const ValueSlot& value) { bound += ValueBound(value); });
    key.children.ForEach([&](const std::unique_ptr<KeyNode>& child) {
        // The whole path is counted again for each child because its section line repeats it; the
        // extra 1 is the separator.
        bound += KeyBound(*child, pathUnits + 1 + child->name.size());
    });
    return bound;
}

inline char* PutHex4(char* w, uint32_t unit)
{
    // Starts with the highest digit: 0x1F is written as "001f".
    for (int shift = 12; shift >= 0; shift -= 4)
        *w++ = kHexDigits[(unit >> shift) & 0xF];
    return w;
}

// The inverse of DecodeQuoted; the caller writes the surrounding quotes.
char* PutEscaped(char* w, const char16_t* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            // Control characters and DEL are escaped. A raw line feed in particular would end the
            // line in the middle of the value.
            if (c >= 0x20 && c != u'"' && c != u'\\' && c != 0x7F) {
                *w++ = char(c);
                continue;
            }
            *w++ = '\\';
            switch (c) {
            case u'"': *w++ = '"'; break;
            case u'\\': *w++ = '\\'; break;
            case u'\n': *w++ = 'n'; break;
            case u'\r': *w++ = 'r'; break;
            case u'\t': *w++ = 't'; break;
            case 0: *w++ = '0'; break;
            default:
                *w++ = 'u';
                w = PutHex4(w, c);
            }
        } else if (c < 0x800) {
            *w++ = char(0xC0 | (c >> 6));
            *w++ = char(0x80 | (c & 0x3F));
        } else if (platform::IsSurrogatePairAt(s, n, i)) {
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
            const uint32_t cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
            // The low half was used up here and must not be visited again.
            ++i;
            *w++ = char(0xF0 | (cp >> 18));
            *w++ = char(0x80 | ((cp >> 12) & 0x3F));
            *w++ = char(0x80 | ((cp >> 6) & 0x3F));
            *w++ = char(0x80 | (cp & 0x3F));
        } else if (platform::IsSurrogate(c)) {
            // UTF-8 cannot carry a lone surrogate; the escape keeps it.
            *w++ = '\\';
            *w++ = 'u';
            w = PutHex4(w, c);
        } else {
            *w++ = char(0xE0 | (c >> 12));
            *w++ = char(0x80 | ((c >> 6) & 0x3F));
            *w++ = char(0x80 | (c & 0x3F));
        }
    }
    return w;
}

inline char* PutLiteral(char* w, std::string_view text)
{
    std::memcpy(w, text.data(), text.size());
    return w + text.size();
}

// "bb," for every byte value, written four bytes at a time (the bound
// leaves room for the one byte of overshoot).
constexpr std::array<std::array<char, 4>, 256> kHexTriples = [] {
    std::array<std::array<char, 4>, 256> table{};
    // Byte 0x5A becomes "5a," and a zero; the zero pads the entry to four bytes and is overwritten
    // by whatever is written next.
    for (size_t b = 0; b < 256; ++b)
        table[b] = {kHexDigits[b >> 4], kHexDigits[b & 0xF], ',', 0};
    return table;
}();

char* PutHexBytes(char* w, const uint8_t* data, uint32_t size)
{
    // Without this the step back at the end would remove a character of the prefix instead of a
    // comma.
    if (size == 0)
        return w;
    for (uint32_t i = 0; i < size; ++i, w += 3)
        std::memcpy(w, kHexTriples[data[i]].data(), 4);
    return w - 1; // no comma after the last byte
}

char* PutNumber(char* w, uint64_t number, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *w++ = kHexDigits[(number >> shift) & 0xF];
    return w;
}

char* PutValue(char* w, const ValueSlot& value)
{
    // An empty name is written as "@"; the reader gives "@" and a quoted empty name the same zero
    // length.
    if (value.nameLength == 0) {
        *w++ = '@';
    } else {
        *w++ = '"';
        w = PutEscaped(w, value.name, value.nameLength);
        *w++ = '"';
    }
    *w++ = '=';
    const auto* units = reinterpret_cast<const char16_t*>(value.data);
    switch (FormOf(value)) {
    case DataForm::ExpandText:
        w = PutLiteral(w, "str(2):");
        // Both text forms share the quoted part and differ only in the prefix.
        [[fallthrough]];
    case DataForm::Text:
        *w++ = '"';
        // Leaves out the terminator, which DecodeText puts back. FormOf has made sure there is
        // one, so the subtraction cannot wrap.
        w = PutEscaped(w, units, value.dataSize / 2 - 1);
        *w++ = '"';
        break;
    case DataForm::Dword: {
        uint32_t dword;
        // Copied rather than read through a cast pointer, so the data needs no particular
        // alignment; the reader stores numbers the same way.
        std::memcpy(&dword, value.data, 4);
        w = PutNumber(PutLiteral(w, "dword:"), dword, 8);
        break;
    }
    case DataForm::Qword: {
        uint64_t qword;
        std::memcpy(&qword, value.data, 8);
        w = PutNumber(PutLiteral(w, "qword:"), qword, 16);
        break;
    }
    case DataForm::Binary:
        w = PutHexBytes(PutLiteral(w, "hex:"), value.data, value.dataSize);
        break;
    case DataForm::Typed: {
        w = PutLiteral(w, "hex(");
        int digits = 1;
        // Finds the shortest digit count that holds the type: 0x10 takes two, 0 takes one.
        // Stopping at 8 also avoids a shift by the full 32 bits.
        while (digits < 8 && (value.type >> (digits * 4)) != 0)
            ++digits;
        w = PutNumber(w, value.type, digits);
        w = PutHexBytes(PutLiteral(w, "):"), value.data, value.dataSize);
        break;
    }
    }
    *w++ = '\n';
    return w;
}

// Walks the tree depth first and checks no space, so the buffer must be at least as large as the
// bound FormatHiveText computes. path_ holds the UTF-8 path of the key being visited.
class Writer {
public:
    explicit Writer(char* out) : w_(out) {}

    char* Run(const KeyNode& root)
    {
        w_ = PutLiteral(w_, kHeader);
        *w_++ = '\n';
        Key(root);
        return w_;
    }

private:
    void Key(const KeyNode& key)
    {
        // The root gets a section, "[]", only if it has values of its own; other keys get one even
        // when empty, since it is what records that they exist.
        if (key.parent || key.Values().Count() != 0) {
            // Puts a blank line between sections but none before the first.
            if (sections_++ != 0)
                *w_++ = '\n';
            *w_++ = '[';
            w_ = PutLiteral(w_, path_);
            *w_++ = ']';
            *w_++ = '\n';
            key.Values().ForEach([&](const ValueSlot& value) { w_ = PutValue(w_, value); });
        }
        key.children.ForEach([&](const std::unique_ptr<KeyNode>& child) {
            const size_t kept = path_.size();
            // Children of the root start the path, so they get no leading separator.
            if (key.parent)
                path_.push_back('\\');
            AppendUtf8(child->name);
            Key(*child);
            // Cuts the path back to this key, so the next child does not inherit its sibling's
            // name.
            path_.resize(kept);
        });
    }

    // Key names hold no control characters or lone surrogates: plain UTF-8,
    // since "\" separates the names and no escape can be told from it.
    void AppendUtf8(const std::u16string& name)
    {
        for (size_t i = 0; i < name.size(); ++i) {
            uint32_t cp = name[i];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < name.size()) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(name[i + 1]) - 0xDC00);
                ++i;
            }
            if (cp < 0x80) {
                path_.push_back(char(cp));
            } else if (cp < 0x800) {
                path_.push_back(char(0xC0 | (cp >> 6)));
                path_.push_back(char(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                path_.push_back(char(0xE0 | (cp >> 12)));
                path_.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                path_.push_back(char(0x80 | (cp & 0x3F)));
            } else {
                path_.push_back(char(0xF0 | (cp >> 18)));
                path_.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
                path_.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                path_.push_back(char(0x80 | (cp & 0x3F)));
            }
        }
    }

    char* w_;
    std::string path_;
    size_t sections_ = 0;
};

} // namespace

// Completes the lazy parse for one key. A line that cannot be decoded is reported and skipped, and
// the lines after it are still read.
void DecodeLines(const PendingLines& lines, ValueList& values)
{
    HiveStorage& storage = *lines.storage;
    ForEachLine(lines.begin, lines.end, [&](const char* line, const char* lineEnd) {
        if (!IsIgnorable(line, lineEnd) && !DecodeValueLine(line, lineEnd, storage, values))
            storage.Bad(line);
    });
}

ParseResult ParseHiveTextLazily(std::unique_ptr<char[]> text, size_t size, HiveTree& tree)
{
    HiveStorage& storage = tree.Storage();
    if (storage.text)
        tree.DecodeAll(); // nothing may point into the text it replaces
    storage.text = std::move(text);
    Reader(tree, size).Run();
    // Covers what is known so far: the header, the sections and lines outside a key. Damage in
    // value lines shows up once they are decoded.
    return tree.Result();
}

ParseResult ParseHiveText(std::string_view text, HiveTree& tree)
{
    auto copy = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    ParseHiveTextLazily(std::move(copy), text.size(), tree);
    // Everything is decoded here, so unlike the lazy form the result returned also accounts for
    // the value lines.
    tree.DecodeAll();
    return tree.Result();
}

HiveText FormatHiveText(const HiveTree& tree)
{
    HiveText text;
    // Measuring visits the values of every key, so the values are the same ones when the Writer
    // goes over them. The 2 added to the header leaves room for its line feed.
    const size_t bound = kHeader.size() + 2 + KeyBound(tree.Root(), 0);
    text.bytes = std::make_unique_for_overwrite<char[]>(bound);
    // The bound is usually larger than the text; the end returned by the Writer gives the real
    // length, and the text has no terminator.
    text.size = size_t(Writer(text.bytes.get()).Run(tree.Root()) - text.bytes.get());
    return text;
}

} // namespace platform::registry
