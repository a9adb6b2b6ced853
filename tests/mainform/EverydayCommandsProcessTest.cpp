// Everyday commands in the real program as a desktop user meets them: the
// keys of the File menu, the texts of its boxes and what it leaves behind
// in the desktop's files.

#include "ZovEditorProcess.h"

TEST_F(ZovEditorProcess, RemovingTheAssociationsTakesAwayAListOnlyTheyFilledAndKeepsAnyOther)
{
    const QString site = CopySite(root_);
    const std::filesystem::path list = root_ / "config" / "mimeapps.list";
    struct Case {
        std::optional<std::string> before;   // none: no list at all
    };
    const std::vector<Case> cases = {{std::nullopt}, {std::string("# kept by hand\n")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("(no list)"));
        std::filesystem::create_directories(list.parent_path());
        std::filesystem::remove(list);
        if (c.before)
            WriteText(list, *c.before);
        Drive({QStringLiteral("-6")}, site, {QStringLiteral("sleep 1000"), QStringLiteral("quit")},
              QStringLiteral("caption~Add Associations => 6\n"));
        ASSERT_NE(ReadText(list).find("zoveditor.desktop"), std::string::npos);
        EXPECT_EQ(Start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("-x")}).exitCode, 6);
        EXPECT_EQ(std::filesystem::exists(list), c.before.has_value());
        if (c.before)
            EXPECT_EQ(ReadText(list), *c.before);
    }
}

TEST_F(ZovEditorProcess, CtrlShiftSIsSaveAsAndTheEncodingDialogTakesANameTypedOverTheOneOffered)
{
    const QString site = CopySite(root_);
    const std::filesystem::path folder = root_ / "site";
    const std::string page = ReadText(folder / "index.html");
    // The encoding dialog shows at the screen; a plain Save As dialog chooses copy.html.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("index.html")}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("key Ctrl+Shift+S"), QStringLiteral("wait-status Save"),
         QStringLiteral("record save as"), QStringLiteral("trigger FileSaveWithEncoding"),
         QStringLiteral("wait-focus-in FileEncodingDlg"), QStringLiteral("key-here a"), QStringLiteral("key-here ."),
         QStringLiteral("key-here t"), QStringLiteral("key-here x"), QStringLiteral("key-here t"),
         QStringLiteral("click-button FileEncodingDlg OK"), QStringLiteral("wait-tab a.txt"),
         QStringLiteral("record typed over"), QStringLiteral("quit")},
        QStringLiteral("file~Save As => 1 files=copy.html\nfile~Save File with Encoding => show\n"));
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_TRUE(observed[0][QStringLiteral("status")].toString().startsWith(QStringLiteral("Saved \"copy.html\"")))
        << observed[0][QStringLiteral("status")].toString().toStdString();
    EXPECT_EQ(ReadText(folder / "copy.html"), page);
    std::vector<std::string> captions;
    for (const QJsonObject& dialog : LoggedDialogs())
        if (dialog[QStringLiteral("kind")].toString() == QStringLiteral("save file"))
            captions.push_back(dialog[QStringLiteral("caption")].toString().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Save As", "Save File with Encoding"}));
    // The name typed went into the folder of the document.
    EXPECT_EQ(QJsonDocument(observed[1][QStringLiteral("tabs")].toArray()).toJson(QJsonDocument::Compact).toStdString(),
              "[\"a.txt\"]");
    EXPECT_EQ(ReadText(folder / "a.txt"), page);
}
