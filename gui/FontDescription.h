#pragma once
// A font as the settings describe it: name, size in points, style bits and a
// colour (0x00BBGGRR). It converts to a QFont where it is applied.

#include "foundation/StrStoreW.h"

#include <cstdint>

class QFont;

struct FontDescription {
    enum : uint32_t {
        kBold = 0x1,
        kItalic = 0x2,
        kUnderline = 0x4,
        kStrikeOut = 0x8,
    };

    StrStoreW name;
    int32_t size = 0;     // points
    uint32_t style = 0;
    uint32_t color = 0;   // black

    // The application's general font, black; a fixed fallback before the application exists.
    static FontDescription Default();

    QFont ToQFont() const;
    // As ToQFont, with the family the platform draws for its fixed font in
    // place of a family that is not installed here; styled as installed.
    QFont ToInstalledFixedQFont() const;
    // The font with the installed style of its family that has its weight
    // and slant ("Book" where the family names no "Normal"), so that a font
    // dialog opened on it shows that style.
    static QFont WithInstalledStyle(QFont font);
    // Takes the name, size and style of font; the colour stays.
    void TakeOver(const QFont& font);
};
