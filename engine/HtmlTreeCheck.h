#pragma once
// Parses a page with the HTML parsing algorithm on a thread of its own and
// checks the tree there, so the work overlaps the markup library's run.
// Only findings by offset leave the thread: the message collector is not
// shared between threads.

#include "engine/HtmlFinding.h"

#include <pthread.h>

#include <string_view>

class HtmlTreeCheck {
public:
    // Parse errors beyond this many tell nothing new and cost memory: the
    // parser copies its stack of open elements into each.
    static constexpr int kMaxParseErrors = 2000;
    static constexpr size_t kMaxFindings = 10000;

    // `xml` skips the parse errors, which XML's syntax does not follow.
    HtmlTreeCheck(std::string_view text, bool xml, bool parseErrors, bool conformance);
    ~HtmlTreeCheck();
    HtmlTreeCheck(const HtmlTreeCheck&) = delete;
    HtmlTreeCheck& operator=(const HtmlTreeCheck&) = delete;

    // Waits for the thread; the findings in the order of the page.
    HtmlFindings Take();

private:
    static void* Work(void* self);
    void Run();
    void Join();

    std::string_view text_;
    bool xml_;
    bool parseErrors_;
    bool conformance_;
    HtmlFindings findings_;
    pthread_t thread_{};
    bool running_ = false;
};
