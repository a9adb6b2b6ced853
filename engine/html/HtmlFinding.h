#pragma once
// A message found by the checks over the parsed tree, by byte offset, made
// away from the main thread and added to the messages after.

#include <algorithm>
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

// Keeps the first `count` findings in the order of the page: by offset, those
// at one offset in the order they were found.
inline void KeepFirstFindings(HtmlFindings& findings, size_t count)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const HtmlFinding& a, const HtmlFinding& b) { return a.offset < b.offset; });
    if (findings.size() > count)
        findings.resize(count);
}
