#pragma once
// Parses a page with the HTML parsing algorithm on a thread of its own and
// checks the tree there, so the work overlaps the markup library's run.
// Only findings by offset leave the thread: the message collector is not
// shared between threads.

#include "engine/html/HtmlFinding.h"

#include "engine/html/TidyDocument.h"
#include "engine/worker/WorkerThread.h"

#include <optional>

#include <string>
#include <string_view>
#include <vector>

class HtmlTreeCheck {
public:
    // Parse errors beyond this many tell nothing new and cost memory: the
    // parser copies its stack of open elements into each.
    static constexpr int kMaxParseErrors = 2000;
    static constexpr size_t kMaxFindings = 10000;
    // The parser compares each attribute of a tag with all before it; past
    // this many, the rest of the tag is hidden from it, as from the markup
    // library, whose notice about the tag serves both.
    static constexpr size_t kAttributeLimit = TidyDocument::kAttributesChecked;
    // Room to spare for the parser on deep pages.
    static constexpr size_t kStackSize = 64 * 1024 * 1024;

    // The attributes past the limit of a tag that has more.
    struct CrowdedTag {
        size_t hiddenBegin;
        size_t hiddenEnd;
    };

    // `xml` skips the parse errors, which XML's syntax does not follow.
    HtmlTreeCheck(std::string_view text, bool xml, bool parseErrors, bool conformance,
                  std::vector<CrowdedTag> crowded = {});
    ~HtmlTreeCheck();
    HtmlTreeCheck(const HtmlTreeCheck&) = delete;
    HtmlTreeCheck& operator=(const HtmlTreeCheck&) = delete;

    // Waits for the thread; the findings in the order of the page.
    HtmlFindings Take();

private:
    void Run();
    void HideExcessAttributes();

    std::string_view text_;
    std::vector<CrowdedTag> crowded_;
    std::string hidden_; // the text with the crowded tags' excess blanked, when there are any
    bool xml_;
    bool parseErrors_;
    bool conformance_;
    HtmlFindings findings_;
    std::optional<WorkerThread> thread_; // last: it works on the members above
};
