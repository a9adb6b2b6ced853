// Tag matching end to end: the real program, Ctrl+M pressed by the driver on a
// start tag whose end tag lies lines below past a nested element of the same
// name, then "</" typed at the end of the document.

#include "ZovEditorProcess.h"

#include <QJsonDocument>

TEST_F(ZovEditorProcess, CtrlMFindsTheMatchingEndTagAndTypingAnEndTagCompletesIt)
{
    const std::filesystem::path site = root_ / "tags";
    std::filesystem::create_directories(site);
    WriteText(site / "nest.html", "<div>\n<ul>\n <li><ul><li>x</li></ul></li>\n</ul>\n");
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("nest.html")}, QString::fromStdString(site.string()),
              {QStringLiteral("wait-tab nest.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Down"),
               QStringLiteral("key Ctrl+M"), QStringLiteral("wait-status matching end tag"),
               QStringLiteral("record jumped"), QStringLiteral("key Ctrl+End"), QStringLiteral("type </"),
               QStringLiteral("record completed"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u) << QJsonDocument(observed.empty() ? QJsonObject() : observed.back()).toJson().toStdString();
    EXPECT_EQ(observed[0][QStringLiteral("caretLine")].toInt(), 4) << "on the outer </ul>";
    EXPECT_EQ(observed[0][QStringLiteral("caretColumn")].toInt(), 3);
    EXPECT_EQ(observed[0][QStringLiteral("status")].toString(),
              QStringLiteral("Found possible matching end tag - </ul> - skipped 1 contained \"ul\" element."));
    EXPECT_TRUE(RecordedEditorText(observed[1]).endsWith(
        QStringLiteral("</ul>\n</div>")));
}
