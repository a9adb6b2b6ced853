// The document tab strip: the sizes it keeps are the ones the style gives,
// and tabs added while it is held come back when it is released.

#include "gui/DocumentTabBar.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// The strip's sizes, asked for from outside.
template <class Strip>
class Sized : public Strip {
public:
    using Strip::Strip;
    using Strip::tabSizeHint;
};

} // namespace

// The plain strip serves as the measure: whatever is done to it is done to the other, and the size
// hints of both must agree after each step. A size kept too long would show as a difference after
// the rename, the new icon, the new selection or the font change.
TEST(DocumentTabBar, GivesTheSizesOfAPlainStripAsCaptionsIconsAndTheSelectionChange)
{
    QWidget window;
    // Both strips are children of the window, which deletes them.
    auto* plain = new Sized<QTabBar>(&window);
    auto* kept = new Sized<DocumentTabBar>(&window);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
    for (QTabBar* tabs : {static_cast<QTabBar*>(plain), static_cast<QTabBar*>(kept)}) {
        tabs->setShape(QTabBar::RoundedSouth);
        tabs->setDocumentMode(true);
        for (const char* caption : {"index.html", "a much longer name of a page.html", "x"})
            tabs->addTab(QString::fromLatin1(caption));
    }
    window.show();
    const auto same = [&](const char* step) {
        for (int index = 0; index < plain->count(); ++index)
            EXPECT_EQ(kept->tabSizeHint(index), plain->tabSizeHint(index)) << step << " tab " << index;
    };
    same("added");
    // Tab 2 goes from a one-letter caption to a longer one and becomes the current tab, while tab
    // 0 gains an icon, so each tab concerned has a new reason to be measured again.
    for (QTabBar* tabs : {static_cast<QTabBar*>(plain), static_cast<QTabBar*>(kept)}) {
        tabs->setTabText(2, QStringLiteral("renamed.css"));
        tabs->setTabIcon(0, icon);
        tabs->setCurrentIndex(2);
    }
    same("changed");
    QFont font = window.font();
    font.setPointSize(font.pointSize() + 6);
    plain->setFont(font);
    kept->setFont(font);
    same("larger font");
}

TEST(DocumentTabBar, TabsAddedWhileHeldComeBackOnRelease)
{
    QWidget window;
    auto* tabs = new DocumentTabBar(&window);
    tabs->addTab(QStringLiteral("first"));
    window.show();
    // While held, new tabs are counted and can be made current but are not visible; releasing must
    // show them without moving the selection.
    tabs->Hold(true);
    for (int index = 1; index <= 50; ++index)
        tabs->addTab(QStringLiteral("page%1.html").arg(index));
    tabs->setCurrentIndex(30);
    EXPECT_EQ(tabs->currentIndex(), 30);
    EXPECT_FALSE(tabs->isTabVisible(10));
    tabs->Hold(false);
    // One tab from before the hold and fifty added during it.
    EXPECT_EQ(tabs->count(), 51);
    EXPECT_EQ(tabs->currentIndex(), 30);
    for (int index = 0; index < tabs->count(); ++index)
        EXPECT_TRUE(tabs->isTabVisible(index)) << index;
    EXPECT_TRUE(tabs->tabRect(30).isValid());
}
