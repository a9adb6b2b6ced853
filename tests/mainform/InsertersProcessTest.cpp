// The inserters on the main window: the View items show and hide their
// toolbars, the close button hides one, the Options items open and reload a
// configuration, and an element item wraps the selection, in the window and
// end to end in the running editor.

#include "ZovEditorProcess.h"
#include "mainform/MainFormTestSupport.h"

#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/InserterToolbar.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// The tests only copy from this file and break the copies, so it can also serve to mend them.
const std::filesystem::path kInserterConfiguration =
    std::filesystem::path(ZOV_TEST_DATA) / "inserters" / "taginsertercfg.txt";

// The user data folder below a data home, with the HTML inserter's configuration in it; the configuration.
std::filesystem::path PlaceHtmlInserterConfiguration(const std::filesystem::path& dataHome)
{
    // Existing folders are accepted and an existing file is overwritten, so a test can call this
    // again to put a good configuration in place of a broken one. If the source can't be copied,
    // copy_file throws and the test fails at once.
    const std::filesystem::path folder = dataHome / "Nortavel" / "Markvane Zaru" / "11.0";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kInserterConfiguration, folder / "taginsertercfg.txt",
                               std::filesystem::copy_options::overwrite_existing);
    return folder / "taginsertercfg.txt";
}

// A configuration as a user breaks it while editing: a valid opening, then no markup.
constexpr char kBrokenConfiguration[] = "<zovtaginserterconfiguration>\n<tag name=\"broken\" <<<< not xml\n";
// One constant serves both the scripts that let the box show and the count of logged boxes, so the
// two can't drift apart.
const QString kLoadFailureCaption = QStringLiteral("Markvane: Failed to Load Inserter Configuration");

// The inserter failure boxes the program put up.
size_t InserterFailureBoxes(const std::vector<QJsonObject>& dialogs)
{
    // An entry without a caption reads as an empty string in Qt's JSON classes and is simply not
    // counted.
    return size_t(std::count_if(dialogs.begin(), dialogs.end(), [](const QJsonObject& dialog) {
        return dialog[QStringLiteral("caption")].toString() == kLoadFailureCaption;
    }));
}

// Five bits are set here, 0x4000, 0x2000, 0x1000, 2 and 1, one for each inserter. The settings
// word holds other bits too, so the tests mask it with this value before they compare.
constexpr uint32_t kFiveInserters = 0x7003;

class InserterWindow : public MainWindowTest {
protected:
    // The configuration is put in place before the window opens, so it is there when the inserters
    // look for it. The explicit update then gives them their default paths and shows or hides
    // their toolbars.
    TZOVQEForm& Started()
    {
        PlaceHtmlInserterConfiguration(root_ / "data");
        TZOVQEForm& window = Open();
        // The paths come with the settings, which the program reads before it makes the window.
        inserterclass::SetPathsAndUpdateAll(State().Inserters.get(),
                                            inserterclass::kDefaultPaths | inserterclass::kShowOrHideToolbars);
        return window;
    }
    // The toolbar is looked up on each call because a reload replaces it; a pointer kept across a
    // reload would go on naming the old one. The result is null while there is none.
    InserterToolbar* HtmlToolbar() { return window_->findChild<InserterToolbar*>(QStringLiteral("TagInserterMenuSPX")); }
    uint32_t Shown() const { return prg->Interface->TextInserterFlags; }
    // The search goes by the visible text, which must match exactly, and returns the first item
    // that has it. The null for an unknown caption is not checked by every caller, so a renamed
    // entry in the configuration would crash the test.
    QAction* Item(const QString& caption)
    {
        for (QAction* item : HtmlToolbar()->findChildren<QAction*>())
            if (item->text() == caption)
                return item;
        return nullptr;
    }
    // The menu's popup handler runs before the ticks are read, so the result is what a user would
    // see on opening the menu. The order is HTML, CSS, JavaScript, PHP, user, and the expected
    // lists depend on it.
    std::vector<bool> Ticks()
    {
        window_->ViewInsertersPopup();
        std::vector<bool> ticks;
        for (QAction* item : {window_->ViewTagInserter, window_->ViewCSSInserter, window_->ViewJavaScriptInserter,
                              window_->ViewPHPInserter, window_->ViewUserInserter})
            ticks.push_back(item->isChecked());
        return ticks;
    }
};

