#pragma once
// Colours as the settings store them: Windows values 0x00BBGGRR, red in the low
// byte. Every conversion to and from QColor goes through these two.

#include <QColor>

#include <cstdint>

namespace platform {

QColor ColorFromWinColor(uint32_t value);
// The alpha channel is dropped; the high byte of the result is 0.
uint32_t WinColorFromColor(const QColor& color);

} // namespace platform
