#pragma once
// A small style sheet check: unbalanced braces, brackets and parentheses,
// unclosed strings and comments, declarations without a colon, and unknown
// property names. Used for style sheets, style elements and style attributes.

#include "engine/MessageCollector.h"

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
