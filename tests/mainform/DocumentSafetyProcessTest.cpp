// Keeping documents safe, end to end: the real program, keys pressed by the
// driver, every question answered by the dialog script and logged.

#include "ZovEditorProcess.h"

#include <QStringDecoder>

namespace {

// Each test puts files with exact bytes into a docs directory, runs the editor there on a list of
// files and steps, and then compares three kinds of evidence: the JSON states returned, the
// dialogs logged and the bytes on disk. A "record" step adds one state to the returned vector, so
// the order of those steps fixes the indexes used afterwards. The files have to be written before
// the run, and the "wait-" steps hold the keys back until the program has caught up. A dialog
// script line pairs a text to look for in a dialog with the answer to give.
QString Text(const QJsonObject& observed, const char* field) { return observed[QLatin1String(field)].toString(); }

// The editor's text with its line breaks as a file here has them (the views hold CR LF).

class DocumentSafetyProcess : public ZovEditorProcess {
protected:
    // The comparisons below are byte for byte: the expected strings hold a UTF-8 mark, bare LF
    // breaks and bytes that are not valid UTF-8.
    static std::string Bytes(const std::filesystem::path& path) { return ReadText(path); }
    // This is also the directory handed to the run, so bare names in the file lists and in "run"
    // steps land here.
    std::filesystem::path Site() const { return root_ / "docs"; }
    // Dialog scripts and the recent files item name a file by its full path, while the file lists
    // of a run use bare names.
    QString SitePath(const char* name) const { return QString::fromStdString((Site() / name).string()); }

    // May be called repeatedly in one test: create_directories accepts a directory that already
    // exists.
    void Write(const char* name, const std::string& bytes)
    {
        std::filesystem::create_directories(Site());
        WriteText(Site() / name, bytes);
    }

    // Passes no environment; a test that has to set a variable for the program calls Drive itself.
    std::vector<QJsonObject> DriveInSite(const QStringList& files, const QStringList& steps,
                                         const QString& dialogScript = {})
    {
        return Drive(files, QString::fromStdString(Site().string()), steps, dialogScript);
    }

    // The dialogs of the run whose instruction contains the text.
    std::vector<QJsonObject> DialogsInstructed(const QString& text) const
    {
        // The matches keep the order of the log, so index 0 is the question asked first. The tests
        // lean on this to check which document was asked about before which.
        std::vector<QJsonObject> found;
        for (const QJsonObject& dialog : LoggedDialogs())
            if (dialog[QStringLiteral("instruction")].toString().contains(text))
                found.push_back(dialog);
        return found;
    }
};

// The byte E9 is é in windows-1252, and here, followed by "<", it cannot be UTF-8. The page has
// four lines and ends with a break, so Ctrl+End puts the caret on an empty fifth line and typed
// text is simply appended to these bytes.
const std::string kLatinPage = "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>Caf\xE9</title>"
                               "</head>\n<body>\n<p>Caf\xE9</p>\n";
const std::string kBomPage = "\xEF\xBB\xBF<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gr\xC3\xBC\xC3\x9F"
                             "</title></head>\n<body>\n";

} // namespace

