/*
 * Loops until the operation returns without throwing; started at attempt 10, it makes a single try
 * and never waits.
 */
#include "gui/ClipboardRetry.h"

bool RunClipboardOperation(const std::function<void()>& operation, int attempt,
                           const std::function<void(int milliseconds)>& wait)
{
    for (;; ++attempt) {
        try {
            operation();
            return true;
        } catch (...) {
            if (attempt >= kClipboardLastAttempt)
                return false;
        }
        wait(kClipboardRetryDelayMs);
    }
}
