// Everyday commands in the real program as a desktop user meets them: the
// keys of the File menu, the texts of its boxes and what it leaves behind
// in the desktop's files.

#include "ZovEditorProcess.h"

// Each case adds the associations in one run of the program and removes them in a second run, then
// compares the list with what was there at the start.
TEST_F(ZovEditorProcess, RemovingTheAssociationsTakesAwayAListOnlyTheyFilledAndKeepsAnyOther)
{
    const QString site = CopySite(root_);
    const std::filesystem::path list = root_ / "config" / "mimeapps.list";
    struct Case {
        // Also decides the expected end: no value means the file must be gone again, a value means
        // it must be back byte for byte.
        std::optional<std::string> before;   // none: no list at all
    };
    const std::vector<Case> cases = {{std::nullopt}, {std::string("# kept by hand\n")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("(no list)"));
        // The folder is made in both cases, and a list left by the case before is removed, so each
        // starts from exactly the state it names.
        std::filesystem::create_directories(list.parent_path());
        std::filesystem::remove(list);
        if (c.before)
            WriteText(list, *c.before);
        Drive({QStringLiteral("-6")}, site, {QStringLiteral("sleep 1000"), QStringLiteral("quit")},
              QStringLiteral("caption~Add Associations => 6\n"));
        // The entry has to be there first, or the removal below would prove nothing.
        ASSERT_NE(ReadText(list).find("zoveditor.desktop"), std::string::npos);
        // This run has no driver and no script: the switch alone does the work, and the exit code
        // tells its result.
        EXPECT_EQ(Start(QString::fromUtf8(ZOVEDITOR_PATH), {QStringLiteral("-x")}).exitCode, 6);
        EXPECT_EQ(std::filesystem::exists(list), c.before.has_value());
        if (c.before)
            EXPECT_EQ(ReadText(list), *c.before);
    }
}

namespace {

// What the texts of a window or box may not name: the other system's parts, or a store that holds nothing.
const QStringList kForeignWords = {QStringLiteral("Windows"), QStringLiteral("WINDOWS"),
                                   QStringLiteral("TAdvTaskDialog"), QStringLiteral("Addict"),
                                   QStringLiteral("instance of ZOV"), QStringLiteral("not stored securely")};

// Gives back the first word found, or an empty string for none, so a comparison with "" prints the
// offending word when it fails. The search minds case, which is why one word is in the list in two
// spellings.
std::string ForeignWordIn(const QString& text)
{
    for (const QString& word : kForeignWords)
        if (text.contains(word))
            return word.toStdString();
    return {};
}

// A value that is not an array counts as an empty one and gives an empty string, so a missing
// record fails the checks for expected text.
QString Joined(const QJsonValue& texts)
{
    QStringList all;
    for (const QJsonValue& text : texts.toArray())
        all << text.toString();
    return all.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(ZovEditorProcess, ProgramInfoOptionsAndTheWebDialogNameWhatThisProgramUsesHere)
{
    const QString site = CopySite(root_);
    // Both dialogs are really shown, so that their texts can be read, and then cancelled by a
    // click. The "record" and the two "texts" commands each add one observation, three in all.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("index.html")}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("trigger CopyProgramInfoToClipboard"),
         QStringLiteral("record program info"), QStringLiteral("trigger OptionsEditorOptions"),
         QStringLiteral("pick EditorOptionsForm Startup"), QStringLiteral("texts EditorOptionsForm startup page"),
         QStringLiteral("click-button EditorOptionsForm Cancel"), QStringLiteral("trigger FileOpenFromTheWeb"),
         QStringLiteral("texts OpenFromWebForm web dialog"), QStringLiteral("click-button OpenFromWebForm Cancel"),
         QStringLiteral("quit")},
        QStringLiteral("caption~Editor Options => show\ncaption~Open From the Web => show\n"));
    ASSERT_EQ(observed.size(), 3u);
    const QString info = observed[0][QStringLiteral("clipboard")].toString();
    // Each text begins with a line break, so it must stand at the start of a line. The Qt line
    // also ends with one and has to match the running library's version in full.
    for (const QString& line : {QStringLiteral("\nQt: v") + QString::fromLatin1(qVersion()) + u'\n',
                                QStringLiteral("\nHunspell: v"), QStringLiteral("\nTEMP FOLDER: /")})
        EXPECT_TRUE(info.contains(line)) << line.toStdString() << " in\n" << info.toStdString();
    EXPECT_EQ(ForeignWordIn(info), "") << info.toStdString();
    const std::vector<QJsonObject> boxes = LoggedDialogs();
    // Other boxes may be in the log as well, so the notice is found by its caption and not by its
    // position.
    const auto copied = std::find_if(boxes.begin(), boxes.end(), [](const QJsonObject& box) {
        return box[QStringLiteral("caption")].toString() == QStringLiteral("Markvane: Information Copied");
    });
    ASSERT_NE(copied, boxes.end());
    // The box is searched as a whole, so a foreign word in any logged field is found, not just one
    // in the main text.
    const QString said = QJsonDocument(*copied).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(said.contains(QStringLiteral("has been copied to the clipboard."))) << said.toStdString();
    EXPECT_EQ(ForeignWordIn(said), "") << said.toStdString();

    const QString startup = Joined(observed[1][QStringLiteral("texts")]);
    EXPECT_TRUE(startup.contains(QStringLiteral("&If Markvane is already running then ask to run a separate instance")))
        << startup.toStdString();
    const QString web = Joined(observed[2][QStringLiteral("texts")]);
    // Password security is on in a new profile: a password typed is kept nowhere.
    EXPECT_TRUE(web.contains(QStringLiteral("NOTE: Passwords are not stored (password security is on).")))
        << web.toStdString();
    for (const QString& texts : {startup, web})
        EXPECT_EQ(ForeignWordIn(texts), "") << texts.toStdString();
}

TEST_F(ZovEditorProcess, CtrlShiftSIsSaveAsAndTheEncodingDialogTakesANameTypedOverTheOneOffered)
{
    // The page's bytes are read before the program runs, as the measure for both saved files.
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
    // Only the save dialogs are collected, in the order they appeared, which shows that the key
    // opened Save As and the command opened the other one.
    std::vector<std::string> captions;
    for (const QJsonObject& dialog : LoggedDialogs())
        if (dialog[QStringLiteral("kind")].toString() == QStringLiteral("save file"))
            captions.push_back(dialog[QStringLiteral("caption")].toString().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Save As", "Save File with Encoding"}));
    // The name typed went into the folder of the document.
    EXPECT_EQ(QJsonDocument(observed[1][QStringLiteral("tabs")].toArray()).toJson(QJsonDocument::Compact).toStdString(),
              "[\"a.txt\"]");
    // The bytes are unchanged after both saves, so passing through the encoding dialog did not
    // alter the page.
    EXPECT_EQ(ReadText(folder / "a.txt"), page);
}
