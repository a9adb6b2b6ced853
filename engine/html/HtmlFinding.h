#pragma once
// A message found by the checks over the parsed tree, by byte offset, made
// away from the main thread and added to the messages after.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HtmlFinding {
    size_t offset = 0;
    size_t length = 0;
    int32_t type = 0; // kError or kWarning
    std::string text;
};

using HtmlFindings = std::vector<HtmlFinding>;
