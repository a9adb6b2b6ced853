#pragma once
// The hold rules of the status message: a coloured message (red, green or
// navy) is held against plain texts for more than two seconds; a red one
// always shows; a green or navy one also replaces a held message that is not
// red. Time is a tick count in milliseconds that the caller supplies, so the
// rules run against any clock.

#include "editor/MainFormServices.h"

#include <cstdint>

class StatusHold {
public:
    // The status message flags that the rules look at.
    enum : uint32_t {
        kColours = MainFormServices::kStatusRed | MainFormServices::kStatusGreen | MainFormServices::kStatusNavy,
    };
    static constexpr uint32_t kHoldMilliseconds = 2000;

    // Whether a message with these flags may reach the status bar at tick now.
    // Ends a hold whose time is over, or that a green or navy message may
    // replace, on the way.
    bool MayShow(uint32_t flags, uint32_t now);
    // A message with these flags was shown at tick now: a coloured one starts
    // a new hold.
    void Shown(uint32_t flags, uint32_t now);
    // The flags of the last message that reached the status item (a clear
    // does not count).
    void SetLastFlags(uint32_t flags) { lastFlags_ = flags; }
    // The held message went from the status bar: nothing is held any more.
    void Release() { replaceable_ = true; }

    bool Replaceable() const { return replaceable_; }
    uint32_t LastFlags() const { return lastFlags_; }
    uint32_t LastColouredTick() const { return lastColouredTick_; }

private:
    bool replaceable_ = true;
    uint32_t lastFlags_ = 0;
    uint32_t lastColouredTick_ = 0;
};
