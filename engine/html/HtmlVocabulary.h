#pragma once
// The HTML elements and attributes of the current standard, with what it
// calls obsolete, from the generated table in HtmlVocabularyData.cpp.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace HtmlVocabulary {

enum ElementFlag : uint8_t {
    kCurrent = 0,
    kObsolete = 1 << 0,
    kVoid = 1 << 1,
};

struct ElementEntry {
    const char* name;
    uint8_t flags;          // ElementFlag bits
    const char* attributes; // names separated by spaces; "!" before an obsolete one
};

enum class Status { Unknown, Current, Obsolete };

// Names are compared in lower case (callers pass lower-case names).
Status ElementStatus(std::string_view element);
bool IsVoidElement(std::string_view element);
// Custom element names hold a hyphen and start with a letter.
bool IsCustomElementName(std::string_view element);
// An attribute of a known element: its own, a global one, an event handler,
// data-*, aria-*, role, the XML namespace attributes and those of linked
// data (RDFa: property, typeof, ...).
Status AttributeStatus(std::string_view element, std::string_view attribute);

} // namespace HtmlVocabulary

namespace HtmlVocabularyData {
extern const HtmlVocabulary::ElementEntry kElements[];
extern const size_t kElementCount;
extern const char* const kGlobalAttributes;
extern const char* const kEventAttributes;
} // namespace HtmlVocabularyData
