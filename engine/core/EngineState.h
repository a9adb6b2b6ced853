#pragma once
// The engine's state for the life of the process: the live handles and the
// global values the editor sets and reads.

#include "engine/core/EngineHandleTable.h"
#include "engine/ZovEngineApi.h"

#include <QString>

#include <map>
#include <optional>
#include <string>

struct EngineState {
    static EngineState& Instance();

    EngineHandleTable handles;
    ZOVSpellCheckCallback spellCheck = nullptr;
    std::map<int, int32_t> globalIntegers;    // 16006, 16008, 16026 as the editor set them
    std::map<int, std::u16string> globalTexts; // 17006, 17007
    std::map<int, uint32_t> globalFlags;      // 26000, 26001
    std::u16string versionText;
    std::optional<int32_t> lastUpdateCheckDay; // read from the store on first use
    bool running = false;                     // a run is in progress
};

namespace EngineDays {
// The editor's day number of a date: trunc(year * 365.24 + month * 30.44 + day + 0.5).
int32_t DayNumber(int year, int month, int day);
int32_t Today();
} // namespace EngineDays
