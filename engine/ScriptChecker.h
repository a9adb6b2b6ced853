#pragma once
// A small script check for JavaScript and PHP code: unbalanced braces,
// brackets and parentheses, unclosed strings, template literals, regular
// expressions and comments, and with the stricter advice on, loose equality.

#include "engine/MessageCollector.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class ScriptChecker {
public:
    enum class Language { JavaScript, Php };

    ScriptChecker(MessageCollector& messages, Language language, bool strictAdvice)
        : messages_(messages), language_(language), strictAdvice_(strictAdvice)
    {
    }

    // Checks code that starts at byte `base` of the document.
    void Check(std::string_view code, size_t base);

private:
    uint32_t Source() const;

    MessageCollector& messages_;
    Language language_;
    bool strictAdvice_;
};
