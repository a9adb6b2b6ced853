// What a day's work meets in the real program: the results of the document in
// front, where a jump leaves the view, and what the status bar keeps saying.

#include "ZovEditorProcess.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A page of 160 short lines, taller than the view; line 81 starts with an error and is long enough to wrap
// over more rows than half the view, line 130 has a warning.
std::string LongPage()
{
    // These are six lines, so the loop starts at 7 and its counter is the line number in the
    // document. Each pass must add exactly one line break, or the lines the tests jump to would
    // move.
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Long</title>\n</head>\n<body>\n";
    for (int line = 7; line <= 160; ++line) {
        if (line == 81) {
            page += "<p><blinker>x</blinker>";
            for (int word = 0; word < 250; ++word)
                page += " wrapped";
            page += "</p>\n";
        } else if (line == 130) {
            page += "<p><img src=\"map.png\" alt=\"Map\" border=\"0\"></p>\n";
        } else {
            page += "<p>Line " + std::to_string(line) + "</p>\n";
        }
    }
    return page + "</body>\n</html>\n";
}

// A missing entry gives an empty object, whose numbers then read as 0.
QJsonObject LineView(const QJsonObject& observed) { return observed[QStringLiteral("caretLineView")].toObject(); }

} // namespace

TEST_F(ZovEditorProcess, AfterCloseCompleteTheResultsAreThoseOfTheDocumentInFront)
{
    const QString site = CopySite(root_);
    // Both pages are validated, about.html last, so its results are the ones showing when it is
    // closed. Each switch of tabs waits for the caption before F6, so that the key reaches the
    // intended document. The first record is taken once the close is reported, the second after
    // moving to the next message.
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
    // The second column holds the line number as text. The same number is expected as the caret
    // line after Alt+Down, which ties the list shown to the document that the jump acts on.
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("8"));
    // The next message is one of the page's own, not "No messages available".
    EXPECT_EQ(observed[1][QStringLiteral("caretLine")].toInt(), 8);
    for (const QJsonObject& dialog : LoggedDialogs())
        EXPECT_NE(dialog[QStringLiteral("caption")].toString(), QStringLiteral("Markvane: No Messages"));
}

TEST_F(ZovEditorProcess, AJumpShowsTheWholeTargetLineWithContextAroundIt)
{
    const QString site = SiteWith(root_, "long.html", LongPage());
    // The script answers the Go To Line box when it appears, so the steps only need to trigger the
    // command.
    const QString goTo81 = QStringLiteral("caption~Go To Line => 1 fields=81|\n");
    struct Case {
        const char* jump;
        QStringList steps;
        QString script;
    };
    const std::vector<Case> cases = {
        {"to the first message", {QStringLiteral("key F6")}, {}},
        {"back to the previous message",
         {QStringLiteral("key F6"), QStringLiteral("key Alt+Down"), QStringLiteral("key Alt+Up")},
         {}},
        {"by Go to Line", {QStringLiteral("trigger EditGoToLine")}, goTo81},
        {"to a bookmark",
         {QStringLiteral("trigger EditGoToLine"), QStringLiteral("key Ctrl+Shift+3"), QStringLiteral("key Ctrl+Home"),
          QStringLiteral("key Ctrl+3")},
         goTo81},
    };
    // The wrapped round comes first because the program starts with wrapping on. The first case of
    // the second round switches it off, and the later ones must not trigger the option again,
    // since that would switch it back on.
    for (const bool wrapped : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.jump) + (wrapped ? ", wrapped" : ", not wrapped"));
            QStringList steps{QStringLiteral("wait-tab long.html"), QStringLiteral("place 0 0 1000 1000")};
            // The option is kept from one run to the next.
            if (!wrapped && &c == &cases.front())
                steps << QStringLiteral("trigger OptionsWordWrap");
            steps << c.steps << QStringLiteral("record jumped") << QStringLiteral("quit");
            const std::vector<QJsonObject> observed = Drive({QStringLiteral("long.html")}, site, steps, c.script);
            ASSERT_EQ(observed.size(), 1u);
            EXPECT_EQ(observed[0][QStringLiteral("caretLine")].toInt(), 81);
            const QJsonObject view = LineView(observed[0]);
            const int top = view[QStringLiteral("top")].toInt();
            const int rows = view[QStringLiteral("rows")].toInt();
            const int screenRows = view[QStringLiteral("screenRows")].toInt();
            SCOPED_TRACE(QJsonDocument(view).toJson(QJsonDocument::Compact).toStdString());
            ASSERT_EQ(rows > 1, wrapped);
            // Three rows of context on both sides must fit, or the two checks below could not hold
            // together. With 20 rows of text on a screen of 40, for example, top may lie anywhere
            // from 3 to 17.
            ASSERT_GT(screenRows, rows + 6);
            EXPECT_GE(top, 3) << "no context above";
            EXPECT_LE(top + rows + 3, screenRows) << "the line or the context below is cut off";
        }
}

TEST_F(ZovEditorProcess, AJumpToALineWellInViewDoesNotScroll)
{
    const QString site = SiteWith(root_, "long.html", LongPage());
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("long.html")}, site,
              {QStringLiteral("wait-tab long.html"), QStringLiteral("place 0 0 1000 1000"), QStringLiteral("key F6"),
               QStringLiteral("record message"), QStringLiteral("trigger EditGoToLine"),
               QStringLiteral("record went to line 84"), QStringLiteral("quit")},
              QStringLiteral("caption~Go To Line => 1 fields=84|\n"));
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed[1][QStringLiteral("caretLine")].toInt(), 84);
    EXPECT_EQ(observed[1][QStringLiteral("firstLine")].toInt(), observed[0][QStringLiteral("firstLine")].toInt());
}

TEST_F(ZovEditorProcess, StatusTextsGoWhenTheirTimeIsOverAndHintsWhenTheMouseLeaves)
{
    // Started without a file, nothing but the start-up has spoken on the status bar.
    const std::vector<QJsonObject> observed =
        Drive({}, QString::fromStdString(root_.string()),
              {QStringLiteral("sleep 1000"), QStringLiteral("type <p>typed</p>"), QStringLiteral("record typed"),
               QStringLiteral("key F6"), QStringLiteral("record validated"),
               // Past the time a coloured message holds against plain texts such as hints.
               QStringLiteral("sleep 2200"), QStringLiteral("hover-item MainFileSubmenu FilePrintPreview"),
               QStringLiteral("record menu closed"), QStringLiteral("quit")});
    // Three record steps and the hover step, which records while the menu is open, make four
    // observations.
    ASSERT_EQ(observed.size(), 4u);
    const auto status = [&](size_t step) { return observed[step][QStringLiteral("status")].toString().toStdString(); };
    // The typed text shows that the keys reached the editor, so the empty status below belongs to
    // a window that was already working.
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("<p>typed</p>"));
    EXPECT_EQ(status(0), "") << "the start-up is long over";
    EXPECT_NE(status(1), "");
    // The validation message is still on the bar, but after the pause a plain hint may cover it.
    EXPECT_EQ(status(2), "Preview the printed document.");
    EXPECT_EQ(status(3), status(1)) << "the message the hint covered comes back";
}
