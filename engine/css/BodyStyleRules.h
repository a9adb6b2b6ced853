#pragma once
// A style sheet in the body applies to the whole page unless its rules sit in
// "@scope": each style rule outside one, and each "@scope" with a start of its
// own outside another, is found here, with the place where it is written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct BodyStyleFinding {
    size_t offset = 0; // in the style sheet's text
    size_t length = 0;
    std::string text;
};

class BodyStyleRules {
public:
    static std::vector<BodyStyleFinding> Find(std::string_view css);
};
