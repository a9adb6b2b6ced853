#pragma once
// The CSS the checker knows: property value syntaxes, named value types,
// units and at-rules with their descriptors. The tables live in the generated
// CssData.cpp (scripts/css-data/generate.js); each is sorted by name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace CssData {

struct NamedSyntax {
    std::string_view name;
    std::string_view syntax; // in the CSS value definition syntax
};

// A block of kDescriptors: those allowed inside the at-rule's braces.
struct AtRule {
    std::string_view name; // without "@"
    uint16_t firstDescriptor;
    uint16_t descriptorCount;
};

enum class CssUnitKind : uint8_t { kLength, kAngle, kTime, kFrequency, kResolution, kFlex, kDecibel, kSemitones };

struct Unit {
    std::string_view name; // lower case
    CssUnitKind kind;
};

extern const NamedSyntax kProperties[];
extern const size_t kPropertyCount;
extern const NamedSyntax kTypes[];
extern const size_t kTypeCount;
extern const NamedSyntax kDescriptors[];
extern const AtRule kAtRules[];
extern const size_t kAtRuleCount;
extern const Unit kUnits[];
extern const size_t kUnitCount;

// The entry of a sorted table named `name`, or null.
template <typename Entry>
const Entry* FindByName(const Entry* table, size_t count, std::string_view name)
{
    const Entry* end = table + count;
    const Entry* found =
        std::lower_bound(table, end, name, [](const Entry& entry, std::string_view key) { return entry.name < key; });
    return found != end && found->name == name ? found : nullptr;
}

inline const NamedSyntax* FindProperty(std::string_view lowerName)
{
    return FindByName(kProperties, kPropertyCount, lowerName);
}

inline const NamedSyntax* FindType(std::string_view name)
{
    return FindByName(kTypes, kTypeCount, name);
}

inline const AtRule* FindAtRule(std::string_view lowerName)
{
    return FindByName(kAtRules, kAtRuleCount, lowerName);
}

inline const NamedSyntax* FindDescriptor(const AtRule& rule, std::string_view lowerName)
{
    return FindByName(kDescriptors + rule.firstDescriptor, rule.descriptorCount, lowerName);
}

inline const Unit* FindUnit(std::string_view lowerName)
{
    return FindByName(kUnits, kUnitCount, lowerName);
}

} // namespace CssData
