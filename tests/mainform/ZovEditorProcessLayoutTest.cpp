// The window's layout in the real program: the split editor and full-screen
// mode by their keys, and a toolbar the user hid staying hidden in the next run.

#include "ZovEditorProcess.h"

#include <QJsonArray>

namespace {

// Copies the step's "geometry" numbers in their recorded order. A step without that entry gives an
// empty vector, not an error.
std::vector<int> WindowGeometry(const QJsonObject& observed)
{
    std::vector<int> geometry;
    for (const QJsonValue& value : observed[QStringLiteral("geometry")].toArray())
        geometry.push_back(value.toInt());
    return geometry;
}

// A name that the step does not hold reads as false, just like a hidden part. The test therefore
// expects each part it wants hidden to be shown in another step too, which proves the name is
// right.
bool LayoutPartShown(const QJsonObject& observed, const char* part)
{
    return observed[QStringLiteral("shown")][QLatin1String(part)].toBool();
}

TEST_F(ZovEditorProcess, SplitViewAndFullScreenToggleByKeyAndAHiddenToolbarStaysHiddenInTheNextRun)
{
    const QString site = CopySite(root_);
    const QString picture = QString::fromStdString((root_ / "split-view.png").string());
    // Only the "record" steps add to the result, so the indices below follow them: 0 start, 1
    // split, 2 single, 3 full-screen, 4 windowed, 5 file-toolbar-hidden. A new "record" in the
    // middle shifts every later index.
    const std::vector<QJsonObject> first = Drive(
        {QStringLiteral("index.html")}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("sleep 200"), QStringLiteral("record start"),
         QStringLiteral("key F10"), QStringLiteral("record split"), QStringLiteral("grab ") + picture,
         QStringLiteral("key F10"), QStringLiteral("record single"), QStringLiteral("key F11"),
         QStringLiteral("record full-screen"), QStringLiteral("key F11"),
         // The window system hands the restored bounds back in its own time.
         QStringLiteral("sleep 300"), QStringLiteral("record windowed"),
         QStringLiteral("trigger ViewToolbarsFile"), QStringLiteral("record file-toolbar-hidden"),
         QStringLiteral("quit")});
    ASSERT_EQ(first.size(), 6u);
    const QJsonObject& start = first[0];
    EXPECT_FALSE(LayoutPartShown(start, "LMDEdit2Panel"));
    EXPECT_FALSE(start[QStringLiteral("fullScreen")].toBool());
    EXPECT_TRUE(LayoutPartShown(start, "FileToolbarSPX"));
    EXPECT_TRUE(LayoutPartShown(first[1], "LMDEdit2Panel"));
    EXPECT_TRUE(LayoutPartShown(first[1], "LMDEdit1Panel"));
    EXPECT_FALSE(LayoutPartShown(first[2], "LMDEdit2Panel"));
    EXPECT_TRUE(first[3][QStringLiteral("fullScreen")].toBool());
    EXPECT_FALSE(LayoutPartShown(first[3], "TBXStatusBar"));
    EXPECT_FALSE(first[4][QStringLiteral("fullScreen")].toBool());
    EXPECT_TRUE(LayoutPartShown(first[4], "TBXStatusBar"));
    // The start was recorded before any key was pressed, so leaving full screen must bring back
    // exactly the old bounds.
    EXPECT_EQ(WindowGeometry(first[4]), WindowGeometry(start));
    EXPECT_FALSE(LayoutPartShown(first[5], "FileToolbarSPX"));
    EXPECT_TRUE(LayoutPartShown(first[5], "MainToolbarSPX"));
    EXPECT_TRUE(QFile::exists(picture));

    // Both runs share the test's private folders, so this one starts from the settings the first
    // left behind.
    const std::vector<QJsonObject> next =
        Drive({QStringLiteral("index.html")}, site,
              {QStringLiteral("wait-tab index.html"), QStringLiteral("record restarted"), QStringLiteral("quit")});
    ASSERT_EQ(next.size(), 1u);
    EXPECT_FALSE(LayoutPartShown(next[0], "FileToolbarSPX"));
    // The toolbars left alone must still show, or a run that lost them all would pass.
    EXPECT_TRUE(LayoutPartShown(next[0], "MainToolbarSPX"));
    EXPECT_TRUE(LayoutPartShown(next[0], "EditorToolbarSPX"));
    EXPECT_FALSE(LayoutPartShown(next[0], "LMDEdit2Panel"));
    EXPECT_TRUE(LoggedDialogs().empty());
}

} // namespace
