#pragma once
// The named character references that the entity decoder knows: the character
// entity references of HTML 4.01 (Latin-1, symbol and special sets) plus
// "apos". Names are case-sensitive; when a name occurs twice, the first entry
// wins.

#include <cstddef>
#include <span>

struct NamedCharRef {
    const char16_t* name;
    char16_t value;
};

// Every entry, in table order.
std::span<const NamedCharRef> NamedCharRefTable();

// The longest name in the table, in units; a longer name cannot match.
inline constexpr size_t kLongestNamedCharRef = 8;

// The value of the name made of the length units at name (no ";"), or 0 when
// the table has no such name. Constant time: a hash index is built on first use.
char16_t LookupNamedCharRef(const char16_t* name, size_t length);
