// The engine's tools on a whole document and the commands that take their
// change back or bring it again, end to end: each puts a new version of the
// document in the tab, and the user goes on typing where the caret was, with
// the page scrolled as it was.

#include "ZovEditorProcess.h"

namespace {

class MajorChangesProcess : public ZovEditorProcess {};

constexpr int kToolLine = 100;

// Lines count from 1 as in the editor, hence the minus one. A line past the end gives an empty
// string, so a shortened document fails a comparison instead of reading outside the list.
QString RecordedLine(const QJsonObject& observed, int line)
{
    return RecordedEditorText(observed).split(QLatin1Char('\n')).value(line - 1);
}

} // namespace

TEST_F(MajorChangesProcess, TheCaretAndTheFirstLineShownStayWhereTheyWereThroughToolsUndoAndRedo)
{
    std::string page;
    for (int line = 1; line <= 150; ++line)
        page += line == kToolLine ? "<td width=10 height=5 align=left>\n" : "<p>" + std::to_string(line) + "</p>\n";
    const QString site = SiteWith(root_, "page.html", page);
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, site,
        {QStringLiteral("wait-tab page.html"), QStringLiteral("key Ctrl+G"), QStringLiteral("record placed"),
         QStringLiteral("key Ctrl+F10"), QStringLiteral("wait-status quoted or changed"), QStringLiteral("type Z"),
         QStringLiteral("record quoted"), QStringLiteral("trigger ToolsUppercase"),
         QStringLiteral("wait-status processing completed"), QStringLiteral("type Y"), QStringLiteral("record raised"),
         QStringLiteral("trigger EditUndoLastMajorChange"), QStringLiteral("type U"), QStringLiteral("record undone"),
         QStringLiteral("trigger EditRedoLastMajorChange"), QStringLiteral("type R"), QStringLiteral("record redone"),
         QStringLiteral("quit")},
        QStringLiteral("caption~Go To Line => 1 fields=%1|6\n"
                       "instruction~Undo and lose changes? => 6\n"
                       "instruction~Redo and lose changes? => 6\n")
            .arg(kToolLine));
    ASSERT_EQ(observed.size(), 5u);
    const int firstLine = observed[0][QStringLiteral("firstLine")].toInt();
    ASSERT_EQ(observed[0][QStringLiteral("caretLine")].toInt(), kToolLine);
    // On an unscrolled page the first line would be 1 before and after every step, and the scroll
    // check below would prove nothing.
    ASSERT_GT(firstLine, 1) << "the page is scrolled";
    struct Step {
        const char* letter;
        int column;   // the caret's after the letter
    };
    const Step steps[] = {{"Z", 7}, {"Y", 8}, {"U", 9}, {"R", 10}};
    for (size_t step = 0; step < std::size(steps); ++step) {
        const QJsonObject& after = observed[step + 1];
        SCOPED_TRACE(after[QStringLiteral("label")].toString().toStdString());
        EXPECT_EQ(after[QStringLiteral("caretLine")].toInt(), kToolLine);
        EXPECT_EQ(after[QStringLiteral("caretColumn")].toInt(), steps[step].column);
        // The caret's column counts from 1 and stands after the letter, so the letter's index is
        // the column minus 2. After Z the column is 7 and index 5 of "<td wZidth" is the Z.
        EXPECT_EQ(RecordedLine(after, kToolLine).mid(steps[step].column - 2, 1), QLatin1String(steps[step].letter))
            << RecordedLine(after, kToolLine).toStdString();
        EXPECT_EQ(after[QStringLiteral("firstLine")].toInt(), firstLine);
    }
    EXPECT_EQ(RecordedLine(observed[1], kToolLine), QStringLiteral("<td wZidth=\"10\" height=\"5\" align=\"left\">"));
    // Undo drops the Y but keeps the caret at column 8, after "<td wZi", so the U lands between
    // "i" and "d".
    EXPECT_EQ(RecordedLine(observed[3], kToolLine), QStringLiteral("<td wZiUdth=\"10\" height=\"5\" align=\"left\">"))
        << "the quoted version is back";
}
