#pragma once
// The clipboard may be held open by another program for a moment: a
// clipboard operation that throws is tried again, a short wait apart, and
// given up after a fixed number of tries.

#include <functional>

inline constexpr int kClipboardLastAttempt = 10;       // the eleventh try is the last
inline constexpr int kClipboardRetryDelayMs = 100;

// Runs operation from try number attempt (0 for the first) on; wait is
// called with kClipboardRetryDelayMs before each further try. True when a
// try succeeded, false when the last one threw too.
bool RunClipboardOperation(const std::function<void()>& operation, int attempt,
                           const std::function<void(int milliseconds)>& wait);
