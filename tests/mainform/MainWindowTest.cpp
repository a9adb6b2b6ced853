// The main window as the program builds it, with the engine library of the
// build's program folder.

#include "mainform/MainFormTestSupport.h"

#include "editor/SettingsRegistry.h"
#include "editor/interfaceclass.h"
#include "editor/tabinfoclass.h"
#include "mainform/MainFormComponents.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/KeyboardQuiet.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QToolBar>

#include <span>
#include <string>

namespace {

// A named component of the window: its field, which holds an object of that name.
template <class Object>
struct Component {
    const char* name;
    Object* TZOVQEForm::*field;
};

// One token gives both the object name (`#name`) and the member pointer, so the two can't drift
// apart. The trailing comma lets a component list expand straight into an array initializer.
#define ZOV_COMPONENT(name) {#name, &TZOVQEForm::name},
constexpr Component<QMenu> kMenus[] = {ZOV_MENUS(ZOV_COMPONENT)};
constexpr Component<QAction> kItems[] = {ZOV_ITEMS(ZOV_COMPONENT)};
constexpr Component<QToolBar> kToolbars[] = {ZOV_TOOLBARS(ZOV_COMPONENT)};
constexpr Component<QWidget> kRemovedComponents[] = {ZOV_REMOVED_COMPONENTS(ZOV_COMPONENT)};
#undef ZOV_COMPONENT

// Compares each field's object name with the name it was listed under. A null field counts as an
// empty name, so a component that was never made fails with its own name in the message instead of
// crashing the test. Callers must spell out the template argument, because a plain array does not
// deduce to a span of `Component<Object>`.
template <class Object>
void ExpectNamed(const TZOVQEForm& window, std::span<const Component<Object>> components)
{
    for (const Component<Object>& component : components) {
        const Object* object = window.*component.field;
        EXPECT_EQ(object ? object->objectName() : QString(), QString::fromLatin1(component.name)) << component.name;
    }
}

// Texts of the status items in their stored order. Items that are not labels are skipped, so a
// position in the result need not be the position in `StatusBarItems`; a label without text still
// gives an empty entry.
QStringList StatusItemTexts(const TZOVQEForm& window)
{
    QStringList texts;
    for (QWidget* item : window.StatusBarItems)
        if (auto* label = qobject_cast<QLabel*>(item))
            texts << label->text();
    return texts;
}

} // namespace

TEST_F(MainWindowTest, AfterStartUpTheWindowShowsTheProductCaptionOneResultsPageAndNoAbsentPanels)
{
    TZOVQEForm& window = Open();
    // The first idle call runs the deferred start-up; the status texts and hints checked below
    // depend on it.
    RunIdleCalls(1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dialogs_.dialogs().empty());
    const char16_t* caption = window.BuildCaption(nullptr, nullptr);
    ASSERT_NE(caption, nullptr);
    // The strips hold their placeholder, an untitled document.
    EXPECT_EQ(QString::fromUtf16(caption), QStringLiteral("Markvane Zaru v11.02 - [Untitled]"));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf16(caption));

    // Every named component exists under its name; the absent ones were never made.
    ExpectNamed<QMenu>(window, kMenus);
    ExpectNamed<QAction>(window, kItems);
    ExpectNamed<QToolBar>(window, kToolbars);
    for (const Component<QWidget>& absent : kRemovedComponents) {
        EXPECT_EQ(window.*absent.field, nullptr) << absent.name;
        // The search goes through the whole object tree, so it also catches a component that was
        // made under this name but never stored in its field.
        EXPECT_EQ(window.findChild<QObject*>(QString::fromLatin1(absent.name)), nullptr) << absent.name;
    }
    EXPECT_EQ(window.LMDStructureEdit, nullptr);
    EXPECT_EQ(window.LMDStructureEdit2, nullptr);
    // With a single page the tab bar has nothing to choose from and stays hidden, as the last
    // check of this group expects.
    ASSERT_EQ(window.ResultsPageControl->count(), 1);
    EXPECT_EQ(window.ResultsPageControl->widget(0), window.MessagesSheet);
    EXPECT_FALSE(window.ResultsPageControl->tabBar()->isVisible());

    // The two views, each bound to its tab strip and the one document list.
    EXPECT_EQ(window.CurrentEditView, window.LMDEdit1);
    EXPECT_EQ(ViewTabControl(window.LMDEdit1), window.LMDTabControl1);
    EXPECT_EQ(ViewTabControl(window.LMDEdit2), window.LMDTabControl2);
    EXPECT_EQ(window.Documents().CurrentStrip(), window.LMDTabControl1);
    ASSERT_EQ(State().TabBindings->getCount(), 2u);
    // Both strips must point at the very same list object, not at lists with equal content.
    for (QTabBar* tabs : {window.LMDTabControl1, window.LMDTabControl2}) {
        const tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->DocumentList, State().Documents.get());
    }

    // The start-up's texts have left the status bar with the start-up.
    EXPECT_EQ(StatusItemTexts(window),
              (QStringList{QStringLiteral("1: 1"), QStringLiteral("INS"), QStringLiteral("UNCHANGED"), QString()}));
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 2000);
    EXPECT_EQ(window.FiveMinuteTimer->interval(), 300000);

    // Only for looking at the window by eye: with the variable set, its value is the file the
    // picture goes to. The outcome of the save is not checked.
    if (const QByteArray file = qgetenv("ZOV_MAIN_WINDOW_SCREENSHOT"); !file.isEmpty())
        window.grab().save(QString::fromLocal8Bit(file));
}

