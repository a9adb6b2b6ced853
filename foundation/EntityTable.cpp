/*
 * Finds the character that an HTML entity name stands for. One constant table holds the names and
 * values; callers can walk it as a span or look up a single name. A lookup packs the name into a
 * 64-bit number and probes a hash index, which is built from the table on first use and only read
 * afterwards. A result of 0 means that the name is not known, so no entry may have the value 0.
 */
#include "foundation/EntityTable.h"

#include <array>
#include <cstdint>

namespace {

// Names are case-sensitive: Dagger and dagger are different characters. Each value fits in one
// UTF-16 unit, which is all that a lookup can return. A new name must be ASCII and no longer than
// kLongestNamedCharRef; otherwise it packs to 0 and is never found. The order does not matter to
// lookups, but NamedCharRefTable shows it to callers.
const NamedCharRef kTable[] = {
    // Markup characters; "apos" is not an HTML 4.01 name but XHTML documents use it.
    {u"quot", 0x0022}, {u"amp", 0x0026}, {u"apos", 0x0027}, {u"lt", 0x003C}, {u"gt", 0x003E},
    // Latin-1 set
    {u"nbsp", 0x00A0}, {u"iexcl", 0x00A1}, {u"cent", 0x00A2}, {u"pound", 0x00A3}, {u"curren", 0x00A4},
    {u"yen", 0x00A5}, {u"brvbar", 0x00A6}, {u"sect", 0x00A7}, {u"uml", 0x00A8}, {u"copy", 0x00A9},
    {u"ordf", 0x00AA}, {u"laquo", 0x00AB}, {u"not", 0x00AC}, {u"shy", 0x00AD}, {u"reg", 0x00AE}, {u"macr", 0x00AF},
    {u"deg", 0x00B0}, {u"plusmn", 0x00B1}, {u"sup2", 0x00B2}, {u"sup3", 0x00B3}, {u"acute", 0x00B4},
    {u"micro", 0x00B5}, {u"para", 0x00B6}, {u"middot", 0x00B7}, {u"cedil", 0x00B8}, {u"sup1", 0x00B9},
    {u"ordm", 0x00BA}, {u"raquo", 0x00BB}, {u"frac14", 0x00BC}, {u"frac12", 0x00BD}, {u"frac34", 0x00BE},
    {u"iquest", 0x00BF}, {u"Agrave", 0x00C0}, {u"Aacute", 0x00C1}, {u"Acirc", 0x00C2}, {u"Atilde", 0x00C3},
    {u"Auml", 0x00C4}, {u"Aring", 0x00C5}, {u"AElig", 0x00C6}, {u"Ccedil", 0x00C7}, {u"Egrave", 0x00C8},
    {u"Eacute", 0x00C9}, {u"Ecirc", 0x00CA}, {u"Euml", 0x00CB}, {u"Igrave", 0x00CC}, {u"Iacute", 0x00CD},
    {u"Icirc", 0x00CE}, {u"Iuml", 0x00CF}, {u"ETH", 0x00D0}, {u"Ntilde", 0x00D1}, {u"Ograve", 0x00D2},
    {u"Oacute", 0x00D3}, {u"Ocirc", 0x00D4}, {u"Otilde", 0x00D5}, {u"Ouml", 0x00D6}, {u"times", 0x00D7},
    {u"Oslash", 0x00D8}, {u"Ugrave", 0x00D9}, {u"Uacute", 0x00DA}, {u"Ucirc", 0x00DB}, {u"Uuml", 0x00DC},
    {u"Yacute", 0x00DD}, {u"THORN", 0x00DE}, {u"szlig", 0x00DF}, {u"agrave", 0x00E0}, {u"aacute", 0x00E1},
    {u"acirc", 0x00E2}, {u"atilde", 0x00E3}, {u"auml", 0x00E4}, {u"aring", 0x00E5}, {u"aelig", 0x00E6},
    {u"ccedil", 0x00E7}, {u"egrave", 0x00E8}, {u"eacute", 0x00E9}, {u"ecirc", 0x00EA}, {u"euml", 0x00EB},
    {u"igrave", 0x00EC}, {u"iacute", 0x00ED}, {u"icirc", 0x00EE}, {u"iuml", 0x00EF}, {u"eth", 0x00F0},
    {u"ntilde", 0x00F1}, {u"ograve", 0x00F2}, {u"oacute", 0x00F3}, {u"ocirc", 0x00F4}, {u"otilde", 0x00F5},
    {u"ouml", 0x00F6}, {u"divide", 0x00F7}, {u"oslash", 0x00F8}, {u"ugrave", 0x00F9}, {u"uacute", 0x00FA},
    {u"ucirc", 0x00FB}, {u"uuml", 0x00FC}, {u"yacute", 0x00FD}, {u"thorn", 0x00FE}, {u"yuml", 0x00FF},
    // Symbol set: Latin, Greek, punctuation, letter-like symbols, arrows, operators, technical, shapes
    {u"fnof", 0x0192}, {u"Alpha", 0x0391}, {u"Beta", 0x0392}, {u"Gamma", 0x0393}, {u"Delta", 0x0394},
    {u"Epsilon", 0x0395}, {u"Zeta", 0x0396}, {u"Eta", 0x0397}, {u"Theta", 0x0398}, {u"Iota", 0x0399},
    {u"Kappa", 0x039A}, {u"Lambda", 0x039B}, {u"Mu", 0x039C}, {u"Nu", 0x039D}, {u"Xi", 0x039E},
    {u"Omicron", 0x039F}, {u"Pi", 0x03A0}, {u"Rho", 0x03A1}, {u"Sigma", 0x03A3}, {u"Tau", 0x03A4},
    {u"Upsilon", 0x03A5}, {u"Phi", 0x03A6}, {u"Chi", 0x03A7}, {u"Psi", 0x03A8}, {u"Omega", 0x03A9},
    {u"alpha", 0x03B1}, {u"beta", 0x03B2}, {u"gamma", 0x03B3}, {u"delta", 0x03B4}, {u"epsilon", 0x03B5},
    {u"zeta", 0x03B6}, {u"eta", 0x03B7}, {u"theta", 0x03B8}, {u"iota", 0x03B9}, {u"kappa", 0x03BA},
    {u"lambda", 0x03BB}, {u"mu", 0x03BC}, {u"nu", 0x03BD}, {u"xi", 0x03BE}, {u"omicron", 0x03BF}, {u"pi", 0x03C0},
    {u"rho", 0x03C1}, {u"sigmaf", 0x03C2}, {u"sigma", 0x03C3}, {u"tau", 0x03C4}, {u"upsilon", 0x03C5},
    {u"phi", 0x03C6}, {u"chi", 0x03C7}, {u"psi", 0x03C8}, {u"omega", 0x03C9}, {u"thetasym", 0x03D1},
    {u"upsih", 0x03D2}, {u"piv", 0x03D6}, {u"bull", 0x2022}, {u"hellip", 0x2026}, {u"prime", 0x2032},
    {u"Prime", 0x2033}, {u"oline", 0x203E}, {u"frasl", 0x2044}, {u"weierp", 0x2118}, {u"image", 0x2111},
    {u"real", 0x211C}, {u"trade", 0x2122}, {u"alefsym", 0x2135}, {u"larr", 0x2190}, {u"uarr", 0x2191},
    {u"rarr", 0x2192}, {u"darr", 0x2193}, {u"harr", 0x2194}, {u"crarr", 0x21B5}, {u"lArr", 0x21D0},
    {u"uArr", 0x21D1}, {u"rArr", 0x21D2}, {u"dArr", 0x21D3}, {u"hArr", 0x21D4}, {u"forall", 0x2200},
    {u"part", 0x2202}, {u"exist", 0x2203}, {u"empty", 0x2205}, {u"nabla", 0x2207}, {u"isin", 0x2208},
    {u"notin", 0x2209}, {u"ni", 0x220B}, {u"prod", 0x220F}, {u"sum", 0x2211}, {u"minus", 0x2212},
    {u"lowast", 0x2217}, {u"radic", 0x221A}, {u"prop", 0x221D}, {u"infin", 0x221E}, {u"ang", 0x2220},
    {u"and", 0x2227}, {u"or", 0x2228}, {u"cap", 0x2229}, {u"cup", 0x222A}, {u"int", 0x222B}, {u"there4", 0x2234},
    {u"sim", 0x223C}, {u"cong", 0x2245}, {u"asymp", 0x2248}, {u"ne", 0x2260}, {u"equiv", 0x2261}, {u"le", 0x2264},
    {u"ge", 0x2265}, {u"sub", 0x2282}, {u"sup", 0x2283}, {u"nsub", 0x2284}, {u"sube", 0x2286}, {u"supe", 0x2287},
    {u"oplus", 0x2295}, {u"otimes", 0x2297}, {u"perp", 0x22A5}, {u"sdot", 0x22C5}, {u"lceil", 0x2308},
    {u"rceil", 0x2309}, {u"lfloor", 0x230A}, {u"rfloor", 0x230B}, {u"lang", 0x2329}, {u"rang", 0x232A},
    {u"loz", 0x25CA}, {u"spades", 0x2660}, {u"clubs", 0x2663}, {u"hearts", 0x2665}, {u"diams", 0x2666},
    // Special set: the rest after the markup characters
    {u"OElig", 0x0152}, {u"oelig", 0x0153}, {u"Scaron", 0x0160}, {u"scaron", 0x0161}, {u"Yuml", 0x0178},
    {u"circ", 0x02C6}, {u"tilde", 0x02DC}, {u"ensp", 0x2002}, {u"emsp", 0x2003}, {u"thinsp", 0x2009},
    {u"zwnj", 0x200C}, {u"zwj", 0x200D}, {u"lrm", 0x200E}, {u"rlm", 0x200F}, {u"ndash", 0x2013}, {u"mdash", 0x2014},
    {u"lsquo", 0x2018}, {u"rsquo", 0x2019}, {u"sbquo", 0x201A}, {u"ldquo", 0x201C}, {u"rdquo", 0x201D},
    {u"bdquo", 0x201E}, {u"dagger", 0x2020}, {u"Dagger", 0x2021}, {u"permil", 0x2030}, {u"lsaquo", 0x2039},
    {u"rsaquo", 0x203A}, {u"euro", 0x20AC},
};

// Names are short ASCII words, so a name packs into one 64-bit key (one byte a
// unit) and a lookup is a hash probe with an integer compare, without string
// comparisons. Key 0 marks a free slot; no name packs to 0.
class NameIndex {
public:
    // Fills the index once from the table. The length is counted here because the entries hold
    // only NUL-terminated names.
    NameIndex()
    {
        for (const NamedCharRef& entry : kTable) {
            const char16_t* name = entry.name;
            size_t length = 0;
            while (name[length])
                ++length;
            insert(pack(name, length), entry.value);
        }
    }

