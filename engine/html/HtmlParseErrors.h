#pragma once
// The parse errors of the HTML parsing algorithm, as the parser reports
// them, turned into the engine's messages.

#include "engine/html/HtmlFinding.h"

#include <gumbo.h>

#include <string_view>

namespace HtmlParseErrors {

// `text` is the buffer the output was parsed from.
void Collect(const GumboOutput& output, std::string_view text, HtmlFindings& findings);

} // namespace HtmlParseErrors