TEST_F(MainWindowTest, CommandsThatAreNotBuiltStayDisabledAndKeepTheirShortCutsAndHints)
{
    TZOVQEForm& window = Open();
    // More than the start-up call alone, so that the refresh has had its chance to enable the
    // items wrongly.
    RunIdleCalls(3);
    EXPECT_FALSE(window.FilePrint->isEnabled());
    EXPECT_FALSE(window.EditPaste->isEnabled());   // the idle refresh does not enable what is not wired
    EXPECT_EQ(window.FileSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(window.TagsEntitiesAmpersand->shortcut(), QKeySequence(QStringLiteral("Shift+Alt+7")));
    // The deferred start-up's hints, and the buttons that take their menu item's hint.
    EXPECT_EQ(window.TagsBold->statusTip(), QStringLiteral("Render as bold text style."));
    EXPECT_EQ(window.FileSaveBtn->statusTip(), window.FileSave->statusTip());
    EXPECT_FALSE(window.FileSave->statusTip().isEmpty());
    // Items hidden in the layout never show.
    EXPECT_FALSE(window.ViewGutter->isVisible());
    EXPECT_FALSE(window.ViewToolbarsLargeIcons->isVisible());

    // Bookmark 0 and 9: the toggle and go-to items with their short cuts and tags.
    const QList<QAction*> toggles = window.EditorPopupToggleBookmark->actions();
    const QList<QAction*> gotos = window.EditorPopupGotoBookmark->actions();
    // The sizes are asserted because the checks below index the lists directly, up to entry 9.
    ASSERT_EQ(toggles.size(), 10);
    ASSERT_EQ(gotos.size(), 10);
    EXPECT_EQ(toggles[0]->text(), QStringLiteral("Bookmark &0"));
    EXPECT_EQ(toggles[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0));
    EXPECT_EQ(gotos[0]->text(), QStringLiteral("Bookmark &0"));
    EXPECT_EQ(gotos[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    // The action's data carries the bookmark number, which here equals its position in the menu.
    EXPECT_EQ(gotos[9]->data().toInt(), 9);

    // Wiring an item lets the idle refresh enable it when the view in use has text.
    CommandTable::MarkWired(window.EditSelectAll);
    // A document of the test's own, not one from the document list; it only has to give the view
    // some text.
    EditDocument text;
    text.loadText(u"<p>");
    window.LMDEdit1->setEditDocument(&text);
    RunIdleCalls(1);
    EXPECT_TRUE(window.EditSelectAll->isEnabled());
    // The window lives until TearDown while `text` ends with this function, so the view must let
    // go of it first.
    window.LMDEdit1->setEditDocument(nullptr);
}

TEST_F(MainWindowTest, TheDeferredStartUpRunsOnceAndTheIdleCountStopsAtFifty)
{
    TZOVQEForm& window = Open();
    int finished = 0;
    // Connecting after `Open` still catches the signal, because the start-up waits for the first
    // idle call.
    QObject::connect(&window, &TZOVQEForm::startupFinished, [&] { ++finished; });
    EXPECT_FALSE(State().StartupFinished);
    EXPECT_FALSE(window.FiveMinuteTimer->isActive());
    RunIdleCalls(1);
    EXPECT_TRUE(State().StartupFinished);
    EXPECT_TRUE(window.FiveMinuteTimer->isActive());
    EXPECT_EQ(State().ConfigHandle, -1);   // the configuration comes with the second call
    // With the call above this makes 60, ten more than the count goes up to, so a step that came
    // back after the limit would show.
    RunIdleCalls(59);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(window.IdleCount(), 50u);
    EXPECT_GE(State().ConfigHandle, 0);
    EXPECT_NE(window.SystemImageList, nullptr);
    int configurations = 0;
    // `rfind` with position 0 matches only at the start of the line, and each match adds one.
    // Sixty idle calls may ask the engine for a configuration handle just once.
    for (const std::string& line : TraceLines())
        configurations += line.rfind("ZOVGetNewHandle(1)", 0) == 0;
    EXPECT_EQ(configurations, 1);
    EXPECT_NE(State().DynamicHelpItem, nullptr);
}

TEST(IdleSchedule, EachDeferredStepHasItsCountAndComesOnce)
{
    IdleSchedule schedule;
    std::vector<std::pair<uint32_t, IdleStep>> steps;
    // Runs well past the last step: calls 51 to 80 leave the count at 50, and the step that
    // belongs to 50 must still not be handed out again.
    for (int call = 0; call < 80; ++call)
        if (const IdleStep step = schedule.Advance(); step != IdleStep::None)
            steps.emplace_back(schedule.Count(), step);
    EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, IdleStep>>{{2, IdleStep::LoadConfiguration},
                                                                 {3, IdleStep::LoadSystemImageList},
                                                                 {10, IdleStep::QuickUpdateCheck},
                                                                 {50, IdleStep::UpdateCheckPrompt}}));
    EXPECT_EQ(schedule.Count(), 50u);
}

TEST_F(MainWindowTest, AnIdleProgramMakesFewerThanTenIdleCallsASecondAndInputBringsOne)
{
    TZOVQEForm& window = Open();
    window.LMDEdit1->setFocus();
    QTest::qWait(300);   // start-up's own events
    // No idle call is made by hand here; the waits run the event loop, and the difference of the
    // two readings is what the window did by itself. Fewer than 20 calls in 2000 ms is fewer than
    // ten a second.
    const uint64_t before = window.IdleCalls();
    QTest::qWait(2000);
    const uint64_t calls = window.IdleCalls() - before;
    RecordProperty("idle_calls_in_two_idle_seconds", std::to_string(calls));
    EXPECT_LT(calls, 20u);
    // Input is something happening: it brings an idle call.
    const uint64_t beforeKey = window.IdleCalls();
    QTest::keyClick(window.LMDEdit1, Qt::Key_Right);
    // The wait ends at the first new idle call; the ten seconds only give a slow machine room.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.IdleCalls() > beforeKey; }, 10000));
}

TEST_F(MainWindowTest, ToolbarAndDockLayoutComeBackInTheNextRun)
{
    TZOVQEForm& window = Open();
    window.addToolBar(Qt::LeftToolBarArea, window.MainToolbarSPX);
    // A toolbar is hidden through its option, which the settings keep.
    window.ViewToolbarsFile->trigger();
    window.EditorAndResultsPanel->addDockWidget(Qt::TopDockWidgetArea, window.MessagePanelSPX);
    // Both saves must come before the reopening, which destroys the window and the root object
    // that hold the layout and options.
    window.SaveToolbarLayout(TZOVQEForm::kLayoutDocksStayUnlocked);
    SaveSettingsToRegistry();

    // From here on `window` refers to a destroyed object; only `next` may be used.
    TZOVQEForm& next = ReopenWithSavedSettings();
    EXPECT_EQ(next.toolBarArea(next.MainToolbarSPX), Qt::LeftToolBarArea);
    // `isHidden` tells whether the toolbar itself was hidden, whereas `isVisible` would also be
    // false just because the main window is not shown.
    EXPECT_TRUE(next.FileToolbarSPX->isHidden());
    EXPECT_EQ(next.EditorAndResultsPanel->dockWidgetArea(next.MessagePanelSPX), Qt::TopDockWidgetArea);
    // This toolbar was not moved, so it shows that restoring leaves the others in place.
    EXPECT_EQ(next.toolBarArea(next.EditorMainMenuSPX), Qt::TopToolBarArea);
}

TEST_F(MainWindowTest, ToolbarLayoutGoesToTheRegistryAlsoInPortableMode)
{
    const std::filesystem::path portable = root_ / "portable";
    std::filesystem::create_directories(portable);
    // An empty options file in the program folder, which is then passed to `Open`, sets up the
    // portable case.
    WriteText(portable / "zovoptions.ini", "");
    TZOVQEForm& window = Open(portable);
    window.SaveToolbarLayout(TZOVQEForm::kLayoutDocksStayUnlocked);
    // The files are read only after the window and root object are gone, so anything written on
    // closing is covered too.
    Close();
    EXPECT_EQ(ReadText(portable / "zovoptions.ini").find("ToolbarLayoutQt"), std::string::npos);
    EXPECT_NE(ReadText(UserHive()).find("\"ToolbarLayoutQt\""), std::string::npos);
}

TEST_F(MainWindowTest, StoredSearchOptionsApplyOnlyWhenAllFourAreThere)
{
    struct Case {
        const char16_t* stored;
        TLMDEditSearchDlgOptions expected;
    };
    // In both strings the second number equals how many values follow it. The first has three, so
    // the defaults stay. The second has four, and its last value 260 is 256 + 4, which leaves 4 in
    // one byte.
    const Case cases[] = {
        {u"1,3,1,2,3,", {}},
        {u"1,4,1,0,1,260,", {1, 0, 1, 4}},   // each value cut to one byte
    };
    for (const Case& c : cases) {
        Close();
        // Built by hand instead of through `Open`, because the stored string has to be in place
        // after the root object exists and before the window is constructed.
        root_object_ = std::make_unique<prgclass>(QString::fromUtf8(ZOV_PROGRAM_DIR));
        prg = root_object_.get();
        prg->Interface->EditorSearchDlgOptions = StrStoreExW(c.stored);
        window_ = std::make_unique<TZOVQEForm>();
        const TLMDEditSearchDlgOptions& options = window_->SearchSettings;
        EXPECT_EQ(options.Direction, c.expected.Direction);
        EXPECT_EQ(options.Start, c.expected.Start);
        EXPECT_EQ(options.ReplaceAllBounds, c.expected.ReplaceAllBounds);
        EXPECT_EQ(options.SearchOptions, c.expected.SearchOptions);
    }
}

TEST_F(MainWindowTest, TheGettingStartedPromptWaitsForTheFocusAndAsksOnce)
{
    TZOVQEForm& window = Open();
    QTimer timer;
    // Starts at three minutes, so the 20000 ms expected below can only come from the handler,
    // which shortens the wait and leaves the timer running.
    timer.setInterval(180000);
    timer.start();
    window.GettingStartedPromptTimer(&timer);   // the focus is elsewhere
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 20000);
    EXPECT_TRUE(dialogs_.dialogs().empty());

    window.activateWindow();
    window.LMDEdit1->setFocus();
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == window.LMDEdit1; }, 2000);
    // Without the focus the rest cannot be tried, so the test is skipped, not failed; the checks
    // above have already counted.
    if (QApplication::focusWidget() != window.LMDEdit1)
        GTEST_SKIP() << "this platform gives no window the focus";
    // A key typed just now: the question waits for the rest of the pause.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    // `sendEvent` delivers the key before it returns, so the pause has only just begun when the
    // handler runs next.
    QApplication::sendEvent(window.LMDEdit1, &key);
    window.GettingStartedPromptTimer(&timer);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(dialogs_.dialogs().empty());
    // Waits out what is left of the pause, plus 50 ms so that the handler does not run right on
    // its edge.
    QTest::qWait(KeyboardQuiet::MsUntilQuiet() + 50);
    window.GettingStartedPromptTimer(&timer);
    // Once the question has been asked the timer is stopped, which is what keeps it from coming a
    // second time.
    EXPECT_FALSE(timer.isActive());
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Markvane: View Getting Started Page?"));
}
