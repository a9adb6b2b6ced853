// Typing by hand in the running program, as a user does in the first hour:
// end tags typed in full with the completion on, Tab and Enter on indented
// lines, trailing blanks, and the options and markers that follow edits and
// validation.

#include "ZovEditorProcess.h"

#include <QJsonDocument>

namespace {

// The option words a new profile starts with.
constexpr uint32_t kShippedFlags2V45 = 0x3ab70000;
constexpr uint32_t kShippedFlags3 = 0x3fffcbf1;
constexpr uint32_t kShippedFlags4 = 0x3fffff00;

// Each test puts its documents under root_/typing, hands Drive their names and a list of steps,
// and compares the records that come back. Interface options are written to the registry before
// Drive, because the program starts with what it finds there.
class TypingProcess : public ZovEditorProcess {
protected:
    std::filesystem::path Site() const { return root_ / "typing"; }
    QString SiteFolder() const { return QString::fromStdString(Site().string()); }
    void Write(const char* name, const std::string& bytes)
    {
        std::filesystem::create_directories(Site());
        WriteText(Site() / name, bytes);
    }

    // Clears or sets one bit of an interface option word before the program starts.
    static void SetInterfaceBit(const char* word, uint32_t shipped, uint32_t bit, bool on)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kProgramKey + QStringLiteral("\\Editor\\Interface"), true));
        const QString name = QString::fromLatin1(word);
        // A profile without the value counts as the shipped word, so the other options keep their
        // shipped state. Once the value exists it is read back, so a second call in a loop builds
        // on what the run before left.
        const uint32_t flags = registry.ValueExists(name) ? uint32_t(registry.ReadInteger(name)) : shipped;
        registry.WriteInteger(name, int32_t(on ? flags | bit : flags & ~bit));
        registry.CloseKey();
    }

    // Text for the assertion messages: the last record shows how far the steps came. An empty
    // vector is caught first, since back() must not be called on it.
    static QString Dump(const std::vector<QJsonObject>& observed)
    {
        return observed.empty() ? QString() : QString::fromUtf8(QJsonDocument(observed.back()).toJson());
    }
};

// A name missing from the record gives an empty object, as Qt's JSON reads fall back to empty
// values. The caller's comparison then fails on an empty text.
QJsonObject Item(const QJsonObject& observed, const char* name)
{
    return observed[QStringLiteral("items")][QLatin1String(name)].toObject();
}

// The marked lines of a record, 1-based.
std::vector<int> MarkedLines(const QJsonObject& observed)
{
    // The recorded order and repeats are kept, so a comparison with {8, 9} also checks the order
    // and number of the markers.
    std::vector<int> lines;
    for (const QJsonValue& entry : observed[QStringLiteral("markers")].toArray())
        lines.push_back(entry.toArray()[0].toInt());
    return lines;
}

} // namespace

TEST_F(TypingProcess, EndTagsTypedInFullComeOutAsTypedWhileTheCompletionStillServes)
{
    Write("page.html", "");
    QStringList steps{QStringLiteral("wait-tab page.html")};
    // The lines cover end tags typed out in full, one that closes ul over an open li, a blank that
    // breaks off the tag, and a tag left after its first two characters.
    for (const char* line : {"<section>", "<p>text</p>", "<ul><li>one</ul>", "<script>x</script>", "</section>",
                             "<i>y</ z", "<b>x</"}) {
        steps << QStringLiteral("type %1").arg(QLatin1String(line));
        // The last line gets no Enter, so that the completion is the latest change when the single
        // Ctrl+Z arrives.
        if (std::string_view(line) != "<b>x</")
            steps << QStringLiteral("key Return");
    }
    steps << QStringLiteral("record typed") << QStringLiteral("key Ctrl+Z") << QStringLiteral("record undone")
          << QStringLiteral("quit");
    const std::vector<QJsonObject> observed = Drive({QStringLiteral("page.html")}, SiteFolder(), steps);
    ASSERT_EQ(observed.size(), 2u) << Dump(observed).toStdString();
    // A key that cannot go on writing the tag leaves the completion standing ("</i> z").
    const QString typed = QStringLiteral("<section>\n<p>text</p>\n<ul><li>one</ul>\n<script>x</script>\n"
                                         "</section>\n<i>y</i> z\n<b>x");
    EXPECT_EQ(RecordedEditorText(observed[0]), typed + QStringLiteral("</b>"));
    EXPECT_EQ(RecordedEditorText(observed[1]), typed + QStringLiteral("</")) << "undo takes back the completion alone";
}

