/*
 * Parses a page with gumbo on a second thread that the constructor starts, and gathers findings
 * from the parse errors, the conformance rules or both. Excess attributes are blanked first, so
 * the parser, the error collector and the rules read the same text and agree on offsets. The
 * findings belong to the thread until Take has waited for it, and the text passed in must outlive
 * that wait.
 */
#include "engine/html/HtmlTreeCheck.h"

#include "engine/html/HtmlConformance.h"
#include "engine/html/HtmlParseArena.h"
#include "engine/html/HtmlParseErrors.h"
#include "engine/ZovEngineApi.h"

#include <gumbo.h>

#include <algorithm>

HtmlTreeCheck::HtmlTreeCheck(std::string_view text, bool xml, bool parseErrors, bool conformance,
                             std::vector<CrowdedTag> crowded)
    : text_(text), crowded_(std::move(crowded)), xml_(xml), parseErrors_(parseErrors && !xml),
      conformance_(conformance)
{
    if (parseErrors_ || conformance_)
        thread_.emplace(kStackSize, [this] { Run(); });
}

HtmlTreeCheck::~HtmlTreeCheck() = default;

void HtmlTreeCheck::HideExcessAttributes()
{
    if (crowded_.empty())
        return;
    // Blanks of the same length keep every offset, and line feeds every line.
    hidden_.assign(text_);
    for (const CrowdedTag& tag : crowded_) {
        for (size_t i = tag.hiddenBegin; i < tag.hiddenEnd && i < hidden_.size(); ++i) {
            if (hidden_[i] != '\n')
                hidden_[i] = ' ';
        }
    }
    text_ = hidden_;
}

void HtmlTreeCheck::Run()
{
    HideExcessAttributes();
    // The tree lives in the arena and goes with it, never freed node by node.
    HtmlParseArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = HtmlParseArena::AllocateHook;
    options.deallocator = HtmlParseArena::DeallocateHook;
    options.userdata = &arena;
    // With 0 gumbo records no errors, which suits a run that never calls Collect.
    options.max_errors = parseErrors_ ? kMaxParseErrors : 0;
    options.tab_stop = 1;
    const GumboOutput* output = gumbo_parse_with_options(&options, text_.data(), text_.size());
    if (!output)
        return;
    if (parseErrors_)
        HtmlParseErrors::Collect(*output, text_, findings_);
    if (conformance_) {
        HtmlConformance conformance(*output, text_, xml_, findings_);
        conformance.KeepAtMost(kMaxFindings);
        conformance.Run();
    }
    // Parse errors and conformance findings share one list, so the limit is applied again to both
    // together.
    KeepFirstFindings(findings_, kMaxFindings);
}

HtmlFindings HtmlTreeCheck::Take()
{
    // The thread must end before the move, since Run adds to the same list.
    thread_.reset();
    return std::move(findings_);
}