// The file opened last is the current one, so bom.html is edited and saved first, and
// Ctrl+Shift+Tab then goes back to latin.html. Two encodings in one run show that a save follows
// its own document and not the one saved before it.
TEST_F(DocumentSafetyProcess, TypingShowsTheChangeAndSaveWritesTheDocumentsOwnEncodingAndLineBreaks)
{
    Write("latin.html", kLatinPage);
    Write("bom.html", kBomPage);
    // The editor completes each end tag once "</" is typed.
    const std::vector<QJsonObject> observed = DriveInSite(
        {QStringLiteral("latin.html"), QStringLiteral("bom.html")},
        {QStringLiteral("wait-tab bom.html"), QStringLiteral("key Ctrl+End"), QStringLiteral("type <p>\u00fcber</"),
         QStringLiteral("wait-location 4: 12"), QStringLiteral("record typed"), QStringLiteral("key Ctrl+S"), QStringLiteral("wait-status Saved"),
         QStringLiteral("record saved"), QStringLiteral("key Ctrl+Shift+Tab"), QStringLiteral("wait-caption latin.html"),
         QStringLiteral("key Ctrl+End"), QStringLiteral("type <p>d\u00e9j\u00e0</"), QStringLiteral("key Ctrl+S"),
         QStringLiteral("wait-status latin.html"), QStringLiteral("record latin"), QStringLiteral("quit")});
    // One state for each record step: typed, saved, latin. A shorter vector must stop the test
    // here, since the indexes below would run past its end.
    ASSERT_EQ(observed.size(), 3u);

    const QJsonObject& typed = observed[0];
    EXPECT_EQ(Text(typed, "modified"), QStringLiteral("CHANGED"));
    // Two asterisks after the name mark a changed document in the tab list.
    EXPECT_TRUE(typed[QStringLiteral("tabs")].toArray().contains(QStringLiteral("bom.html**")))
        << QJsonDocument(typed).toJson().toStdString();
    EXPECT_EQ(Text(typed, "location"), QStringLiteral("4: 12"));
    EXPECT_EQ(Text(observed[1], "modified"), QStringLiteral("UNCHANGED"));
    EXPECT_EQ(Text(observed[1], "status").toStdString(), "Saved \"bom.html\" [Unicode (UTF-8)].");
    // The step before this record waits for the file name and not for "Saved", because the message
    // of the first save has that word too and could end the wait early.
    EXPECT_EQ(Text(observed[2], "status").toStdString(), "Saved \"latin.html\" [Western European (Windows)].");

    // The mark, the code page and the LF line breaks of each file stay as they were.
    EXPECT_EQ(Bytes(Site() / "bom.html"), kBomPage + "<p>\xC3\xBC" "ber</p>");
    EXPECT_EQ(Bytes(Site() / "latin.html"), kLatinPage + "<p>d\xE9j\xE0</p>");
    // Neither the two saves nor the quit had anything to ask: both documents were unchanged by
    // then.
    EXPECT_TRUE(LoggedDialogs().empty());
}

