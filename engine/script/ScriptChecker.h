#pragma once
// Script checks. JavaScript goes through the JavaScript parser module (the
// first syntax error, at its exact place); PHP, and JavaScript when the module
// is missing, get a scan for unbalanced braces, brackets and parentheses,
// unclosed strings, template literals, regular expressions and comments.
// With the stricter advice on, loose equality in JavaScript is pointed out.

#include "engine/shared/MessageCollector.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class ScriptChecker {
public:
    enum class Language {
        JavaScript,    // a script file: a classic script, or a module when it imports, exports or awaits at the top
        ClassicScript, // a script element without type="module"
        ModuleScript,  // a script element with type="module"
        Php,
    };

    ScriptChecker(MessageCollector& messages, Language language, bool strictAdvice)
        : messages_(messages), language_(language), strictAdvice_(strictAdvice)
    {
    }

    // Checks code that starts at byte `base` of the document.
    void Check(std::string_view code, size_t base);

private:
    uint32_t Source() const;
    bool IsJavaScript() const { return language_ != Language::Php; }
    // False when the parser module is missing or could not read the code.
    bool Parse(std::string_view code, size_t base);

    MessageCollector& messages_;
    Language language_;
    bool strictAdvice_;
};
