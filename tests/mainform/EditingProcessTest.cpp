// Editing end to end: the real program, keys and commands given by the
// driver. Text copied in one document is pasted in another through the
// system clipboard, undone and redone; a bookmark is set, left and gone back
// to; Tab indents a selection and Unindent takes it back, in either view of
// the split window.

#include "ZovEditorProcess.h"

namespace {

// A name that is not in the record gives an undefined value and so an empty string, which fails a
// comparison with expected text instead of stopping the run.
QString EditedField(const QJsonObject& observed, const char* name)
{
    return observed[QLatin1String(name)].toString();
}

class EditingProcess : public ZovEditorProcess {
protected:
    std::filesystem::path Site() const { return root_ / "site"; }
    // Makes the folder before each file, so the files can be written in any order; a folder that
    // is already there is left as it is.
    void Write(const char* name, const std::string& bytes)
    {
        std::filesystem::create_directories(Site());
        WriteText(Site() / name, bytes);
    }
};

} // namespace

TEST_F(EditingProcess, ClipboardUndoBookmarksAndIndentWorkInTheRunningEditor)
{
    Write("a.html", "first line\nsecond line\n");
    Write("b.html", "one\ntwo\n");
    // One run plays the whole script, and later steps build on the text and caret that earlier
    // ones left. The waits after a tab switch hold the next keys back until the right document is
    // in front. Shift+End from the line's start selects "first line" without its line break.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("a.html"), QStringLiteral("b.html")}, QString::fromStdString(Site().string()),
        {QStringLiteral("wait-tab b.html"), QStringLiteral("key Ctrl+Shift+Tab"), QStringLiteral("wait-caption a.html"),
         QStringLiteral("key Ctrl+Home"), QStringLiteral("key Shift+End"), QStringLiteral("trigger EditCopy"),
         QStringLiteral("key Ctrl+Tab"), QStringLiteral("wait-caption b.html"), QStringLiteral("key Ctrl+End"),
         QStringLiteral("trigger EditPaste"), QStringLiteral("record pasted"), QStringLiteral("key Ctrl+Z"),
         QStringLiteral("record undone"), QStringLiteral("key Ctrl+Y"), QStringLiteral("record redone"),
         QStringLiteral("key Ctrl+Home"), QStringLiteral("key Down"), QStringLiteral("key Ctrl+Shift+3"),
         QStringLiteral("key Ctrl+End"), QStringLiteral("record away"), QStringLiteral("key Ctrl+3"),
         QStringLiteral("wait-location 2: 1"), QStringLiteral("record back"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Shift+End"),
         QStringLiteral("key Tab"), QStringLiteral("record indented"), QStringLiteral("trigger UnindentBtn"),
         QStringLiteral("record unindented"), QStringLiteral("key F10"), QStringLiteral("focus LMDEdit2"),
         QStringLiteral("key Ctrl+Home"), QStringLiteral("key Shift+Down"), QStringLiteral("key Tab"),
         QStringLiteral("record indented in the second view"), QStringLiteral("key Ctrl+Shift+U"),
         QStringLiteral("record unindented in the second view"), QStringLiteral("quit")});
    // One entry for each "record" in the script, in the same order; the indexes below depend on
    // it, so a record added in the middle shifts those after it.
    ASSERT_EQ(observed.size(), 9u);
    const auto text = [&](size_t step) { return RecordedEditorText(observed[step]); };
    EXPECT_EQ(text(0), QStringLiteral("one\ntwo\nfirst line"));
    EXPECT_EQ(text(1), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(text(2), QStringLiteral("one\ntwo\nfirst line"));
    EXPECT_EQ(observed[3][QStringLiteral("caretLine")].toInt(), 3);
    EXPECT_EQ(observed[4][QStringLiteral("caretLine")].toInt(), 2) << "back on the bookmarked line";
    EXPECT_EQ(EditedField(observed[4], "location"), QStringLiteral("2: 1"));
    // The indent may be a tab or spaces, so either is accepted as the first character.
    const QString indented = text(5);
    EXPECT_TRUE(indented.startsWith(QLatin1Char('\t')) || indented.startsWith(QLatin1Char(' ')))
        << indented.toStdString();
    EXPECT_TRUE(indented.contains(QStringLiteral("one\ntwo\nfirst line"))) << "the selection was shifted, not replaced";
    EXPECT_EQ(text(6), QStringLiteral("one\ntwo\nfirst line"));
    const QString secondView = text(7);
    EXPECT_TRUE(secondView.startsWith(QLatin1Char('\t')) || secondView.startsWith(QLatin1Char(' ')))
        << secondView.toStdString();
    const QString secondLine = secondView.section(QLatin1Char('\n'), 1, 1);
    EXPECT_FALSE(secondLine.startsWith(QLatin1Char('\t')) || secondLine.startsWith(QLatin1Char(' ')))
        << "only the selected line is indented";
    EXPECT_EQ(text(8), QStringLiteral("first line\nsecond line\n")) << "the second view shows the other document";
}
