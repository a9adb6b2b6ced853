// Find and replace end to end: the real program, the find and replace dialog
// answered by the dialog script, F3 pressed by the driver, and replace in all
// open documents over three documents up to its summary.

#include "ZovEditorProcess.h"

#include <QJsonDocument>

TEST_F(ZovEditorProcess, FindF3ReplaceWithABackReferenceAndReplaceInAllOpenDocuments)
{
    const std::filesystem::path site = root_ / "search";
    std::filesystem::create_directories(site);
    WriteText(site / "a.html", "mail ann@site\n");
    WriteText(site / "b.html", "bo@x and cy@z\n");
    WriteText(site / "c.html", "alpha beta alpha beta\nuser@example\n");
    // One rule per dialog; the replace dialog's rule serves Replace and the first document of the run.
    const QString script = QStringLiteral("caption~Find Text => 1 fields=beta\n"
                                          "caption~Replace Text => 100 fields=(\\w+)@(\\w+)|$2 at $1|0|0|1|1\n"
                                          "caption~Continue to Next Document => 6\n"
                                          "any~ => 1\n");
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("a.html"), QStringLiteral("b.html"), QStringLiteral("c.html")},
              QString::fromStdString(site.string()),
              {QStringLiteral("wait-tab c.html"), QStringLiteral("sleep 2100"), QStringLiteral("key Ctrl+Home"), QStringLiteral("trigger SearchFind"),
               QStringLiteral("record found"), QStringLiteral("key F3"), QStringLiteral("record again"),
               QStringLiteral("key F3"), QStringLiteral("wait-status not found"), QStringLiteral("trigger SearchReplace"),
               QStringLiteral("wait-status replacement made"), QStringLiteral("record replaced"),
               QStringLiteral("trigger SearchReplaceAllOpen"), QStringLiteral("sleep 200"),
               QStringLiteral("record all"), QStringLiteral("quit")},
              script);
    ASSERT_EQ(observed.size(), 4u);
    for (const QJsonObject& record : observed)
        SCOPED_TRACE(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString());
    // The first "beta" selected, then the second one: the caret after each.
    EXPECT_EQ(observed[0][QStringLiteral("caretColumn")].toInt(), 11);
    EXPECT_EQ(observed[1][QStringLiteral("caretColumn")].toInt(), 22);
    EXPECT_EQ(RecordedEditorText(observed[2]), QStringLiteral("alpha beta alpha beta\nexample at user\n"));
    EXPECT_EQ(observed[2][QStringLiteral("status")].toString(), QStringLiteral("1 replacement made."));
    EXPECT_TRUE(observed[3][QStringLiteral("caption")].toString().contains(QStringLiteral("c.html")));

    QStringList continued;
    QString summary;
    for (const QJsonObject& dialog : LoggedDialogs()) {
        const QString caption = dialog[QStringLiteral("caption")].toString();
        if (caption.contains(QStringLiteral("Continue to Next Document")) ||
            caption.contains(QStringLiteral("Last Document")))
            continued.append(dialog[QStringLiteral("text")].toString().section(QLatin1Char('\n'), 0, 0));
        if (dialog[QStringLiteral("instruction")].toString() == QStringLiteral("The replace results are..."))
            summary = dialog[QStringLiteral("text")].toString();
    }
    EXPECT_EQ(continued, (QStringList{QStringLiteral("1 replacement made in \"a.html\"."),
                                      QStringLiteral("2 replacements made in \"b.html\"."),
                                      QStringLiteral("0 replacements made in \"c.html\".")}));
    EXPECT_EQ(summary, QStringLiteral("3 open documents\n3 visited documents\n2 documents with replacements\n"
                                      "1 document with no replacements\n3 total replacements"));
    // The documents themselves, as saved nowhere: the next run would ask; only the texts changed.
    EXPECT_EQ(ReadText(site / "a.html"), "mail ann@site\n");
}