    // Starts at the key's own slot and walks on until it meets the key or a free slot, which
    // proves the name absent because insert would have used that slot. This needs at least one
    // free slot, or an unknown name would loop forever, and it needs entries never to be removed
    // singly, as a gap would hide those behind it. After the last slot the mask wraps to slot 0.
    char16_t find(uint64_t key) const
    {
        for (size_t slot = slotOf(key);; slot = (slot + 1) & kMask) {
            if (slots_[slot].key == key)
                return slots_[slot].value;
            if (slots_[slot].key == 0)
                return 0;
        }
    }

    // 0 when the text cannot be a table name (too long or not ASCII).
    static uint64_t pack(const char16_t* name, size_t length)
    {
        // The length is tested before the name is read, so a length of 0 never touches the
        // pointer. A key has room for eight units; with a longer limit the first letters would be
        // shifted out and different names could share a key.
        if (length == 0 || length > kLongestNamedCharRef)
            return 0;
        uint64_t key = 0;
        for (size_t i = 0; i < length; ++i) {
            // A zero unit is refused because it would add nothing to the key: a NUL before "lt"
            // would give the same number as "lt" itself.
            if (name[i] == 0 || name[i] > 0x7F)
                return 0;
            // The first letter ends up in the highest byte used: "lt" is 0x6C, 0x74 and packs to
            // 0x6C74. "thetasym", with eight letters, fills all 64 bits. Case is kept, so "Lt"
            // gives 0x4C74.
            key = (key << 8) | name[i];
        }
        return key;
    }

private:
    // 1024 slots, of which the table fills about a quarter, so probes stay short. The size must be
    // a power of two for the mask to work, and larger than the number of names.
    static constexpr size_t kBits = 10;
    static constexpr size_t kMask = (size_t(1) << kBits) - 1;

