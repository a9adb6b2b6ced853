// Drives a running zoveditor from inside, the way a user at the keyboard
// would, for end-to-end tests of the real program. Qt loads it as a generic
// input plugin when QT_QPA_GENERIC_PLUGINS names "zovdriver"; it then reads
// its steps from the file ZOV_DRIVER_STEPS and appends one JSON line per
// recorded observation to ZOV_DRIVER_REPORT. The program itself knows nothing
// of it: the driver finds the window's parts by their object names.
//
// Steps, one per line:
//   wait-status <text>   until the status bar's text contains <text>
//   wait-tab <text>      until a document tab's text contains <text>
//   wait-caption <text>  until the window's caption contains <text>
//   wait-restored        until the window is no longer minimised
//   wait-location <text> until the status bar's caret position reads <text> (it follows the next paint)
//   sleep <ms>           lets the program run on its own for a while
//   key <sequence>       a key press (QKeySequence syntax, e.g. F6, Ctrl+F6)
//   key-here <sequence>  the same, to whatever takes the keys (an open menu, else the focused control), without
//                        clicking into the main window first
//   click-menu <caption> clicks that title of the menu bar ('&' marks ignored), which opens its menu
//   type <text>          types the text into the focused editor view, key by key
//   trigger <name>       clicks the command of that object name once it is enabled
//   click-item <text>    clicks the first enabled command whose caption contains <text>
//   run <command>        runs a shell command to its end, as another program would
//   activate             another window takes the focus and gives it back
//   close-window         closes the main window as its close box does
//   drop <path> <path>   drags the files (paths without spaces) from another program onto the main window
//   minimise             minimises the main window
//   record <label>       caption, status texts, tabs, caret, the first line the editor shows ("firstLine"),
//                        where the caret's line stands on screen ("caretLineView": top row, rows, screenRows),
//                        text, the focused control, marked lines, every list view (rows, and whether it can
//                        be seen), the visible top-level windows (object name, caption and whether they stay
//                        on top), which toolbars and panels can be seen, and whether the window is full-screen
//                        or maximised
//   wait-window <name>   until a top-level window of that object name ("modal": the modal dialog on top) is shown
//   wait-focus-in <name> until the focused control is in the top-level window of that object name
//   click-button <name> <text>  clicks the button (or check box) captioned <text> in the shown
//                        top-level window of that object name ('&' marks ignored)
//   grab-window <name> <file>   saves a picture of the shown top-level window of that object name
//   grab <file>          saves a picture of the window as the file (PNG)
//   grab-line <file>     saves a picture of the text part of the caret's line in the current editor view,
//                        without the caret
//   grab-later <ms> <file>  the same <ms> after this step, once the program next lets its events in
//   type-later <ms> <text>  types the text into the current editor view <ms> after the next step
//                        (not itself one of these two) begins, from another thread as the window
//                        system would, whatever the program is busy with then;
//                        reported as "typed-later" once the keys are queued
//   key-later <ms> <sequence>  the same with one key (Escape, say)
//   setenv <name> <value>  sets a variable of the program's environment (the engine's worker inherits it)
//   set-clipboard <text>  puts the text on the clipboard as another program would ("\r", "\n" for breaks);
//                        record reports the clipboard's text as "clipboard"
//   grab-dialog <file>   the same of the dialog on top (waits until one is shown)
//   quit                 asks the program to end as the system would (SIGTERM)
//   place <x> <y> <w> <h>  moves and sizes the window as the user would
//   toolbar-area <name> <top|bottom|left|right>  docks the toolbar of that object name there
//   grab-menu <toolbar> <file> <caption>  saves a picture of the window with the drop-down menu of
//                        that caption ('&' marks ignored) of the toolbar of that object name open
//   signal-on-tab <text> (set up at start) asks the program to end (SIGTERM) from inside
//                        the work that selects the first tab whose text contains <text>,
//                        as a signal arriving during long work would; reported as "signalled"
//   marks <indicator> <label>  the words of the current editor view that carry that Scintilla
//                        indicator, in text order, reported as "words" under the label
//   drop-on <name> <path> <path>  drags the files (paths without spaces) onto the shown top-level window of
//                        that object name; reported as "dropped" with the main window's captions (those
//                        beginning with '[') and the status texts beside them while the drop ran
//   pick <name> <text>   selects the tree node of that text in the shown top-level window of that object name
//   fill <name> <field> <text>  replaces the text of the edit field of that object name in that window
//   texts <name> <label>  the texts of the shown labels, buttons and check boxes of the shown top-level
//                        window of that object name, reported as "texts" under the label
//   choose-font <size> <family>  picks that family and size in the lists of the font dialog on top, as a
//                        user clicks them, and closes it with OK
//   font-dialog <label>  the font the font dialog on top shows, reported as "font", "size" and "italic"
//   choose-color <#rrggbb>  picks that colour in the colour dialog on top and closes it with OK
//   items <label> <name>...  for each name: a menu is opened as the user opens it and its items
//                        reported (caption, checked) before it closes; a command reports its own
//   wait-item <text>     until a command's caption contains <text>
//   open-menu <toolbar> <caption>  clicks the drop-down button of that caption ('&' marks ignored) of the
//                        toolbar of that object name as the user does, through the window system; the
//                        menu stays open, and the next steps run inside it
//   menu-item <text>     clicks the first enabled item whose caption contains <text> in the open drop-down
//                        menu, through the window system
//   wait-command <name>  until the command of that object name exists (the end of start-up makes some)
//   hover-item <menu> <item>  opens the menu of that object name by a click on its title in the menu bar,
//                        moves the mouse onto the item of that object name, reports the status text then
//                        as "hovered" and closes the menu by a click beside it, on the status bar

