/*
 * Turns a running count of idle calls into one-time start-up steps; the count stops at fifty, so
 * no step repeats.
 */
#include "mainform/IdleSchedule.h"

IdleStep IdleSchedule::Advance()
{
    if (count_ >= kLastCount)
        return IdleStep::None;
    switch (++count_) {
    case 2: return IdleStep::LoadConfiguration;
    case 3: return IdleStep::LoadSystemImageList;
    case 10: return IdleStep::QuickUpdateCheck;
    case kLastCount: return IdleStep::UpdateCheckPrompt;
    default: return IdleStep::None;
    }
}
