#pragma once
// The count of idle calls that spreads the deferred start-up over the first
// fifty of them: each call counts until fifty is reached, and the counts 2, 3,
// 10 and 50 each name one step, which therefore runs once per run.

#include <cstdint>

enum class IdleStep {
    None,
    LoadConfiguration,    // second call
    LoadSystemImageList,  // third call
    QuickUpdateCheck,     // tenth call
    UpdateCheckPrompt,    // fiftieth call
};

class IdleSchedule {
public:
    static constexpr uint32_t kLastCount = 50;

    // Counts one idle call and returns the step due at the new count.
    IdleStep Advance();
    uint32_t Count() const { return count_; }

private:
    uint32_t count_ = 0;
};
