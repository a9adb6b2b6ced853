#pragma once
// Keeps the engine's options under the product key of the settings store:
// the registry, or in portable mode the program's "zovoptions.ini".

#include "engine/core/EngineOptions.h"

#include <optional>

namespace EngineOptionsStore {

// Reads the stored options into `options`; values that are not stored keep theirs.
void Read(EngineOptions& options);
// False when the store could not be written.
bool Write(const EngineOptions& options);

// The day number of the last update check, when one is stored.
std::optional<int32_t> ReadLastUpdateCheckDay();
bool WriteLastUpdateCheckDay(int32_t day);

} // namespace EngineOptionsStore