// The other files of the driver: DriverLookups finds the program's parts,
// DriverRecords writes what it reports, DriverInput gives keys, text and drops,
// DriverMenus takes the menu steps.

#include "DriverInput.h"
#include "DriverLookups.h"
#include "DriverMenus.h"
#include "DriverRecords.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QFile>
#include <QFontDialog>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

namespace {

using namespace driver;

constexpr int kPollMs = 20;
constexpr int kStepTimeoutMs = 120000;

class EditorDriver : public QObject {
public:
    EditorDriver()
    {
        QFile file(qEnvironmentVariable("ZOV_DRIVER_STEPS"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    steps_.append(QString::fromUtf8(line.trimmed()));
        connect(&timer_, &QTimer::timeout, this, &EditorDriver::Poll);
        timer_.start(kPollMs);
        // The work that selects the tab runs before the first poll: watched from the start.
        for (const QString& step : steps_)
            if (step.section(QLatin1Char(' '), 0, 0) == QLatin1String("signal-on-tab"))
                signalTab_ = step.section(QLatin1Char(' '), 1);
        if (!signalTab_.isEmpty())
            qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent*) override
    {
        auto* tabs = qobject_cast<QTabBar*>(watched);
        if (!tabs || tabs->objectName() != QLatin1String(kDocumentTabsName))
            return false;
        qApp->removeEventFilter(this);
        connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
            if (signalled_ || !tabs->tabText(index).contains(signalTab_))
                return;
            signalled_ = true;
            Report(QJsonObject{{"label", "signalled"},
                               {"tab", tabs->tabText(index)},
                               {"at", QDateTime::currentMSecsSinceEpoch()}});
            std::raise(SIGTERM);
        });
        return false;
    }

private:
    void Poll()
    {
        QMainWindow* window = MainWindow();
        if (!window || !window->isVisible())
            return;
        // A step still running (validating, say, with events processed meanwhile) is
        // waited for, unless it waits itself on a dialog that the next steps answer:
        // one it opened, not one it was performed in, whose next button the step's
        // own event processing would otherwise press before the step is done.
        if (performing_ && !OpenedByTheStep(QApplication::activeModalWidget()))
            return;
        waited_ += kPollMs;
        while (next_ < steps_.size()) {
            const QString step = steps_[next_];
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString argument = step.section(QLatin1Char(' '), 1);
            if (!Ready(window, verb, argument)) {
                if (waited_ < kStepTimeoutMs)
                    return;
                Report(QJsonObject{{"label", "timeout"}, {"step", step}, {"status", StatusText(window)},
                                   {"keys", KeysText()}});
                Quit();
                return;
            }
            // A step may open a modal dialog whose event loop polls again: that poll goes on with the next step.
            ++next_;
            waited_ = 0;
            if (verb == QLatin1String("record")) {
                Report(Observe(window, argument));
                continue;
            }
            // At once: a window of the start-up may be gone by the next turn of the loop.
            if (verb == QLatin1String("grab-window")) {
                Perform(window, verb, argument);
                continue;
            }
            if (verb == QLatin1String("sleep") || verb.startsWith(u"wait-") || verb == QLatin1String("signal-on-tab"))
                continue;
            // Run from the event loop, not from this timer: a step that opens a modal
            // dialog must leave the timer free to go on with the steps inside it.
            QMetaObject::invokeMethod(
                this, [this, window, verb, argument] { Perform(window, verb, argument); }, Qt::QueuedConnection);
            return;   // let the program settle before the next step
        }
    }

    static std::vector<QPointer<QWidget>> ShownModalWindows()
    {
        std::vector<QPointer<QWidget>> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isModal())
                shown.emplace_back(window);
        return shown;
    }

    bool OpenedByTheStep(const QWidget* modal) const
    {
        return modal && std::none_of(performedIn_.begin(), performedIn_.end(),
                                     [modal](const QPointer<QWidget>& shown) { return shown == modal; });
    }