// The class adds nothing, but gives the tests that run the whole editor as a process their own
// suite name, apart from those that make the window themselves.
class InsertersProcess : public ZovEditorProcess {};

} // namespace

TEST_F(InserterWindow, TheViewItemsAndTheCloseButtonShowAndHideTheToolbars)
{
    TZOVQEForm& window = Started();
    // Load failures are held back until start-up is done, so without these idle calls the boxes
    // counted further down might not come.
    RunIdleCalls(2);
    ASSERT_GE(State().ConfigHandle, 0) << "start-up is done: a configuration that fails is reported";
    InserterToolbar* toolbar = HtmlToolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(window.toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, false, false}));

    window.ViewInsertersNoneClick();
    // 0xffd without the five inserter bits is 0xffc: only the lowest bit goes, and the bits that
    // belong to other settings stay.
    EXPECT_EQ(Shown(), 0xffdu & ~kFiveInserters) << "the other bits of the word stay";
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_EQ(Ticks(), (std::vector<bool>(5, false)));
    window.ViewInserterClick(interfaceclass::kTextInserterFlagsHtml);
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_EQ(HtmlToolbar(), toolbar) << "shown again, not built again";
    // The four other inserters are pointed at a file that does not exist, so showing them must
    // fail whatever the machine holds.
    for (uint32_t type : {interfaceclass::kTextInserterFlagsCss, interfaceclass::kTextInserterFlagsJavaScript,
                          interfaceclass::kTextInserterFlagsPhp, interfaceclass::kTextInserterFlagsUser})
        inserterclass::FindByType(State().Inserters.get(), int32_t(type), inserterclass::kFindInserter)
            ->configPath.setString((root_ / "absent.txt").u16string().c_str());
    // HTML is showing already and loads nothing again, so four boxes come and not five. The
    // inserters that failed also lose their bits, so the settings don't claim toolbars that are
    // not there.
    window.ViewInsertersAllClick();
    EXPECT_EQ(dialogs_.dialogs().size(), 4u) << "the four inserters without a configuration file say so";
    EXPECT_EQ(Shown() & kFiveInserters, interfaceclass::kTextInserterFlagsHtml);
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, false, false}));

    // The close button has to do the same as the View item: hide the toolbar, clear its bit and
    // keep the object for the next time.
    toolbar->findChild<QToolButton*>(QStringLiteral("InserterCloseButton"))->click();
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_FALSE(Shown() & interfaceclass::kTextInserterFlagsHtml);
    EXPECT_EQ(HtmlToolbar(), toolbar) << "closing only hides";
}

