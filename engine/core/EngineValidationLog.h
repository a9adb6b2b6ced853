#pragma once
// The validation log: one line per run while logging is on, with the time,
// the document, the kind of run and its counts, or why it failed.

#include "engine/core/EngineRecords.h"

#include <QString>

namespace EngineValidationLog {

void Append(const EngineOptions& options, const EngineJob& job, const EngineResult* result, int failure);
// What a failed run's code means, for the log.
QString FailureText(int failure);

} // namespace EngineValidationLog