TEST_F(TypingProcess, UndoAfterAnEndTagTypedOverTheCompletionGoesBackThroughWhatWasTyped)
{
    Write("undo.html", "");
    // At "</" the innermost open element is span, but the keys go on to close div. An undo that
    // brought back a text such as "<div><span>x</span>" would fail the prefix check below.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("undo.html")}, SiteFolder(),
              {QStringLiteral("wait-tab undo.html"), QStringLiteral("type <div><span>x</div>"),
               QStringLiteral("record typed"), QStringLiteral("key Ctrl+Z"), QStringLiteral("record once"),
               QStringLiteral("key Ctrl+Z"), QStringLiteral("record twice"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 3u) << Dump(observed).toStdString();
    const QString typed = QStringLiteral("<div><span>x</div>");
    EXPECT_EQ(RecordedEditorText(observed[0]), typed);
    // Each step back is a text the user had on the way: never the completion typed over.
    EXPECT_NE(RecordedEditorText(observed[1]), typed) << "undo took something back";
    // The whole text is a prefix of itself, so it takes the check above to prove that the first
    // undo changed something.
    for (const size_t step : {1u, 2u}) {
        const QString undone = RecordedEditorText(observed[step]);
        EXPECT_TRUE(typed.startsWith(undone)) << undone.toStdString();
    }
}

TEST_F(TypingProcess, TheCompletedEndTagIsOneOfAnElementStillOpen)
{
    // The misspelt element ended with the paragraph that holds it.
    Write("open.html", "<div>\n<p><imgg src=x.png></p>\n");
    // Ctrl+End puts the caret on the empty last line. The paragraph has closed there and taken
    // imgg with it, which leaves div open: "</" must become "</div>", not "</imgg>".
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("open.html")}, SiteFolder(),
              {QStringLiteral("wait-tab open.html"), QStringLiteral("key Ctrl+End"), QStringLiteral("type </"),
               QStringLiteral("record typed"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u) << Dump(observed).toStdString();
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("<div>\n<p><imgg src=x.png></p>\n</div>"));
}

TEST_F(TypingProcess, TabTypesATabAndEnterCopiesTheIndentationAsItIs)
{
    Write("indent.html", "x\n    four\n");
    // Two tabs go in front of x, and Enter at the end of that line copies them for y. Down and End
    // then reach the line with four spaces, and Enter must copy these as spaces for z, not turn
    // them into a tab.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("indent.html")}, SiteFolder(),
        {QStringLiteral("wait-tab indent.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Tab"),
         QStringLiteral("key Tab"), QStringLiteral("key End"), QStringLiteral("key Return"), QStringLiteral("type y"),
         QStringLiteral("key Down"), QStringLiteral("key End"), QStringLiteral("key Return"), QStringLiteral("type z"),
         QStringLiteral("record typed"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u) << Dump(observed).toStdString();
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("\t\tx\n\t\ty\n    four\n    z\n"));
}

