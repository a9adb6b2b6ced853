#pragma once
// Why the last run failed, in words for the editor's report (global 17020):
// a crashed, stopped or unstartable worker is the document's or the
// installation's doing, never the user's, and the report says which.

#include "engine/core/WorkerProcess.h"

#include <QString>

#include <chrono>
#include <string>

namespace EngineRunFailure {

// The cause of the last failed run; empty after a run that succeeded or failed without one.
const std::u16string& Last();
void Clear();
void Set(std::u16string cause);

// The cause of a worker run that gave no answer.
std::u16string OfWorker(const WorkerProcess::Run& run, std::chrono::milliseconds limit, const QString& workerPath);
std::u16string OfGarbledAnswer();
std::u16string OfUnreadableFile(const std::u16string& path);
std::u16string OfTooLargeText();

// "1.6 GB", "600 MB": the limit as a person reads it.
QString MemorySize(uint64_t bytes);

} // namespace EngineRunFailure
