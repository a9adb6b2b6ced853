/*
 * Creates the shared state on first use and reduces calendar dates to approximate day numbers.
 */
#include "engine/core/EngineState.h"

#include <QDate>

#include <cmath>

EngineState& EngineState::Instance()
{
    static EngineState state;
    return state;
}

namespace EngineDays {

int32_t DayNumber(int year, int month, int day)
{
    // 28 February to 1 March adds 3.44 before truncation.
    return int32_t(std::trunc(year * 365.24 + month * 30.44 + day + 0.5));
}

int32_t Today()
{
    const QDate today = QDate::currentDate();
    return DayNumber(today.year(), today.month(), today.day());
}

} // namespace EngineDays
