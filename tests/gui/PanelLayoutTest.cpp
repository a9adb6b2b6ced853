// The sizes the window's panels take, and the split editor's proportion (the
// executable's one application is WindowControlTest's).

#include "gui/PanelSizes.h"
#include "gui/SplitRatioKeeper.h"

#include <QApplication>
#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PanelSizes, TheResultsHeightIsRaisedToItsMinimumThenCutToMostOfTheArea)
{
    struct Case {
        int height;
        int area;
        int expected;
    };
    const Case cases[] = {
        {100, 1000, 150},   // too low
        {400, 353, 300},    // 0.85 of 353 is 300.05
        {900, 1000, 850},   // 90 per cent of the area gives 85, truncated
        {851, 1001, 850},   // 850.85
        {300, 1000, 300},
        {400, 0, 400},      // an area not laid out yet sets no upper bound
        {100, 100, 85},     // an area too small for the minimum: the share wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampResultsHeight(c.height, c.area), c.expected) << c.height << " in " << c.area;
    EXPECT_EQ(ResultsHeightLimit(1000), 850);
    EXPECT_EQ(ResultsHeightLimit(100), kResultsMinimumHeight);
}

TEST(PanelSizes, ADockedPanelTakesItsShareOfTheEditorsOrTheResults)
{
    struct Case {
        DockPlace place;
        bool message;
        QSize editors;
        int resultsWidth;
        int expected;
    };
    const Case cases[] = {
        {DockPlace::EditorBottom, true, {1000, 800}, 0, 120},
        {DockPlace::EditorBottom, true, {1000, 600}, 0, 100},   // 90, raised
        {DockPlace::EditorTop, true, {1000, 150}, 0, 22},       // too low an area to raise it
        {DockPlace::EditorTop, false, {1000, 800}, 0, 200},
        {DockPlace::EditorLeft, true, {1001, 800}, 0, 250},
        {DockPlace::EditorRight, false, {1000, 800}, 0, 250},
        {DockPlace::BesideResults, true, {1000, 800}, 603, 150},
        {DockPlace::Floating, true, {1000, 800}, 600, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DockedPanelSize(c.place, c.message, c.editors, c.resultsWidth), c.expected)
            << int(c.place) << " " << c.editors.height();
}

TEST(SplitRatioKeeper, TheFirstPaneKeepsItsShareThroughResizesTurnsAndDrags)
{
    QSplitter splitter(Qt::Vertical);
    auto* first = new QWidget;
    auto* second = new QWidget;
    splitter.addWidget(first);
    splitter.addWidget(second);
    splitter.setHandleWidth(4);
    float ratio = 0.25f;
    auto* keeper = new SplitRatioKeeper(&splitter, &ratio);
    splitter.resize(400, 404);
    splitter.show();
    QApplication::processEvents();
    EXPECT_EQ(splitter.sizes(), (QList<int>{100, 300}));

    splitter.resize(400, 804);
    QApplication::processEvents();
    EXPECT_EQ(splitter.sizes(), (QList<int>{200, 600}));

    splitter.setOrientation(Qt::Horizontal);
    keeper->Apply();
    EXPECT_EQ(splitter.sizes(), (QList<int>{99, 297}));

    // The user's drag sets the share.
    splitter.setSizes({198, 198});
    keeper->TakeFromPanes();
    EXPECT_FLOAT_EQ(ratio, 0.5f);

    // Hidden, the second pane leaves the share alone.
    second->hide();
    keeper->TakeFromPanes();
    EXPECT_FLOAT_EQ(ratio, 0.5f);

    // A splitter of no length has no share to give.
    EXPECT_FLOAT_EQ(SplitRatioKeeper::RatioOf(10, 0, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SplitRatioKeeper::RatioOf(30, 120, 0.5f), 0.25f);
}

} // namespace
