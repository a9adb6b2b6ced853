// The habits of this desktop in the real program: what it puts on the
// clipboard, the font it falls back on, the width of its boxes and what it
// says when nothing can open a page.

#include "ZovEditorProcess.h"

namespace {

QString Clipboard(const QJsonObject& observed) { return observed[QStringLiteral("clipboard")].toString(); }

} // namespace

TEST_F(ZovEditorProcess, TextLeavesThroughTheClipboardWithLfBreaksAndComesInWithAnyBreaks)
{
    const QString site = CopySite(root_);
    // CopySite has made the folder by now, so this page can be added beside the copied ones.
    WriteText(root_ / "site" / "crlf.html", "<p>one</p>\r\n<p>two</p>\r\n");
    // The page opened last is in front, so the CR LF file is copied first. In index.html the
    // selection runs from the top over two lines, and later the whole text is selected so that the
    // paste replaces it. The doubled backslashes reach the driver as escapes, giving the clipboard
    // one CR LF, one lone CR and one LF.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("index.html"), QStringLiteral("crlf.html")}, site,
        {QStringLiteral("wait-tab crlf.html"), QStringLiteral("key Ctrl+A"), QStringLiteral("trigger EditCopy"),
         QStringLiteral("record copied from a CR LF file"), QStringLiteral("key Ctrl+Shift+Tab"),
         QStringLiteral("wait-caption index.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Shift+Down"),
         QStringLiteral("key Shift+Down"), QStringLiteral("trigger EditCut"),
         QStringLiteral("record cut from an LF file"), QStringLiteral("key Ctrl+A"),
         QStringLiteral("set-clipboard a\\r\\nb\\rc\\n"), QStringLiteral("trigger EditPaste"),
         QStringLiteral("record pasted"), QStringLiteral("trigger CopyProgramInfoToClipboard"),
         QStringLiteral("record program info"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 4u);
    EXPECT_EQ(Clipboard(observed[0]), QStringLiteral("<p>one</p>\n<p>two</p>\n"));
    EXPECT_EQ(Clipboard(observed[1]), QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n"));
    // The document keeps its own breaks in memory, whatever came in.
    EXPECT_EQ(observed[2][QStringLiteral("text")].toString(), QStringLiteral("a\r\nb\r\nc\r\n"));
    const QString info = Clipboard(observed[3]);
    // The text must have several lines, or the check for a missing CR would prove nothing.
    EXPECT_GT(info.count(QLatin1Char('\n')), 3) << info.toStdString();
    EXPECT_FALSE(info.contains(QLatin1Char('\r'))) << info.toStdString();
}

TEST_F(ZovEditorProcess, APageThatNothingCanOpenIsSaidSoOnTheStatusBar)
{
    // On a desktop the opener starts whatever becomes of the page; the test's
    // opener finds no web browser. Without an X server the offscreen platform stands in.
    realDisplay_ = RealDisplayAvailable();
    const QString site = CopySite(root_);
    // The second field is a part of the address that the opener must have been given. The feedback
    // address is matched only up to its last parameter, whose value is left open.
    struct Case {
        QString command;
        std::string handedOver;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("GiveFeedback"), "/markvane/webemailform.php?s=Feedback&v="},
        {QStringLiteral("HelpOnline"), "/markvane/v110/docs/"},
        {QStringLiteral("HelpGettingStarted"), "/Documentation/getting_started.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        // Every command gets a fresh run of the program, so a status text left by the one before
        // cannot satisfy the wait. The wait needs only the beginning of the message, and the whole
        // of it is compared afterwards.
        const std::vector<QJsonObject> observed =
            Drive({QStringLiteral("index.html")}, site,
                  {QStringLiteral("wait-tab index.html"), QStringLiteral("trigger ") + c.command,
                   QStringLiteral("wait-status Nothing could open the page"), QStringLiteral("record refused"),
                   QStringLiteral("quit")});
        ASSERT_EQ(observed.size(), 1u);
        EXPECT_EQ(observed[0][QStringLiteral("status")].toString(),
                  QStringLiteral("Nothing could open the page: no web browser or viewer is set up on this desktop."));
        // The failure must come from the opener and not from a page that was never handed over, so
        // the opener's log is searched too.
        EXPECT_NE(OpenedDocuments().find(c.handedOver), std::string::npos) << c.handedOver << " in\n"
                                                                              << OpenedDocuments();
    }
    // The status bar is the only place for this message: none of the three runs may have shown a
    // box.
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(ZovEditorProcess, AStoredFontThatIsNotInstalledGivesWayToTheFixedFontAndTheDialogKeepsItsStyle)
{
    const QString site = CopySite(root_);
    {
        // The font is stored before the program starts, because it is the start-up that has to
        // deal with the missing font. The inner block ends the registry object's life before that.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kProgramKey + QStringLiteral("\\Editor\\Interface"), true));
        registry.WriteString(QStringLiteral("EditorFontName"), QStringLiteral("Courier New"));
    }
    // The script lets both dialogs show, so that the steps can work in them. The font dialog's
    // step records what it displays on opening, which becomes the observation between the two
    // record steps.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("index.html")}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("record start"),
         QStringLiteral("trigger OptionsEditorOptions"), QStringLiteral("pick EditorOptionsForm Fonts and Colors"),
         QStringLiteral("click-button EditorOptionsForm Change Font..."), QStringLiteral("font-dialog opened"),
         QStringLiteral("choose-font 12 DejaVu Sans Mono"), QStringLiteral("click-button EditorOptionsForm OK"),
         QStringLiteral("record chosen"), QStringLiteral("quit")},
        QStringLiteral("caption~Editor Options => show\ncaption~Font => show\n"));
    ASSERT_EQ(observed.size(), 3u);
    const QJsonObject start = observed[0][QStringLiteral("editor")].toObject();
    // The name of the fallback depends on the desktop, so the test asks only for a font that is
    // neither the stored one nor empty.
    EXPECT_NE(start[QStringLiteral("font")].toString(), QStringLiteral("Courier New"));
    EXPECT_FALSE(start[QStringLiteral("font")].toString().isEmpty());
    // The dialog must open on the font really in use, not on the stored name that could not be
    // honoured.
    EXPECT_EQ(observed[1][QStringLiteral("font")].toString(), start[QStringLiteral("font")].toString());
    EXPECT_FALSE(observed[1][QStringLiteral("italic")].toBool());
    const QJsonObject chosen = observed[2][QStringLiteral("editor")].toObject();
    EXPECT_EQ(chosen[QStringLiteral("font")].toString(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(chosen[QStringLiteral("size")].toInt(), 12);
    // Upright style is checked both when the dialog opens and after the choice, since a choice of
    // family and size must not bring in italics.
    EXPECT_FALSE(chosen[QStringLiteral("italic")].toBool());
}

namespace {

// The first window of that name is returned, or an empty object when none is shown. Its fields
// then read as empty or 0, which the callers have to tell from a real result.
QJsonObject ShownWindow(const QJsonObject& observed, const QString& name)
{
    for (const QJsonValue& window : observed[QStringLiteral("windows")].toArray())
        if (window[QStringLiteral("name")].toString() == name)
            return window.toObject();
    return {};
}

// The compact form turns an empty list into exactly "[]", and a failed comparison prints the texts
// that were cut. A missing list gives "[]" as well.
std::string Texts(const QJsonValue& texts)
{
    return QJsonDocument(texts.toArray()).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

TEST_F(ZovEditorProcess, OptionPagesAndBoxesGiveTheirTextsTheRoomTheyNeed)
{
    // One run visits all three places. The question about the source viewer is answered No and the
    // options are cancelled, then validating a new empty document brings up the box with the long
    // instruction.
    const QString site = CopySite(root_);
    // Long texts of each kind: the HTML page's check boxes, a box's caption, a box's instruction.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("index.html")}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("trigger OptionsEditorOptions"),
         QStringLiteral("pick EditorOptionsForm HTML/Autotype"), QStringLiteral("record html page"),
         QStringLiteral("pick EditorOptionsForm Internet Explorer"),
         QStringLiteral("click-button EditorOptionsForm Restore Source Viewer in Internet Explorer"),
         QStringLiteral("wait-window TaskDialog"), QStringLiteral("record long caption"),
         QStringLiteral("click-button TaskDialog No"), QStringLiteral("click-button EditorOptionsForm Cancel"),
         QStringLiteral("trigger FileNew"), QStringLiteral("trigger ToolsValidate"),
         QStringLiteral("wait-window TaskDialog"), QStringLiteral("record long instruction"),
         QStringLiteral("click-button TaskDialog OK"), QStringLiteral("quit")},
        QStringLiteral("caption~Editor Options => show\ncaption~Restore Source Viewer in => show\n"
                       "caption~Empty Document => show\n"));
    ASSERT_EQ(observed.size(), 3u);
    const QJsonObject options = ShownWindow(observed[0], QStringLiteral("EditorOptionsForm"));
    // Without this check a window that never appeared would pass, because its missing list of cut
    // texts also reads as "[]".
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(Texts(options[QStringLiteral("cut")]), "[]");
    for (const QJsonObject& step : {observed[1], observed[2]}) {
        const QJsonObject box = ShownWindow(step, QStringLiteral("TaskDialog"));
        const std::string shown = QJsonDocument(box).toJson().toStdString();
        // If the box were missing this check would still pass, but the one on the width would not,
        // as 0 is less than 0 + 100. For a caption 300 wide the box must be at least 400 wide.
        EXPECT_EQ(Texts(box[QStringLiteral("cut")]), "[]") << shown;
        // Beside the caption a title bar shows the window's icon and buttons.
        EXPECT_GE(box[QStringLiteral("width")].toInt(), box[QStringLiteral("captionWidth")].toInt() + 100) << shown;
    }
    // The full caption confirms that the box measured was the one with the long title.
    EXPECT_EQ(ShownWindow(observed[1], QStringLiteral("TaskDialog"))[QStringLiteral("caption")].toString(),
              QStringLiteral("Markvane: Restore Source Viewer in Internet Explorer?"));
}

TEST_F(ZovEditorProcess, AssociationsListTheProgramUnderOpenWithAndRemovalTakesExactlyThatBack)
{
    const QString site = CopySite(root_);
    const std::filesystem::path list = root_ / "config" / "mimeapps.list";
    const std::filesystem::path entry = root_ / "data" / "applications" / "zoveditor.desktop";
    // Other programs already hold a default and an association for the same type. That gives the
    // test something to preserve when adding, and an exact text to return to after removal.
    const std::string others = "[Default Applications]\ntext/html=browser.desktop;\n\n"
                               "[Added Associations]\ntext/html=geany.desktop;\n";
    // The list is written before the program has run, so its folder has to be made here.
    std::filesystem::create_directories(list.parent_path());
    WriteText(list, others);
    // The command word asks first; the answer is Yes.
    Drive({QStringLiteral("-6")}, site, {QStringLiteral("sleep 2000"), QStringLiteral("quit")},
          QStringLiteral("caption~Add Associations => 6\n"));
    const std::string added = ReadText(list);
    EXPECT_NE(added.find("[Default Applications]\ntext/html=browser.desktop;\n\n"), std::string::npos) << added;
    // The program joins the existing line behind the entry already there, while text/css, which
    // had no line, gets one of its own.
    EXPECT_NE(added.find("text/html=geany.desktop;zoveditor.desktop;\n"), std::string::npos) << added;
    EXPECT_NE(added.find("text/css=zoveditor.desktop;\n"), std::string::npos) << added;
    // The search runs backwards from the heading, so it covers what stands before it, including
    // the defaults. If the heading were missing, the search would cover the whole text and find
    // the associations, and the check would fail too.
    EXPECT_EQ(added.rfind("zoveditor.desktop", added.find("[Added Associations]")), std::string::npos)
        << "never a default: " << added;
    const std::string desktopEntry = ReadText(entry);
    // The path is quoted so that a space in it does not split the command.
    const std::string program = "\"" + std::string(ZOVEDITOR_PATH) + "\"";
    // Each piece ends with its line break, so the Exec line must stop after the file placeholder
    // and carry no further arguments.
    for (const std::string& line : std::vector<std::string>{"Actions=Validate;Edit;\n", "[Desktop Action Validate]\n",
                                    "[Desktop Action Edit]\n", "Exec=" + program + " %f\n"})
        EXPECT_NE(desktopEntry.find(line), std::string::npos) << line << " in\n" << desktopEntry;

    // The two actions' command lines. The tab shows before the validation has
    // run, and the driver's steps go on during it: the summary marks its end.
    WriteText(root_ / "site" / "fragment.html", "<p>no title</p>\n");
    // The first option opens a page and the second opens and validates one, so the page with the
    // results is the last and stands in front.
    const std::vector<QJsonObject> acted =
        Drive({QStringLiteral("-o"), QStringLiteral("about.html"), QStringLiteral("-v"),
               QStringLiteral("fragment.html")},
              site,
              {QStringLiteral("wait-tab fragment.html"), QStringLiteral("wait-status warning"),
               QStringLiteral("record acted"), QStringLiteral("quit")});
    ASSERT_EQ(acted.size(), 1u);
    // The extra parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(acted[0][QStringLiteral("tabs")].toArray(),
              (QJsonArray{QStringLiteral("about.html"), QStringLiteral("fragment.html")}));
    EXPECT_FALSE(ResultRows(acted[0]).isEmpty());

    // Removal needs no steps in a window, so the program is started directly and its exit code is
    // read when it ends.
    const ProcessRun removal = Start(QString::fromUtf8(ZOVEDITOR_PATH), {QStringLiteral("-x")});
    // The whole file is compared, so the added text/css line and the addition to the text/html
    // line must both be gone, with the other programs' entries unchanged.
    EXPECT_EQ(ReadText(list), others);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(removal.exitCode, 6);
    // No box about files named "-o" or "-v".
    for (const QJsonObject& dialog : LoggedDialogs()) {
        // An option mistaken for a file name would appear in a box as the end of a path, so the
        // whole logged dialog is searched for it behind a slash.
        const QString logged = QString::fromUtf8(QJsonDocument(dialog).toJson(QJsonDocument::Compact));
        EXPECT_FALSE(logged.contains(QStringLiteral("/-o")) || logged.contains(QStringLiteral("/-v")))
            << logged.toStdString();
    }
}
