#pragma once
// Dynamic help: which CSS property or HTML element the caret stands next to.
// The caret's line is searched outward from the caret, one character to the
// left and then one to the right at each step, until a ":" with a known
// property name before it or a "<" with a known element name after it is
// found. Known names come from the caller (the engine's lists).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the help is about; the main window keeps it as an int32_t.
inline constexpr int32_t kDynamicHelpNone = -1;
inline constexpr int32_t kDynamicHelpCssProperty = 1;
inline constexpr int32_t kDynamicHelpElement = 2;

// Flags of ProbeDynamicHelp: what lies between the caret and the probed position.
inline constexpr uint32_t kProbeSemicolonBetween = 0x1;   // a ";" ends the declaration a ":" would start
inline constexpr uint32_t kProbeTagEndBetween = 0x2;      // a ">" closes the tag a "<" would start

struct DynamicHelpTopic {
    int32_t kind = kDynamicHelpNone;
    std::u16string name;
    bool found() const { return kind != kDynamicHelpNone; }
};

// Whether the name is one the help knows, for kind kDynamicHelpCssProperty or kDynamicHelpElement.
using DynamicHelpLookup = std::function<bool(int32_t kind, std::u16string_view name)>;

// One position of the line: a ":" after a property name or a "<" before an
// element name ("!DOCTYPE" and "!--" need no lookup); anything else, a
// position outside the line, or a name the lookup does not know finds nothing.
DynamicHelpTopic ProbeDynamicHelp(std::u16string_view line, int32_t position, uint32_t flags,
                                  const DynamicHelpLookup& known);

// The caret's position first, then outward (left first at each distance)
// until one probe finds a topic; nothing when both ends are reached.
DynamicHelpTopic FindDynamicHelp(std::u16string_view line, int32_t column, const DynamicHelpLookup& known);
