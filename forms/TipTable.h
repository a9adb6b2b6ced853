#pragma once
// The tips of the day, in the order the tip window shows them. The list ends
// with an empty text (not a null pointer), which is how its length is found.

inline constexpr int kTipsOfTheDayCount = 30;

extern const char16_t* const TipsOfTheDay[kTipsOfTheDayCount + 1];