TEST_F(TypingProcess, IndentingWithTabsMovesWholeTabsAndBackSpaceTakesOneBack)
{
    // The shipped options: tabs in use, tab width 4, indent width 1, BackSpace unindents.
    Write("tabs.html", "a\nb\n\t\tx");
    // Two Shift+Down from the top select lines a and b and end at the start of the third, which
    // must stay as it is. Tab indents the selection instead of replacing it, and the selection
    // lasts, so the button moves the same lines again.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("tabs.html")}, SiteFolder(),
        {QStringLiteral("wait-tab tabs.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Shift+Down"),
         QStringLiteral("key Shift+Down"), QStringLiteral("key Tab"), QStringLiteral("record tab"),
         QStringLiteral("trigger IndentBtn"), QStringLiteral("record button"), QStringLiteral("key Ctrl+End"),
         QStringLiteral("key Return"), QStringLiteral("key Backspace"), QStringLiteral("type y"),
         QStringLiteral("record backspace"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 3u) << Dump(observed).toStdString();
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("\ta\n\tb\n\t\tx"));
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("\t\ta\n\t\tb\n\t\tx"));
    // Enter after x copies its two tabs, BackSpace takes one of them away whole, and y follows the
    // one that remains.
    EXPECT_EQ(RecordedEditorText(observed[2]), QStringLiteral("\t\ta\n\t\tb\n\t\tx\n\ty"));
}

TEST_F(TypingProcess, EnterDropsTrailingBlanksOnlyWhenTheyAreNotToBeKept)
{
    for (const bool keep : {true, false}) {
        SetInterfaceBit("Flags3", kShippedFlags3, interfaceclass::kFlags3KeepTrailingSpaces, keep);
        Write("blanks.html", "");
        // One of the three blanks in the first type step separates the command from its text, so
        // the line starts with two. The two pressed as keys after abc are the trailing blanks in
        // question; the leading two are indentation, which Enter copies for def in both runs.
        const std::vector<QJsonObject> observed =
            Drive({QStringLiteral("blanks.html")}, SiteFolder(),
                  {QStringLiteral("wait-tab blanks.html"), QStringLiteral("type   abc"), QStringLiteral("key Space"),
                   QStringLiteral("key Space"), QStringLiteral("key Return"),
                   QStringLiteral("type def"), QStringLiteral("record typed"), QStringLiteral("quit")});
        ASSERT_EQ(observed.size(), 1u) << Dump(observed).toStdString();
        EXPECT_EQ(RecordedEditorText(observed[0]),
                  keep ? QStringLiteral("  abc  \n  def") : QStringLiteral("  abc\n  def"))
            << "keep " << keep;
    }
}

TEST_F(TypingProcess, ValidatingJumpsToTheFirstErrorOnlyWithTheOptionOn)
{
    const QString site = CopySite(root_);
    for (const bool jump : {true, false}) {
        SetInterfaceBit("Flags2V45", kShippedFlags2V45, interfaceclass::kFlags2V45JumpToFirstProblem, jump);
        const std::vector<QJsonObject> observed =
            Drive({QStringLiteral("index.html")}, site,
                  {QStringLiteral("wait-tab index.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key F6"),
                   QStringLiteral("wait-status 1 error"), QStringLiteral("record validated"), QStringLiteral("quit")});
        ASSERT_EQ(observed.size(), 1u) << Dump(observed).toStdString();
        const QJsonObject list = observed[0][QStringLiteral("lists")][QStringLiteral("ResultsListView")].toObject();
        EXPECT_GE(list[QStringLiteral("rowCount")].toInt(), 2);
        EXPECT_EQ(observed[0][QStringLiteral("caretLine")].toInt(), jump ? 8 : 1) << "jump " << jump;
        EXPECT_EQ(list[QStringLiteral("currentRow")].toInt(), jump ? 0 : -1) << "jump " << jump;
    }
}