TEST_F(InserterWindow, ItemsWrapTheSelectionAndOpenOrReloadTheirConfiguration)
{
    TZOVQEForm& window = Started();
    RunIdleCalls(2);
    window.LMDEdit1->editDocument()->loadText(QStringLiteral("word"));
    // Qt gives the keyboard focus only within an active window, so the window is activated before
    // the editor view asks for it.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    window.LMDEdit1->setFocus();
    window.LMDEdit1->setSelection(0, 4);
    ASSERT_TRUE(Item(QStringLiteral("Strong element")));
    // The hint replaces the toolbar's title for now, which gives the check after the click
    // something to put back.
    HtmlToolbar()->ShowHint(QStringLiteral("Strong importance"));
    Item(QStringLiteral("Strong element"))->trigger();
    EXPECT_EQ(window.LMDEdit1->text(), QStringLiteral("<strong>word</strong>"));
    EXPECT_EQ(HtmlToolbar()->windowTitle(), QStringLiteral("HTML Inserter")) << "a click puts the caption back";
    fileinfoclass* page = window.GetCurrentFileInfo();
    ASSERT_TRUE(page);
    // This is the precondition for the later check: only with an unknown code page does inserting
    // the euro sign have to choose UTF-8.
    ASSERT_EQ(page->LoadedCodePage, -1) << "the new page's code page is not known yet";
    // The opening tag is 8 characters long, so the selection now covers offsets 8 to 12, and the
    // euro sign replaces the word without touching the tags around it.
    Item(QStringLiteral("Euro sign, then hide"))->trigger();
    // The enclosed word stayed selected, and a text without an end text replaces the selection.
    EXPECT_EQ(window.LMDEdit1->text(), QStringLiteral("<strong>\u20ac</strong>"));
    EXPECT_TRUE(HtmlToolbar()->isHidden());
    EXPECT_FALSE(Shown() & interfaceclass::kTextInserterFlagsHtml);
    EXPECT_EQ(page->LoadedCodePage, 65001) << "a document of unknown code page becomes UTF-8 first";
    // The item before hid the toolbar. It is shown again so that the check for a visible toolbar
    // after the reload starts from the usual state.
    window.ViewInserterClick(interfaceclass::kTextInserterFlagsHtml);

    // A QPointer turns null when its object is destroyed, so it can tell a toolbar that still
    // waits for deletion from one that is gone.
    QPointer<InserterToolbar> before = HtmlToolbar();
    Item(QStringLiteral("Reload configuration"))->trigger();
    ASSERT_TRUE(HtmlToolbar());
    EXPECT_NE(HtmlToolbar(), before) << "a reload builds the toolbar anew";
    EXPECT_FALSE(HtmlToolbar()->isHidden());
    ASSERT_TRUE(before) << "the old one, whose menu may still run, goes once the event loop has control";
    EXPECT_TRUE(before->isHidden());
    // An ordinary pass over the events may leave deferred deletions waiting, so they are delivered
    // here by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(before);

    Item(QStringLiteral("Edit configuration"))->trigger();
    fileinfoclass* document = window.GetCurrentFileInfo();
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->Path.toQString().endsWith(QStringLiteral("/taginsertercfg.txt")))
        << document->Path.toQString().toStdString();
}

TEST_F(InsertersProcess, AnElementOfTheHtmlInserterWrapsTheSelection)
{
    PlaceHtmlInserterConfiguration(root_ / "data");
    const std::filesystem::path site = root_ / "site";
    std::filesystem::create_directories(site);
    // The line break matters: Shift+End selects up to it and not beyond, so the closing tag is
    // expected before it.
    WriteText(site / "page.html", "word\n");
    const std::filesystem::path picture = root_ / "inserter-menu.png";
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("page.html")}, QString::fromStdString(site.string()),
              {QStringLiteral("wait-tab page.html"), QStringLiteral("key Ctrl+Home"), QStringLiteral("key Shift+End"),
               QStringLiteral("grab-menu TagInserterMenuSPX %1 Text").arg(QString::fromStdString(picture.string())),
               QStringLiteral("click-item Strong element"), QStringLiteral("record wrapped"), QStringLiteral("quit")});
    // Each "record" step of the script yields one entry, so a script with one such step must give
    // exactly one.
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(RecordedEditorText(observed[0]),
              QStringLiteral("<strong>word</strong>\n"));
    EXPECT_EQ(observed[0][QStringLiteral("toolbars")][QStringLiteral("TagInserterMenuSPX")].toString(),
              QStringLiteral("top"));
    // file_size throws for a missing file. With the test for existence a missing picture counts as
    // 0 bytes and fails as an ordinary check.
    EXPECT_GT(std::filesystem::exists(picture) ? std::filesystem::file_size(picture) : 0, 0u)
        << "the Text menu opened in the running program";
}

