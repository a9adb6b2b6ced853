/*
 * Decides by colour and age whether a status message may replace the held one.
 */
#include "mainform/StatusHold.h"

bool StatusHold::MayShow(uint32_t flags, uint32_t now)
{
    // A coloured message shown at tick 5000 holds off plain texts through 7000; at 7001 the
    // difference, 2001, ends the hold.
    if (!replaceable_) {
        // Unsigned subtraction keeps working when the tick count wraps.
        if (now - lastColouredTick_ > kHoldMilliseconds)
            replaceable_ = true;
        if ((flags & (MainFormServices::kStatusGreen | MainFormServices::kStatusNavy)) &&
            !(lastFlags_ & MainFormServices::kStatusRed))
            replaceable_ = true;
    }
    return (flags & MainFormServices::kStatusRed) || replaceable_;
}

void StatusHold::Shown(uint32_t flags, uint32_t now)
{
    if (!(flags & kColours))
        return;
    lastColouredTick_ = now;
    replaceable_ = false;
}
