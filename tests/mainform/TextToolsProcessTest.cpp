// The text tools end to end: in the real program a selection is sorted and
// stripped of its tags from the Selection submenu's items, and each change
// goes back in one step with Ctrl+Z.

#include "ZovEditorProcess.h"

namespace {

class TextToolsProcess : public ZovEditorProcess {};

} // namespace

TEST_F(TextToolsProcess, SortLinesAndRemoveTagsOnASelectionAreEachUndoneInOneStep)
{
    const std::filesystem::path site = root_ / "site";
    std::filesystem::create_directories(site);
    WriteText(site / "list.html", "pear\nApple\nfig\n");
    WriteText(site / "tags.html", "<p>one <b>two</b></p>\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("list.html"), QStringLiteral("tags.html")}, QString::fromStdString(site.string()),
        {QStringLiteral("wait-tab tags.html"), QStringLiteral("key Ctrl+Shift+Tab"),
         QStringLiteral("wait-caption list.html"), QStringLiteral("key Ctrl+A"),
         QStringLiteral("trigger EditPopupSortLinesNoCaseAscending"), QStringLiteral("wait-status 3 lines sorted."),
         QStringLiteral("record sorted"), QStringLiteral("key Ctrl+Z"), QStringLiteral("record sort undone"),
         QStringLiteral("key Ctrl+Tab"), QStringLiteral("wait-caption tags.html"), QStringLiteral("key Ctrl+A"),
         QStringLiteral("trigger EditorPopupRemoveTags"), QStringLiteral("wait-status 4 tags removed."),
         QStringLiteral("record stripped"), QStringLiteral("key Ctrl+Z"), QStringLiteral("record strip undone"),
         QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 4u);
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("Apple\nfig\npear\n"));
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("pear\nApple\nfig\n"));
    EXPECT_EQ(RecordedEditorText(observed[2]), QStringLiteral("one two\n"));
    EXPECT_EQ(RecordedEditorText(observed[3]), QStringLiteral("<p>one <b>two</b></p>\n"));
}
