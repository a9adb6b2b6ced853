// What a day's work meets in the real program: the results of the document in
// front, where a jump leaves the view, and what the status bar keeps saying.

#include "ZovEditorProcess.h"

#include <QJsonArray>

TEST_F(ZovEditorProcess, AfterCloseCompleteTheResultsAreThoseOfTheDocumentInFront)
{
    const QString site = CopySite(root_);
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("index.html"), QStringLiteral("about.html")}, site,
              {QStringLiteral("wait-tab about.html"), QStringLiteral("key Ctrl+Shift+Tab"),
               QStringLiteral("wait-caption index.html"), QStringLiteral("key F6"), QStringLiteral("key Ctrl+Tab"),
               QStringLiteral("wait-caption about.html"), QStringLiteral("key F6"),
               QStringLiteral("trigger FileCloseComplete"), QStringLiteral("wait-status document closed"),
               QStringLiteral("record closed"), QStringLiteral("key Alt+Down"), QStringLiteral("record next"),
               QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed[0][QStringLiteral("tabs")].toArray(), QJsonArray{QStringLiteral("index.html")});
    const QJsonObject list = observed[0][QStringLiteral("lists")][QStringLiteral("ResultsListView")].toObject();
    EXPECT_TRUE(list[QStringLiteral("visible")].toBool()) << "the list gave way to the validate-first text";
    const QJsonArray rows = ResultRows(observed[0]);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("8"));
    // The next message is one of the page's own, not "No messages available".
    EXPECT_EQ(observed[1][QStringLiteral("caretLine")].toInt(), 8);
    for (const QJsonObject& dialog : LoggedDialogs())
        EXPECT_NE(dialog[QStringLiteral("caption")].toString(), QStringLiteral("Markvane: No Messages"));
}
