#include "gui/FontDescription.h"

#include <QFont>
#include <QGuiApplication>

FontDescription FontDescription::Default()
{
    FontDescription font;
    const QFont general = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::font()
                                                                                        : QFont();
    font.name = StrStoreW(general.family());
    font.size = general.pointSize() > 0 ? general.pointSize() : 9;
    return font;
}

QFont FontDescription::ToQFont() const
{
    QFont font(name.toQString(), size > 0 ? size : -1);
    font.setBold(style & kBold);
    font.setItalic(style & kItalic);
    font.setUnderline(style & kUnderline);
    font.setStrikeOut(style & kStrikeOut);
    return font;
}

void FontDescription::TakeOver(const QFont& font)
{
    name = StrStoreW(font.family());
    // A font sized in pixels has no point size to keep.
    if (font.pointSize() > 0)
        size = font.pointSize();
    style = (font.bold() ? kBold : 0u) | (font.italic() ? kItalic : 0u) | (font.underline() ? kUnderline : 0u) |
            (font.strikeOut() ? kStrikeOut : 0u);
}