// A style sheet of plain ASCII opens as UTF-8, so what is typed into it is saved as typed.
TEST_F(DocumentSafetyProcess, TypedCharactersAreSavedIntoAnAsciiStyleSheetAsUtf8)
{
    // The break at the end puts the caret of Ctrl+End on an empty second line, so the typed
    // comment follows these bytes unaltered.
    Write("style.css", "body { color: red; }\n");
    const std::vector<QJsonObject> observed = DriveInSite(
        {QStringLiteral("style.css")},
        {QStringLiteral("wait-tab style.css"), QStringLiteral("key Ctrl+End"),
         QStringLiteral("type /* arrow \u2192 caf\u00e9 \u2713 */"), QStringLiteral("key Ctrl+S"),
         QStringLiteral("wait-status Saved"), QStringLiteral("record saved"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(Text(observed[0], "status").toStdString(), "Saved \"style.css\" [Unicode (UTF-8)].");
    // The arrow U+2192 becomes E2 86 92, é becomes C3 A9 and the check mark U+2713 becomes E2 9C
    // 93. The comparison from the first byte also shows that no UTF-8 mark was put in front.
    EXPECT_EQ(Bytes(Site() / "style.css"), "body { color: red; }\n/* arrow \xE2\x86\x92 caf\xC3\xA9 \xE2\x9C\x93 */");
    EXPECT_TRUE(LoggedDialogs().empty());
}

// A file in the ANSI page gets a character typed that the page lacks: Ctrl+S
// asks, Enter cancels and writes nothing, "Save as UTF-8" writes it all.
TEST_F(DocumentSafetyProcess, SavingACharacterTheEncodingLacksAsksAndEnterWritesNothing)
{
    // E9 would begin a three-byte sequence in UTF-8, but a quotation mark follows it.
    const std::string original = "p { content: \"caf\xE9\" }\n";   // not UTF-8
    Write("old.css", original);
    QProcessEnvironment environment;
    // Fixes the ANSI page, so the outcome does not depend on the machine. In 1252 the byte E9 is
    // é, and the arrow U+2192 has no code at all.
    environment.insert(QStringLiteral("ZOV_ANSI_CODEPAGE"), QStringLiteral("1252"));
    // The script's "show" stands where other tests give an answer number: the question stays open
    // as a modal window, and the steps answer it with Return the first time and with a button
    // click the second time.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("old.css")}, QString::fromStdString(Site().string()),
        {QStringLiteral("wait-tab old.css"), QStringLiteral("key Ctrl+End"), QStringLiteral("type /* \u2192 */"),
         QStringLiteral("key Ctrl+S"), QStringLiteral("wait-window modal"), QStringLiteral("key-here Return"),
         QStringLiteral("wait-status Save cancelled"), QStringLiteral("run cp old.css after-enter.css"),
         QStringLiteral("record cancelled"), QStringLiteral("key Ctrl+S"), QStringLiteral("wait-window modal"),
         QStringLiteral("click-button modal Save as UTF-8"), QStringLiteral("wait-status Saved"),
         QStringLiteral("record saved"), QStringLiteral("quit")},
        QStringLiteral("caption~Save as UTF-8 => show\n"), environment);
    ASSERT_EQ(observed.size(), 2u);
    // The copy is taken between the cancelled save and the second one, which overwrites old.css;
    // it is the evidence that the cancelled save left the file alone.
    EXPECT_EQ(Bytes(Site() / "after-enter.css"), original);
    // Cancelling also leaves the document marked as changed, so the edit is still waiting to be
    // saved.
    EXPECT_TRUE(observed[0][QStringLiteral("tabs")].toArray().contains(QStringLiteral("old.css**")));
    EXPECT_EQ(Text(observed[1], "status").toStdString(), "Saved \"old.css\" [Unicode (UTF-8)].");
    // The whole file is converted, not just the new text: the é that was E9 on disk is now C3 A9.
    EXPECT_EQ(Bytes(Site() / "old.css"), "p { content: \"caf\xC3\xA9\" }\n/* \xE2\x86\x92 */");
    const std::vector<QJsonObject> questions = DialogsInstructed(QStringLiteral("Save as UTF-8?"));
    // One question for each Ctrl+S; the cancelled save is not remembered as an answer for the
    // next.
    ASSERT_EQ(questions.size(), 2u);
    const QString question = questions[0][QStringLiteral("text")].toString();
    EXPECT_TRUE(question.contains(QStringLiteral("\"\u2192\" (U+2192) on line 2"))) << question.toStdString();
    // Enter answered the first question with its default, Cancel.
    EXPECT_EQ(questions[0][QStringLiteral("answer")].toInt(), 2);
    EXPECT_EQ(questions[0][QStringLiteral("default")].toInt(), 2);
}

TEST_F(DocumentSafetyProcess, SaveWithEncodingToUtf16AndToWindows1252RoundTrips)
{
    // The ï (C3 AF) and the euro sign (E2 82 AC) lie outside ASCII but exist in both target
    // encodings, so neither conversion has to lose a character.
    Write("page.html", "<p>na\xC3\xAFve \xE2\x82\xAC</p>\n");
    const QString utf16 = SitePath("page-utf16.html");
    const QString western = SitePath("page-1252.html");
    // Code page 1200 is UTF-16 little endian, and signature=1 asks for the byte order mark checked
    // below.
    const QString script = QStringLiteral("file~Save File with Encoding => 1 encoding=1200 signature=1 files=") + utf16 +
                           QStringLiteral("\n");
    DriveInSite({QStringLiteral("page.html")},
                {QStringLiteral("wait-tab page.html"), QStringLiteral("trigger FileSaveWithEncoding"),
                 QStringLiteral("wait-tab page-utf16.html"), QStringLiteral("record utf16"), QStringLiteral("quit")},
                script);
    const std::string wide = Bytes(Site() / "page-utf16.html");
    // substr(2) further down throws on a string shorter than two bytes, so a missing or empty file
    // has to end the test here.
    ASSERT_GE(wide.size(), 2u);
    EXPECT_EQ(wide.substr(0, 2), "\xFF\xFE");
    QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
    // The two bytes of the mark are skipped before decoding. fromStdString takes the length from
    // the string, which matters because ASCII letters in UTF-16 carry zero bytes.
    EXPECT_EQ(QString(fromUtf16(QByteArray::fromStdString(wide.substr(2)))),
              QString::fromUtf8("<p>na\xC3\xAFve \xE2\x82\xAC</p>\n"));

    // The second run opens what the first one saved, so the text passes from UTF-8 through UTF-16
    // to windows-1252.
    DriveInSite({QStringLiteral("page-utf16.html")},
                {QStringLiteral("wait-tab page-utf16.html"), QStringLiteral("trigger FileSaveWithEncoding"),
                 QStringLiteral("wait-tab page-1252.html"), QStringLiteral("quit")},
                QStringLiteral("file~Save File with Encoding => 1 encoding=1252 files=") + western +
                    QStringLiteral("\n"));
    // In windows-1252 the ï is the single byte EF and the euro sign is 80.
    EXPECT_EQ(Bytes(Site() / "page-1252.html"), "<p>na\xEFve \x80</p>\n");
}

TEST_F(DocumentSafetyProcess, ClosingAChangedTabAsksAndEachAnswerDoesWhatItSays)
{
    for (const char* name : {"save.html", "drop.html", "keep.html"})
        Write(name, "<p>old</p>\n");
    // The answers are 100 to save, 101 to drop the changes and 2 to cancel. Each line matches on
    // the quoted file name, so the order of the questions does not matter to the script.
    const QString script = QStringLiteral("instruction~\"save.html\" => 100\n"
                                          "instruction~\"drop.html\" => 101\n"
                                          "instruction~\"keep.html\" => 2\n");
    // keep.html is current; Ctrl+Tab wraps to save.html; closing it selects drop.html in its place.
    QStringList steps{QStringLiteral("wait-tab keep.html")};
    for (const char* name : {"keep.html", "save.html", "drop.html"}) {
        // The other two documents are already current when their turn comes. Comparing through
        // string_view compares the characters; == on the two pointers would compare addresses.
        if (std::string_view(name) == "save.html")
            steps << QStringLiteral("key Ctrl+Tab");
        steps << QStringLiteral("wait-caption ") + QLatin1String(name) << QStringLiteral("key Ctrl+End")
              << QStringLiteral("type new") << QStringLiteral("key Ctrl+W");
    }
    steps << QStringLiteral("record after") << QStringLiteral("quit");
    const std::vector<QJsonObject> observed =
        DriveInSite({QStringLiteral("save.html"), QStringLiteral("drop.html"), QStringLiteral("keep.html")}, steps,
                    script);
    ASSERT_EQ(observed.size(), 1u);
    // Save and drop both close their tab; the cancelled one stays, still marked as changed.
    EXPECT_EQ(observed[0][QStringLiteral("tabs")].toArray(), QJsonArray{QStringLiteral("keep.html**")});
    EXPECT_TRUE(RecordedEditorText(observed[0]).endsWith(QStringLiteral("new")));
    // "new" stands after the final line break, where Ctrl+End had put the caret.
    EXPECT_EQ(Bytes(Site() / "save.html"), "<p>old</p>\nnew");
    EXPECT_EQ(Bytes(Site() / "drop.html"), "<p>old</p>\n");
    EXPECT_EQ(Bytes(Site() / "keep.html"), "<p>old</p>\n");
    const std::vector<QJsonObject> questions = DialogsInstructed(QStringLiteral("Save changes to"));
    // The three closes account for these questions; the quit at the end adds none, although
    // keep.html is still changed.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0][QStringLiteral("caption")].toString(), QStringLiteral("Markvane: Save Changes?"));
}

TEST_F(DocumentSafetyProcess, ClosingTheWindowAsksForEveryChangedDocumentAndCancelKeepsTheProgramRunning)
{
    Write("one.html", "<p>1</p>\n");
    Write("two.html", "<p>2</p>\n");
    // The sleep gives the close time to run its questions before the state is recorded. That a
    // state is recorded at all shows that the program outlived the cancelled close.
    const std::vector<QJsonObject> observed = DriveInSite(
        {QStringLiteral("one.html"), QStringLiteral("two.html")},
        {QStringLiteral("wait-tab two.html"), QStringLiteral("type a"), QStringLiteral("key Ctrl+Shift+Tab"),
         QStringLiteral("wait-caption one.html"), QStringLiteral("type b"), QStringLiteral("close-window"),
         QStringLiteral("sleep 300"), QStringLiteral("record still running"), QStringLiteral("quit")},
        QStringLiteral("instruction~\"two.html\" => 101\ninstruction~\"one.html\" => 2\n"));
    ASSERT_EQ(observed.size(), 1u);
    // Answering 101 for two.html did not close it or drop its edit: both tabs are still there and
    // still marked after the later Cancel.
    EXPECT_EQ(observed[0][QStringLiteral("tabs")].toArray(),
              (QJsonArray{QStringLiteral("one.html**"), QStringLiteral("two.html**")}));
    // Asked from the last document to the first; the Cancel on the first ends the close.
    const std::vector<QJsonObject> questions = DialogsInstructed(QStringLiteral("Save changes to"));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[0][QStringLiteral("instruction")].toString().contains(QStringLiteral("two.html")));
    EXPECT_TRUE(questions[1][QStringLiteral("instruction")].toString().contains(QStringLiteral("one.html")));
    EXPECT_EQ(Bytes(Site() / "one.html"), "<p>1</p>\n");
}

TEST_F(DocumentSafetyProcess, ChangesOnDiskAreNoticedOnActivationReloadedOrKeptAndAVanishedFileIsReported)
{
    Write("outside.html", "<p>editor</p>\n");
    Write("kept.html", "<p>editor</p>\n");
    Write("gone.html", "<p>gone</p>\n");
    // 100 takes the version on disk and 101 keeps the one in the editor. These lines match the
    // dialog's text, where the other tests match its instruction.
    const QString script = QStringLiteral("text~\"outside.html\" => 100\ntext~\"kept.html\" => 101\n");
    // outside.html is opened last and so is current when the window is activated. Ctrl+Shift+Tab
    // then moves to kept.html and on to gone.html, and each document's dialog is expected by the
    // time it has been visited. The pauses leave time for the check and its scripted answer.
    const std::vector<QJsonObject> observed = DriveInSite(
        {QStringLiteral("gone.html"), QStringLiteral("kept.html"), QStringLiteral("outside.html")},
        {QStringLiteral("wait-tab outside.html"),
         QStringLiteral("run sleep 0.05; printf '<p>disk</p>\\n' > outside.html; printf '<p>disk</p>\\n' > kept.html; "
                        "rm gone.html"),
         QStringLiteral("activate"), QStringLiteral("sleep 300"), QStringLiteral("record outside"),
         QStringLiteral("key Ctrl+Shift+Tab"), QStringLiteral("wait-caption kept.html"), QStringLiteral("sleep 300"),
         QStringLiteral("record kept"), QStringLiteral("key Ctrl+Shift+Tab"), QStringLiteral("wait-caption gone.html"),
         QStringLiteral("sleep 300"), QStringLiteral("activate"), QStringLiteral("sleep 300"), QStringLiteral("quit")},
        script);
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("<p>disk</p>\n"));
    // The editor keeps its own text here although the file now holds "<p>disk</p>".
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("<p>editor</p>\n"));
    EXPECT_EQ(DialogsInstructed(QStringLiteral("Reload document?")).size(), 2u);
    // One report is enough: the window is activated again while gone.html is current, and the
    // warning does not come back.
    EXPECT_EQ(DialogsInstructed(QStringLiteral("Warning! Document gone.")).size(), 1u);
}

