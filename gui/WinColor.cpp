/*
 * Packs and unpacks colours with byte shifts and masks: 0x00FF8000 stands for red 0, green 128 and
 * blue 255.
 */
#include "gui/WinColor.h"

namespace platform {

QColor ColorFromWinColor(uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t WinColorFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16);
}

} // namespace platform
