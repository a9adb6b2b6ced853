// Files dragged from another program onto the editor's window, in the real
// program.

#include "ZovEditorProcess.h"

#include <QJsonArray>

TEST_F(ZovEditorProcess, TwoFilesDroppedOnTheWindowBothOpen)
{
    const QString site = CopySite(root_);
    const QString drop = QStringLiteral("drop %1/index.html %1/about.html").arg(site);
    // The steps run in order: the drop waits for the start-up tab, and the record waits for the
    // second file's tab, so both files are open when it is taken.
    const std::vector<QJsonObject> observed =
        Drive({}, site,
              {QStringLiteral("wait-tab Untitled"), drop, QStringLiteral("wait-tab about.html"),
               QStringLiteral("record dropped"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);
    // Exactly two tabs: the Untitled one has given way to the dropped files.
    EXPECT_EQ(observed[0][QStringLiteral("tabs")].toArray(),
              (QJsonArray{QStringLiteral("index.html"), QStringLiteral("about.html")}));
    EXPECT_TRUE(observed[0][QStringLiteral("caption")].toString().contains(site + QStringLiteral("/about.html")));
    EXPECT_TRUE(LoggedDialogs().empty());
}
