// The caption, the document's tab and the status bar tell one story about
// the current document, whatever changed it: typing, an engine tool, taking
// a tool's change back, or closing the documents around it.

#include "ZovEditorProcess.h"

#include <QJsonArray>

namespace {

// Runs the editor on a small site with a scripted list of steps and compares the snapshots taken
// on the way. Drive receives the files to open, the site and the steps, and the snapshots come
// back as JSON objects in the order of the "record" steps, so an index into the result depends on
// that order. ExpectAgreeing then holds the caption, the current tab and the status item of one
// snapshot against a single expected name and state.
class ChangedStateProcess : public ZovEditorProcess {};

// The three places that show the current document's changed state agree on it.
void ExpectAgreeing(const QJsonObject& observed, const QString& name, bool changed)
{
    SCOPED_TRACE(observed[QStringLiteral("label")].toString().toStdString());
    const QString caption = observed[QStringLiteral("caption")].toString();
    const QJsonArray tabs = observed[QStringLiteral("tabs")].toArray();
    const QString tab = tabs[observed[QStringLiteral("currentTab")].toInt()].toString();
    // Matching the end of the caption also proves the unchanged case: a trailing "**" would stop
    // it from ending with the bare name.
    EXPECT_TRUE(caption.endsWith(name + (changed ? QStringLiteral("**") : QString()))) << caption.toStdString();
    EXPECT_EQ(tab, name + (changed ? QStringLiteral("**") : QString()));
    EXPECT_EQ(observed[QStringLiteral("modified")].toString(),
              changed ? QStringLiteral("CHANGED") : QStringLiteral("UNCHANGED"));
}

} // namespace

TEST_F(ChangedStateProcess, AnEngineToolAndItsUndoShowTheDocumentChangedEverywhere)
{
    const QString site = SiteWith(root_, "page.html", "<P>one</P>\n");
    // The wait for the completed status stands before the "lowered" record, so that the snapshot
    // shows the tool's result and not the text it started from.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, site,
        {QStringLiteral("wait-tab page.html"), QStringLiteral("record opened"),
         QStringLiteral("trigger ToolsLowercase"),
         QStringLiteral("wait-status processing completed"), QStringLiteral("record lowered"),
         QStringLiteral("key End"), QStringLiteral("type x"), QStringLiteral("record typed"),
         QStringLiteral("trigger EditUndoLastMajorChange"), QStringLiteral("record undone"), QStringLiteral("quit")},
        QStringLiteral("instruction~Undo and lose changes? => 6\n"));
    ASSERT_EQ(observed.size(), 4u);
    ExpectAgreeing(observed[0], QStringLiteral("page.html"), false);
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("<p>one</p>\n"));
    ExpectAgreeing(observed[1], QStringLiteral("page.html"), true);
    ExpectAgreeing(observed[2], QStringLiteral("page.html"), true);
    // The text equals the file's again, with the typed x gone too, yet the next check expects
    // "changed": this undo is not a return to the save point.
    EXPECT_EQ(RecordedEditorText(observed[3]), QStringLiteral("<P>one</P>\n"));
    ExpectAgreeing(observed[3], QStringLiteral("page.html"), true);
}

TEST_F(ChangedStateProcess, CloseCompleteLeavesTheCaptionOnTheDocumentStillOpen)
{
    const QString site = SiteWith(root_, "other.html", "<p>other\n");
    WriteText(root_ / "site" / "clean.html",
              "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Clean</title>\n</head>\n<body>\n<p>Fine.</p>\n"
              "</body>\n</html>\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("other.html"), QStringLiteral("clean.html")}, site,
        {QStringLiteral("wait-caption clean.html"), QStringLiteral("key F6"), QStringLiteral("record validated"),
         QStringLiteral("trigger FileCloseComplete"), QStringLiteral("wait-status 1 document closed."),
         QStringLiteral("record closed"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u);
    // Fatal, because the checks below describe the window only if other.html is the one tab left.
    ASSERT_EQ(observed[1][QStringLiteral("tabs")].toArray(), QJsonArray{QStringLiteral("other.html")});
    EXPECT_FALSE(observed[1][QStringLiteral("caption")].toString().contains(QStringLiteral("clean.html")));
    ExpectAgreeing(observed[1], QStringLiteral("other.html"), false);
}