    struct Slot {
        uint64_t key = 0;
        char16_t value = 0;
    };

    // Takes the top 10 bits of the product, which gives a slot from 0 to 1023. The high bits
    // depend on the whole key, while the low ones would depend on the last letters alone, and
    // names such as Agrave and Egrave would then start at the same slot.
    static size_t slotOf(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)); }

    // A name already present keeps its first value.
    void insert(uint64_t key, char16_t value)
    {
        // Must probe exactly as find does, from the same start and in the same direction, or
        // stored names would not be found.
        size_t slot = slotOf(key);
        while (slots_[slot].key != 0) {
            if (slots_[slot].key == key)
                return;
            slot = (slot + 1) & kMask;
        }
        slots_[slot] = Slot{key, value};
    }

    // Zero-filled at the start, which marks every slot as free before the constructor inserts the
    // names.
    std::array<Slot, kMask + 1> slots_{};
};

// Built at the first call and then shared. The language makes this initialization happen once even
// if several threads call at the same time, and later use only reads.
const NameIndex& Index()
{
    static const NameIndex index;
    return index;
}

} // namespace

// The span refers to static storage, so it stays valid for the whole run.
std::span<const NamedCharRef> NamedCharRefTable() { return kTable; }

// The name is matched exactly, without the ampersand and semicolon, and needs no NUL because its
// length is given.
char16_t LookupNamedCharRef(const char16_t* name, size_t length)
{
    const uint64_t key = NameIndex::pack(name, length);
    // Key 0 marks a free slot, so a name that cannot be packed is answered here and never reaches
    // the index.
    return key == 0 ? char16_t(0) : Index().find(key);
}
