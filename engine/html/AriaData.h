#pragma once
// The ARIA roles, states and properties, and the roles HTML elements have and
// may take, from the generated tables in AriaData.cpp.

#include <cstddef>
#include <cstdint>

namespace AriaData {

enum RoleFlag : uint8_t {
    kImplicitOnly = 1 << 0, // an element's implicit role that a page may not write
};

struct RoleEntry {
    const char* name;
    uint8_t flags;          // RoleFlag bits
    const char* required;   // states and properties the role needs
    const char* supported;  // those it takes, the global ones included
    const char* prohibited; // global ones it may not take
    const char* parents;    // roles one of which must contain it; empty: anywhere
};

enum class AttributeType : uint8_t {
    kString,
    kBoolean,             // true, false
    kBooleanOrUndefined,  // true, false, undefined
    kTristate,            // true, false, mixed
    kToken,               // one of the values
    kTokenList,           // values separated by white space
    kIdReference,
    kIdReferences,
    kInteger,
    kNumber,
};

enum AttributeFlag : uint8_t {
    kGlobal = 1 << 0,     // every element takes it, whatever its role
    kDeprecated = 1 << 1,
    kPositive = 1 << 2,   // an integer counting from 1
};

struct AttributeEntry {
    const char* name;
    AttributeType type;
    uint8_t flags;      // AttributeFlag bits
    const char* values; // the tokens of a kToken or kTokenList
};

enum ElementFlag : uint8_t {
    kNamingProhibited = 1 << 0, // without a role, aria-label and aria-labelledby may not name it
};

struct ElementEntry {
    const char* element;
    const char* condition; // "attr" present, "attr=value", "attr>n" or "" (always)
    const char* implicitRole;
    uint8_t flags;         // ElementFlag bits
    const char* roles;     // the roles it may take; "*" every one
};

extern const RoleEntry kRoles[];
extern const size_t kRoleCount;
extern const AttributeEntry kAttributes[];
extern const size_t kAttributeCount;
extern const ElementEntry kElements[];
extern const size_t kElementCount;

} // namespace AriaData
