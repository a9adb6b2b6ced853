#pragma once
// Runs the checks over the parsed tree alone (no parse errors, no markup
// library) on a small page and gives their findings by line.

#include "engine/HtmlTreeCheck.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace HtmlTreeFindings {

struct Found {
    int32_t type;
    int line;
    std::string text;
};

// A conforming page with `body` from its third line on.
inline std::string PageWithBody(const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>t</title></head><body>\n" + body +
           "\n</body></html>\n";
}

inline std::vector<Found> Check(const std::string& page)
{
    HtmlTreeCheck check(page, false, false, true);
    std::vector<Found> found;
    for (const HtmlFinding& finding : check.Take()) {
        const int line = 1 + int(std::count(page.begin(), page.begin() + ptrdiff_t(finding.offset), '\n'));
        found.push_back({finding.type, line, finding.text});
    }
    return found;
}

inline std::vector<Found> OfType(const std::vector<Found>& found, int32_t type)
{
    std::vector<Found> kept;
    std::copy_if(found.begin(), found.end(), std::back_inserter(kept), [type](const Found& f) { return f.type == type; });
    return kept;
}

inline std::string Listed(const std::vector<Found>& found)
{
    std::string list;
    for (const Found& each : found)
        list += std::to_string(each.type) + " " + std::to_string(each.line) + ": " + each.text + "\n";
    return list;
}

// Whether one finding of `type` stands on `line` and holds `word`.
inline bool Has(const std::vector<Found>& found, int32_t type, int line, const std::string& word)
{
    return std::any_of(found.begin(), found.end(), [&](const Found& f) {
        return f.type == type && f.line == line && f.text.find(word) != std::string::npos;
    });
}

// Whether the page with `body` has an error holding `word` on the body's last line.
inline ::testing::AssertionResult ErrorOnLastLine(const std::string& body, const std::string& word)
{
    const int line = 3 + int(std::count(body.begin(), body.end(), '\n'));
    const std::vector<Found> found = Check(PageWithBody(body));
    if (Has(found, zovengine::kError, line, word))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no error with \"" << word << "\" on line " << line << " of\n"
                                         << body << "\n" << Listed(found);
}

} // namespace HtmlTreeFindings
