#pragma once
// Checks the spelling of a validated document's text with the editor's
// spell checker, through the callback the editor registered: the editor cuts
// each stretch of text into words (requests 8 and 32), so both sides agree
// on what a word is, and judges each word (requests 1 and 4). Words it does
// not accept become comments at their place in the document.

#include "engine/core/EngineRecords.h"
#include "engine/worker/WorkerProtocol.h"

#include <string_view>
#include <vector>

namespace EngineSpellCheck {

// Words asked about, at most, in one run.
inline constexpr int kWordLimit = 200000;

// Adds a message for every word the callback does not accept; true when any
// was added. `text` is the text the runs were taken from.
bool Run(ZOVSpellCheckCallback callback, std::string_view text, const std::vector<SpellRun>& runs,
         EngineResult& result);

} // namespace EngineSpellCheck