    void Perform(QMainWindow* window, const QString& verb, const QString& argument)
    {
        const QScopedValueRollback<bool> performing(performing_, true);
        const QScopedValueRollback<std::vector<QPointer<QWidget>>> performedIn(performedIn_, ShownModalWindows());
        if (verb != QLatin1String("type-later") && verb != QLatin1String("key-later"))
            ++begun_;
        if (verb == QLatin1String("key"))
            PressKey(window, argument);
        else if (verb == QLatin1String("key-here"))
            PressKeyHere(window, argument);
        else if (verb == QLatin1String("type"))
            TypeText(window, argument);
        else if (verb == QLatin1String("trigger") || verb == QLatin1String("click-item")) {
            // Found again: the command may have gone since the step was found ready.
            if (QAction* command = verb == QLatin1String("trigger") ? Command(window, argument)
                                                                   : CommandCaptioned(window, argument))
                command->trigger();
        }
        else if (verb == QLatin1String("run"))
            QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), argument});
        else if (verb == QLatin1String("activate"))
            Reactivate(window);
        else if (verb == QLatin1String("close-window"))
            window->close();
        else if (verb == QLatin1String("minimise"))
            window->showMinimized();
        else if (verb == QLatin1String("drop"))
            DropFiles(window, argument.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        else if (verb == QLatin1String("grab"))
            window->grab().save(argument, "PNG");
        else if (verb == QLatin1String("grab-line"))
            GrabCaretLine(window, argument);
        else if (verb == QLatin1String("grab-later")) {
            const QString file = argument.section(QLatin1Char(' '), 1);
            QTimer::singleShot(argument.section(QLatin1Char(' '), 0, 0).toInt(), window,
                               [window, file] { window->grab().save(file, "PNG"); });
        }
        else if (verb == QLatin1String("type-later") || verb == QLatin1String("key-later"))
            QueueKeysLater(window, verb == QLatin1String("key-later"), argument, begun_, later_);
        else if (verb == QLatin1String("set-clipboard"))
            QGuiApplication::clipboard()->setText(QString(argument)
                                                      .replace(QLatin1String("\\r"), QLatin1String("\r"))
                                                      .replace(QLatin1String("\\n"), QLatin1String("\n")));
        else if (verb == QLatin1String("setenv"))
            qputenv(argument.section(QLatin1Char(' '), 0, 0).toLocal8Bit(),
                    argument.section(QLatin1Char(' '), 1).toLocal8Bit());
        else if (verb == QLatin1String("grab-screen")) {
            // Every window of the program as the screen shows them, dialogs over the main window.
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(argument, "PNG");
        }
        else if (verb == QLatin1String("grab-dialog")) {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->grab().save(argument, "PNG");
        }
        else if (verb == QLatin1String("click-button")) {
            if (QAbstractButton* button = ButtonIn(argument))
                button->click();
        }
        else if (verb == QLatin1String("grab-window")) {
            if (QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0)))
                shown->grab().save(argument.section(QLatin1Char(' '), 1), "PNG");
        }
        else if (verb == QLatin1String("quit"))
            Quit();
        else if (verb == QLatin1String("focus")) {
            // As a click into the widget would.
            if (auto* widget = window->findChild<QWidget*>(argument); widget && widget->isVisible())
                widget->setFocus(Qt::MouseFocusReason);
        }
        else if (verb == QLatin1String("place")) {
            const QStringList values = argument.split(QLatin1Char(' '));
            if (values.size() == 4) {
                window->move(values[0].toInt(), values[1].toInt());
                window->resize(values[2].toInt(), values[3].toInt());
            }
        }
        else if (verb == QLatin1String("grab-menu"))
            GrabMenu(window, argument);
        else if (verb == QLatin1String("open-menu")) {
            // Outside the step: the menu's own event loop runs until it closes, and the steps go on in it.
            QTimer::singleShot(0, window, [window, argument] { OpenMenu(window, argument); });
        }
        else if (verb == QLatin1String("menu-item"))
            ClickMenuItem(argument);
        else if (verb == QLatin1String("click-menu"))
            ClickMenuTitle(window, argument);
        else if (verb == QLatin1String("toolbar-area")) {
            auto* toolbar = window->findChild<QToolBar*>(argument.section(QLatin1Char(' '), 0, 0));
            const int area = kToolbarAreaNames.indexOf(argument.section(QLatin1Char(' '), 1));
            if (toolbar && area >= 0)
                window->addToolBar(kToolbarAreas[area], toolbar);
        }
        else if (verb == QLatin1String("marks"))
            Report(QJsonObject{{"label", argument.section(QLatin1Char(' '), 1)},
                               {"words", MarkedWords(window, argument.section(QLatin1Char(' '), 0, 0).toInt())}});
        else if (verb == QLatin1String("drop-on"))
            DropOnWindow(window, argument);
        else if (verb == QLatin1String("items"))
            Report(Items(window, argument));
        else if (verb == QLatin1String("hover-item"))
            Report(HoverItem(window, argument));
        else if (verb == QLatin1String("pick")) {
            if (QTreeWidgetItem* node = TreeNodeIn(argument))
                node->treeWidget()->setCurrentItem(node);
        }
        else if (verb == QLatin1String("texts")) {
            if (QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0)))
                Report(QJsonObject{{"label", argument.section(QLatin1Char(' '), 1)}, {"texts", ShownTexts(shown)}});
        }
        else if (verb == QLatin1String("fill")) {
            if (QLineEdit* field = FieldIn(argument)) {
                field->setFocus(Qt::MouseFocusReason);
                field->selectAll();
                field->insert(argument.section(QLatin1Char(' '), 2));
            }
        }
        else if (verb == QLatin1String("choose-font")) {
            if (QFontDialog* dialog = ShownFontDialog())
                ChooseFont(dialog, argument.section(QLatin1Char(' '), 1), argument.section(QLatin1Char(' '), 0, 0));
        }
        else if (verb == QLatin1String("font-dialog")) {
            if (QFontDialog* dialog = ShownFontDialog())
                Report(FontShown(dialog, argument));
        }
        else if (verb == QLatin1String("choose-color")) {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                dialog->setCurrentColor(QColor(argument));
                dialog->accept();
            }
        }
    }

    bool Ready(QMainWindow* window, const QString& verb, const QString& argument) const
    {
        if (verb == QLatin1String("sleep"))
            return waited_ >= argument.toInt();
        if (verb == QLatin1String("wait-status"))
            return StatusText(window).contains(argument);
        if (verb == QLatin1String("wait-tab"))
            return TabTexts(window).join(QLatin1Char('\n')).contains(argument);
        if (verb == QLatin1String("grab-dialog"))
            return QApplication::activeModalWidget() != nullptr;
        if (verb == QLatin1String("wait-caption"))
            return window->windowTitle().contains(argument);
        if (verb == QLatin1String("wait-restored"))
            return !window->isMinimized();
        if (verb == QLatin1String("wait-location"))
            return LabelText(window, "DocLocationStatusBarLabel") == argument;
        if (verb == QLatin1String("trigger")) {
            const QAction* command = Command(window, argument);
            return command && command->isEnabled();
        }
        if (verb == QLatin1String("wait-command"))
            return Command(window, argument) != nullptr;
        if (verb == QLatin1String("click-item") || verb == QLatin1String("wait-item"))
            return CommandCaptioned(window, argument) != nullptr;
        if (verb == QLatin1String("wait-window") || verb == QLatin1String("grab-window") ||
            verb == QLatin1String("drop-on") || verb == QLatin1String("texts"))
            return ShownWindow(argument.section(QLatin1Char(' '), 0, 0)) != nullptr;
        if (verb == QLatin1String("click-button"))
            return ButtonIn(argument) != nullptr;
        if (verb == QLatin1String("pick"))
            return TreeNodeIn(argument) != nullptr;
        if (verb == QLatin1String("fill"))
            return FieldIn(argument) != nullptr;
        if (verb == QLatin1String("choose-font") || verb == QLatin1String("font-dialog"))
            return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()) != nullptr;
        if (verb == QLatin1String("choose-color"))
            return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr;
        if (verb == QLatin1String("wait-focus-in")) {
            // The window manager hands the focus over when it gets round to it.
            const QWidget* focused = QApplication::focusWidget();
            return focused && focused->window()->objectName() == argument;
        }
        if (verb == QLatin1String("focus")) {
            const auto* widget = window->findChild<QWidget*>(argument);
            return widget && widget->isVisible();
        }
        if (verb == QLatin1String("open-menu"))
            return MenuButton(window, argument) != nullptr;
        if (verb == QLatin1String("menu-item")) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && MenuItem(menu, argument);
        }
        return true;
    }

    void Quit()
    {
        timer_.stop();
        std::raise(SIGTERM);
    }

    QStringList steps_;
    QString signalTab_;
    bool signalled_ = false;
    qsizetype next_ = 0;
    int waited_ = 0;
    bool performing_ = false;
    std::vector<QPointer<QWidget>> performedIn_;   // the modal windows shown when the running step began
    std::atomic<int> begun_ = 0;   // steps performed, read by the threads of the delayed keys
    QTimer timer_;
    std::vector<std::jthread> later_;
};

} // namespace

class EditorDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "zovdriver.json")

public:
    QObject* create(const QString& name, const QString&) override
    {
        return name == QLatin1String("zovdriver") ? new EditorDriver : nullptr;
    }
};

#include "EditorDriverPlugin.moc"
