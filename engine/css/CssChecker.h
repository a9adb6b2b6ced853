#pragma once
// Checks style sheets, style elements and style attributes: unbalanced
// braces, brackets and parentheses, unclosed strings and comments,
// declarations without a colon, and against the CSS data (CssData.h):
// unknown properties, at-rules and descriptors, values that do not fit
// the property's syntax (units, colours, keywords, functions), and the
// preludes of the at-rules given a syntax for them (@document). What only a
// vendor's browsers know (a "-webkit-" name or value) gets a warning.

#include "engine/shared/MessageCollector.h"

#include <cstddef>
#include <string_view>

class CssChecker {
public:
    explicit CssChecker(MessageCollector& messages) : messages_(messages) {}

    // Checks a style sheet that starts at byte `base` of the document.
    void CheckStyleSheet(std::string_view css, size_t base);
    // Checks the content of a style attribute: declarations only.
    void CheckDeclarations(std::string_view css, size_t base);

private:
    void Check(std::string_view css, size_t base, bool declarationsOnly);

    MessageCollector& messages_;
};
