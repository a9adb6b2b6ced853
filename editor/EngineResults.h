#pragma once
// Reading an engine result: its counts, the items of its messages, and the
// engine's display names. Unbound engine functions read as "nothing": -1 for
// numbers, the empty text for texts; a null text of the engine is empty too.

#include "foundation/StrStoreW.h"

#include <cstdint>

int32_t EngineResultInteger(int32_t handle, int id);
int32_t EngineResultItemInteger(int32_t handle, int id, int32_t index);
const char16_t* EngineResultItemText(int32_t handle, int id, int32_t index);
// ZOVGetString6W: the name of a message type (27000) or tool (27002).
const char16_t* EngineDisplayName(int id, int32_t value);

// "n errors, n warnings, n messages, n comments." from the result's counts.
StrStoreW ResultsSummaryText(int32_t result);
