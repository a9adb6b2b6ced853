#pragma once
// The SVG and MathML vocabularies a page may use inside HTML, from the
// generated tables in ForeignVocabularyData.cpp.

#include <cstddef>

namespace ForeignVocabularyData {

struct SvgElement {
    const char* name;       // as SVG writes it
    const char* attributes; // its own, in lower case, separated by spaces
};

extern const SvgElement kSvgElements[];
extern const size_t kSvgElementCount;
// Those every SVG element takes, event handlers among them.
extern const char* const kSvgGlobalAttributes;
extern const char* const kMathElements;

} // namespace ForeignVocabularyData
