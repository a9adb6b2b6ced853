/*
 * Converts between the settings' font record and QFont, both ways. Going out, name, size and style
 * bits make a QFont, which for fixed text gets an installed family and then the installed style
 * nearest in weight. Coming back, a QFont's values overwrite the record's.
 */
#include "gui/FontDescription.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdlib>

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
    // A size of 0 goes in as -1, which leaves Qt to choose its default size.
    QFont font(name.toQString(), size > 0 ? size : -1);
    font.setBold(style & kBold);
    font.setItalic(style & kItalic);
    font.setUnderline(style & kUnderline);
    font.setStrikeOut(style & kStrikeOut);
    return font;
}

namespace {

// Any size: a style's slant does not depend on it.
constexpr int kProbeSize = 10;

} // namespace

QFont FontDescription::ToInstalledFixedQFont() const
{
    QFont font = ToQFont();
    // The font database needs the GUI.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return font;
    // An empty name counts as not installed. QFontInfo turns the system's fixed font, possibly an
    // alias, into the family really drawn, whose styles can then be listed.
    if (name.isEmpty() || !QFontDatabase::hasFamily(name.toQString()))
        font.setFamily(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    return WithInstalledStyle(font);
}

QFont FontDescription::WithInstalledStyle(QFont font)
{
    const QString family = font.family();
    const int weight = font.bold() ? QFont::Bold : QFont::Normal;
    const bool slanted = font.style() != QFont::StyleNormal;
    QString best;
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // An oblique style is not italic to the database, but slanted all the same.
        const bool styleSlanted = QFontDatabase::font(family, style, kProbeSize).style() != QFont::StyleNormal;
        if (styleSlanted != slanted || QFontDatabase::bold(family, style) != font.bold())
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - weight);
        // A tie keeps the style listed first: for weight 400, a style of 300 is not displaced by a
        // later one of 500.
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    // Without a match the name stays empty, and Qt goes on choosing by weight and slant.
    font.setStyleName(best);
    return font;
}

void FontDescription::TakeOver(const QFont& font)
{
    name = StrStoreW(font.family());
    // A font sized in pixels has no point size to keep.
    if (font.pointSize() > 0)
        size = font.pointSize();
    // All the bits are replaced: a bold, underlined font gives 0x1 | 0x4 = 0x5.
    style = (font.bold() ? kBold : 0u) | (font.italic() ? kItalic : 0u) | (font.underline() ? kUnderline : 0u) |
            (font.strikeOut() ? kStrikeOut : 0u);
}