TEST_F(TypingProcess, TheDragAndDropMenuChecksFollowTheOptionsWhicheverMenuFlipsThem)
{
    SetInterfaceBit("Flags4", kShippedFlags4, interfaceclass::kFlags4DragDropMenuVisible, true);
    Write("page.html", "<p>x</p>\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, SiteFolder(),
        {QStringLiteral("wait-tab page.html"), QStringLiteral("items before DragAndDropMenu"),
         QStringLiteral("trigger DragDropUseValidator"), QStringLiteral("trigger DragDropViewDragDropWindow"),
         QStringLiteral("wait-window TDragDropForm"), QStringLiteral("trigger DragDropUseToolPopup"),
         QStringLiteral("items after DragAndDropMenu"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u) << Dump(observed).toStdString();
    // Takes the checkable items in menu order and leaves out the others, so the positions stand
    // for the three options alone.
    const auto checks = [](const QJsonObject& observed) {
        std::vector<bool> shown;
        for (const QJsonValue& item : observed[QStringLiteral("items")][QStringLiteral("DragAndDropMenu")].toArray())
            if (item.toObject()[QStringLiteral("checkable")].toBool())
                shown.push_back(item.toObject()[QStringLiteral("checked")].toBool());
        return shown;
    };
    // Validator, tool, drop window: as shipped, then flipped from the main menu, the main menu and the drop window's own.
    EXPECT_EQ(checks(observed[0]), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(checks(observed[1]), (std::vector<bool>{false, true, true}));
}

TEST_F(TypingProcess, ATextToolKeepsTheMessageMarkersOnTheirLines)
{
    const QString site = CopySite(root_);
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("index.html")}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("key F6"), QStringLiteral("wait-status 1 error"),
         QStringLiteral("key Ctrl+Home"), QStringLiteral("record validated"), QStringLiteral("key Down"),
         QStringLiteral("key Down"), QStringLiteral("key Down"), QStringLiteral("key Down"), QStringLiteral("key Down"),
         QStringLiteral("key Down"), QStringLiteral("key Shift+Down"), QStringLiteral("key Shift+Down"),
         QStringLiteral("key Shift+Down"), QStringLiteral("key Shift+Down"),
         QStringLiteral("trigger EditorPopupUppercase"), QStringLiteral("record changed"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u) << Dump(observed).toStdString();
    EXPECT_EQ(MarkedLines(observed[0]), (std::vector<int>{8, 9}));
    // The markers must be the same before and after, so without this check a tool that did nothing
    // would pass.
    EXPECT_TRUE(RecordedEditorText(observed[1]).contains(QStringLiteral("<BLINKER>"))) << "the tool ran";
    EXPECT_EQ(MarkedLines(observed[1]), (std::vector<int>{8, 9}));
}

TEST_F(TypingProcess, DynamicHelpForgetsTheElementOfTheDocumentLeft)
{
    Write("page.html", "<span>x</span>\n");
    Write("style.css", "/* colours */\n\np { color: red; }\n");
    // Two Right keys put the caret inside the span tag until the help names it. Back in the style
    // sheet, Down reaches the blank second line, which has nothing to name. That the help stays
    // plain cannot be awaited, hence the fixed sleep before the list is taken. The last wait, for
    // color, shows that the help still follows the caret in this document.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html"), QStringLiteral("style.css")}, SiteFolder(),
        {QStringLiteral("wait-tab style.css"), QStringLiteral("key Ctrl+Shift+Tab"),
         QStringLiteral("wait-caption page.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Right"),
         QStringLiteral("key Right"), QStringLiteral("wait-item span (F1)"), QStringLiteral("key Ctrl+Tab"),
         QStringLiteral("wait-caption style.css"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Down"),
         QStringLiteral("sleep 2500"), QStringLiteral("items css DynamicHelpItem"), QStringLiteral("key Down"),
         QStringLiteral("key End"), QStringLiteral("key Left"), QStringLiteral("key Left"), QStringLiteral("key Left"),
         QStringLiteral("key Left"), QStringLiteral("key Left"), QStringLiteral("key Left"),
         QStringLiteral("wait-item color (F1)"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u) << Dump(observed).toStdString();
    EXPECT_EQ(Item(observed[0], "DynamicHelpItem")[QStringLiteral("text")].toString(), QStringLiteral("Dynamic Help"));
}
