// A stored font that is not installed gives way to the platform's fixed
// font, styled with the family's own style names.

#include "EditTestSupport.h"

#include "gui/FontDescription.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

TEST(FontDescription, AFontThatIsNotInstalledBecomesTheFixedFontInTheStyleAsked)
{
    const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    const struct {
        uint32_t style;
        bool bold;
        bool slanted;
    } cases[] = {{0, false, false}, {FontDescription::kItalic, false, true}, {FontDescription::kBold, true, false}};
    for (const auto& c : cases) {
        FontDescription stored;
        stored.name = StrStoreW(u"Courier New");
        stored.size = 10;
        stored.style = c.style;
        ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Courier New")));
        const QFont font = stored.ToInstalledFixedQFont();
        EXPECT_EQ(font.family(), fixed);
        EXPECT_EQ(font.pointSize(), 10);
        // The style the family names for it: a font dialog opens on that very style.
        ASSERT_TRUE(QFontDatabase::styles(fixed).contains(font.styleName())) << font.styleName().toStdString();
        const QFont styled = QFontDatabase::font(fixed, font.styleName(), 10);
        EXPECT_EQ(styled.style() != QFont::StyleNormal, c.slanted) << font.styleName().toStdString();
        EXPECT_EQ(styled.bold(), c.bold) << font.styleName().toStdString();
    }
}
