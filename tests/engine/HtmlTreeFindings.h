#pragma once
// Runs the checks over the parsed tree alone (no parse errors, no markup
// library) on a small page and gives their findings by line.

#include "tests/engine/HtmlPageCheck.h"
#include "engine/html/HtmlTreeCheck.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace HtmlTreeFindings {

using Found = htmlpage::Reported;
using htmlpage::Listed;
using htmlpage::OfType;
using htmlpage::PageWithBody;

inline std::vector<Found> Check(const std::string& page)
{
    HtmlTreeCheck check(page, false, false, true);
    std::vector<Found> found;
    for (const HtmlFinding& finding : check.Take()) {
        const int line = 1 + int(std::count(page.begin(), page.begin() + ptrdiff_t(finding.offset), '\n'));
        found.push_back({finding.type, line, finding.text, 0});
    }
    return found;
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
