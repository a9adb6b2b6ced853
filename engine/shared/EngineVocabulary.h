#pragma once
// The names the engine knows: HTML elements (current and legacy, as the
// markup library accepts them), void elements, CSS properties, and the
// display names of message types and tools.

#include <string_view>

namespace EngineVocabulary {

// Names are compared in lower case (callers pass lower-case names).
bool IsKnownElement(std::string_view lowerName);
bool IsVoidElement(std::string_view lowerName);
// Known properties; vendor-prefixed ("-webkit-...") and custom ("--x")
// properties count as known.
bool IsKnownCssProperty(std::string_view lowerName);

// Elements whose end tag HTML lets an author leave out.
bool EndTagMayBeOmitted(std::string_view lowerName);

// Table, its row groups and rows: elements whose content is table parts, never text.
bool HoldsOnlyTableParts(std::string_view lowerName);

// True when the start of `opened` is ended by the start tag `next` without
// an end tag of its own ("<li>one<li>two", "<p>text<div>").
bool IsClosedByStartTag(std::string_view opened, std::string_view next);

// "Error", "Warning", "Comment", "Message" for types 1 to 4; null otherwise.
const char16_t* TypeName(int type);
// The display name of a tool (job kinds 1 to 5, 11 to 13); null for other ids.
const char16_t* ToolName(int tool);

} // namespace EngineVocabulary
