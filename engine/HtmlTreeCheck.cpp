/*
 * Parses a page with gumbo on a thread of its own and gathers parse errors and conformance
 * findings in page order. The constructor starts the work, Take waits for it and hands the list
 * over, and the destructor waits if nobody did. The thread fills the list without a lock, so it
 * may be read only after Join.
 */
#include "engine/HtmlTreeCheck.h"

#include "engine/HtmlConformance.h"
#include "engine/HtmlParseErrors.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

namespace {

// The parser frees its tree recursively, one frame per level.
constexpr size_t kStackSize = 64 * 1024 * 1024;

// Gumbo has to free the tree with the options that built it, as they name the allocator.
struct OutputDeleter {
    GumboOptions options;
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&options, output); }
};

} // namespace

HtmlTreeCheck::HtmlTreeCheck(std::string_view text, bool xml, bool parseErrors, bool conformance)
    : text_(text), xml_(xml), parseErrors_(parseErrors && !xml), conformance_(conformance)
{
    if (!parseErrors_ && !conformance_)
        return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackSize);
    running_ = pthread_create(&thread_, &attributes, Work, this) == 0;
    pthread_attr_destroy(&attributes);
    if (!running_)
        Run(); // no thread to be had: do the work now
}

HtmlTreeCheck::~HtmlTreeCheck()
{
    Join();
}

void HtmlTreeCheck::Join()
{
    // A thread may be joined only once; clearing the flag lets the destructor follow Take.
    if (running_)
        pthread_join(thread_, nullptr);
    running_ = false;
}

void* HtmlTreeCheck::Work(void* self)
{
    static_cast<HtmlTreeCheck*>(self)->Run();
    return nullptr;
}

void HtmlTreeCheck::Run()
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = parseErrors_ ? kMaxParseErrors : 0;
    options.tab_stop = 1;
    std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&options, text_.data(), text_.size()), OutputDeleter{options});
    if (!output)
        return;
    if (parseErrors_)
        HtmlParseErrors::Collect(*output, text_, findings_);
    if (conformance_)
        HtmlConformance(*output, text_, xml_, findings_).Run();
    // Findings at the same offset keep the order they were added in. Sorting before the cut means
    // the earliest in the page survive.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const HtmlFinding& a, const HtmlFinding& b) { return a.offset < b.offset; });
    if (findings_.size() > kMaxFindings)
        findings_.resize(kMaxFindings);
}

HtmlFindings HtmlTreeCheck::Take()
{
    Join();
    return std::move(findings_);
}