// The user breaks the configuration and reloads it from the inserter's own
// menu, whose event loop runs on under the box: the box says so once, and
// the program goes on taking keys and clicks with the menus it had. Mended,
// the file reloads from the same menu into new menus.
TEST_F(InsertersProcess, AFailedReloadFromTheInsertersOwnMenuKeepsItsMenusAndAMendedOneBuildsThemAnew)
{
    // The good configuration is in place at the start, so the program has working menus to fall
    // back on. The broken text waits in a separate file until the script copies it over.
    const std::filesystem::path configuration = PlaceHtmlInserterConfiguration(root_ / "data");
    const std::filesystem::path broken = root_ / "broken.txt";
    WriteText(broken, kBrokenConfiguration);
    const QString site = SiteWith(root_, "page.html", "word\n");
    // The script copies the broken file over the good one, reloads, and waits for the box before
    // it presses Return. It then types and uses a menu to show that both still work. After the
    // good file is copied back, a second reload must give menus that work as well.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, site,
        {QStringLiteral("wait-tab page.html"),
         // Broken once the program runs, as the user's edit breaks it.
         QStringLiteral("run cp '%1' '%2'")
             .arg(QString::fromStdString(broken.string()), QString::fromStdString(configuration.string())),
         QStringLiteral("open-menu TagInserterMenuSPX Setup"), QStringLiteral("menu-item Reload configuration"),
         QStringLiteral("wait-focus-in TaskDialog"), QStringLiteral("key-here Return"), QStringLiteral("type !"),
         QStringLiteral("open-menu TagInserterMenuSPX Text"), QStringLiteral("menu-item Line break"),
         QStringLiteral("record failed"),
         QStringLiteral("run cp '%1' '%2'")
             .arg(QString::fromStdString(kInserterConfiguration.string()),
                  QString::fromStdString(configuration.string())),
         QStringLiteral("open-menu TagInserterMenuSPX Setup"), QStringLiteral("menu-item Reload configuration"),
         QStringLiteral("open-menu TagInserterMenuSPX Text"), QStringLiteral("menu-item Strong element"),
         QStringLiteral("record mended"), QStringLiteral("quit")},
        QStringLiteral("caption~%1 => show\n").arg(kLoadFailureCaption));
    ASSERT_EQ(observed.size(), 2u);
    // The caret starts before "word". Typing gives "!word" and the line break item makes it
    // "!<br>word".
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("!<br>word\n"))
        << "the keys and the menus of the inserter it had still work";
    // Nothing is selected at this point, so the element is inserted empty at the caret, between
    // the line break tag and the word.
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("!<br><strong></strong>word\n"));
    // The count covers both reloads: the broken one adds its single box and the mended one adds
    // none.
    EXPECT_EQ(InserterFailureBoxes(LoggedDialogs()), 1u) << "one load, one box";
}

// A file that fails to load hides its inserter for the run; once mended, the
// inserter is back at the next start: the user never hid it.
TEST_F(InsertersProcess, AnInserterWhoseFileFailedComesBackWithItsFileAtTheNextStart)
{
    const std::filesystem::path configuration = PlaceHtmlInserterConfiguration(root_ / "data");
    // The good copy is overwritten before the program first runs, so here start-up itself meets
    // the broken file.
    WriteText(configuration, kBrokenConfiguration);
    const QString site = SiteWith(root_, "page.html", "word\n");
    // The box comes once start-up is far enough to show boxes.
    const std::vector<QJsonObject> broken =
        Drive({QStringLiteral("page.html")}, site,
              {QStringLiteral("wait-tab page.html"), QStringLiteral("wait-window TaskDialog"),
               QStringLiteral("click-button TaskDialog OK"), QStringLiteral("record failed"), QStringLiteral("quit")},
              QStringLiteral("caption~%1 => show\n").arg(kLoadFailureCaption));
    ASSERT_EQ(broken.size(), 1u);
    // The list of toolbars has no entry at all for the inserter, which is more than an entry that
    // says hidden.
    EXPECT_FALSE(broken[0][QStringLiteral("toolbars")].toObject().contains(QStringLiteral("TagInserterMenuSPX")));
    EXPECT_EQ(InserterFailureBoxes(LoggedDialogs()), 1u);

    // The second run uses the same root_ as the first. If the first had stored the failure as the
    // user's wish to hide the inserter, the toolbar would be missing below.
    PlaceHtmlInserterConfiguration(root_ / "data");
    const std::vector<QJsonObject> mended =
        Drive({QStringLiteral("page.html")}, site,
              {QStringLiteral("wait-tab page.html"), QStringLiteral("record mended"), QStringLiteral("quit")});
    ASSERT_EQ(mended.size(), 1u);
    EXPECT_EQ(mended[0][QStringLiteral("toolbars")][QStringLiteral("TagInserterMenuSPX")].toString(),
              QStringLiteral("top"));
    // The log covers both runs, so a count that is still 1 shows that the second start put up no
    // box.
    EXPECT_EQ(InserterFailureBoxes(LoggedDialogs()), 1u);
}