TEST_F(DocumentSafetyProcess, ReloadAllTakesEveryDocumentFromDisk)
{
    Write("a.html", "<p>a</p>\n");
    Write("b.html", "<p>b</p>\n");
    // Only b.html is edited, yet the command covers a.html too, as the count in the status message
    // shows.
    const std::vector<QJsonObject> observed = DriveInSite(
        {QStringLiteral("a.html"), QStringLiteral("b.html")},
        {QStringLiteral("wait-tab b.html"), QStringLiteral("type edited "), QStringLiteral("trigger FileReloadAll"),
         QStringLiteral("wait-status reloaded"), QStringLiteral("record reloaded"), QStringLiteral("quit")},
        QStringLiteral("instruction~Reload document? => 100\n"));
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(Text(observed[0], "status").toStdString(), "2 documents reloaded.");
    // The typed "edited " is gone, so the reload replaced the changed text.
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("<p>b</p>\n"));
}

TEST_F(DocumentSafetyProcess, TheRecentFilesMenuReopensAClosedFileWithItsCodePageAndGoToLineMovesTheCaret)
{
    // In code page 1251 the bytes CF F0 E8 E2 E5 F2 spell a six-letter Russian word; read in
    // another code page they give different letters.
    Write("cyrillic.html", "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>\n<p>2</p>\n<p>3</p>\n");
    const QString path = SitePath("cyrillic.html");
    const QString script = QStringLiteral("file~Open File with Encoding => 1 encoding=1251 files=") + path +
                           QStringLiteral("\ncaption~Go To Line => 1 fields=3|4\n");
    // Started without files, the program shows an Untitled tab. The file is opened with its code
    // page chosen in the dialog, closed, and reopened by clicking the item with its full path,
    // this time without being told the code page.
    const std::vector<QJsonObject> observed = DriveInSite(
        {}, {QStringLiteral("wait-tab Untitled"), QStringLiteral("trigger FileOpenWithEncoding"), QStringLiteral("wait-tab cyrillic.html"),
             QStringLiteral("key Ctrl+W"), QStringLiteral("click-item ") + path, QStringLiteral("wait-tab cyrillic.html"),
             QStringLiteral("record reopened"), QStringLiteral("key Ctrl+G"), QStringLiteral("record went"),
             QStringLiteral("quit")},
        script);
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_TRUE(Text(observed[0], "status").contains(QStringLiteral("[Cyrillic (Windows)]")))
        << Text(observed[0], "status").toStdString();
    // The expected start is "<p>" and the first three letters of the word, written in UTF-8. It
    // fails if the reopened file was decoded with a code page other than 1251.
    EXPECT_TRUE(RecordedEditorText(observed[0]).startsWith(QString::fromUtf8("<p>\xD0\x9F\xD1\x80\xD0\xB8")));
    EXPECT_EQ(observed[1][QStringLiteral("caretLine")].toInt(), 3);
    EXPECT_EQ(observed[1][QStringLiteral("caretColumn")].toInt(), 4);
}
