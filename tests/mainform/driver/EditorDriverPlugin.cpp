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

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QTreeWidget>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QInputDevice>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

namespace {

constexpr int kPollMs = 20;
constexpr int kStepTimeoutMs = 120000;
constexpr int kRowsRecorded = 200;
constexpr int kTextRecorded = 2000;
const QList<Qt::ToolBarArea> kToolbarAreas = {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                              Qt::RightToolBarArea};
const QStringList kToolbarAreaNames = {QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("left"),
                                       QStringLiteral("right")};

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
        if (!tabs || tabs->objectName() != QLatin1String("LMDTabControl1"))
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
                Report(QJsonObject{{"label", "timeout"}, {"step", step}, {"status", StatusText(window)}});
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
            QueueKeysLater(window, verb == QLatin1String("key-later"), argument);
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
        else if (verb == QLatin1String("menu-item")) {
            if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                if (QAction* item = MenuItem(menu, argument))
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      menu->actionGeometry(item).center());
        }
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
                Report(QJsonObject{{"label", argument},
                                   {"font", dialog->currentFont().family()},
                                   {"size", dialog->currentFont().pointSize()},
                                   {"italic", dialog->currentFont().italic()}});
        }
        else if (verb == QLatin1String("choose-color")) {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                dialog->setCurrentColor(QColor(argument));
                dialog->accept();
            }
        }
    }

    // The dialog's lists, and the fields above them, are family, style and size, in that order; the
    // style is left to the dialog. The family is clicked in its list; the size too, or typed into its
    // field when the list lacks it. Each is let in before the next, as a user's clicks are.
    // The font dialog on screen, found among the windows rather than as the
    // active modal one, which on a busy machine may not be it yet.
    static QFontDialog* ShownFontDialog()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFontDialog*>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static void ChooseFont(QFontDialog* dialog, const QString& family, const QString& size)
    {
        const QList<QListView*> lists = dialog->findChildren<QListView*>();
        const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
        if (lists.size() < 3 || fields.size() < 3)
            return;
        for (const auto& [list, text] : {std::pair{lists[0], family}, std::pair{lists[2], size}}) {
            const QModelIndexList found =
                list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            if (!found.isEmpty())
                list->setCurrentIndex(found.front());
            else if (list == lists[2])
                fields[2]->setText(text);
            QCoreApplication::processEvents();
        }
        // Picking the family refills the size list; on a busy machine that may
        // come after the size was picked, so the size is picked until it holds.
        QDeadlineTimer deadline(5000);
        while (dialog->currentFont().pointSize() != size.toInt() && !deadline.hasExpired()) {
            const QModelIndexList found =
                lists[2]->model()->match(lists[2]->model()->index(0, 0), Qt::DisplayRole, size, 1, Qt::MatchExactly);
            if (!found.isEmpty())
                lists[2]->setCurrentIndex(found.front());
            else
                fields[2]->setText(size);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QCoreApplication::processEvents();
        dialog->accept();
    }

    // "<window name> <text>": the node of that text in a tree of that window.
    static QTreeWidgetItem* TreeNodeIn(const QString& argument)
    {
        QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
        const QString text = argument.section(QLatin1Char(' '), 1);
        for (QTreeWidget* tree : shown ? shown->findChildren<QTreeWidget*>() : QList<QTreeWidget*>()) {
            const QList<QTreeWidgetItem*> nodes = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
            if (!nodes.isEmpty())
                return nodes.front();
        }
        return nullptr;
    }

    // "<window name> <field name> ...": a visible, enabled edit field of that window.
    static QLineEdit* FieldIn(const QString& argument)
    {
        QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
        auto* field = shown ? shown->findChild<QLineEdit*>(argument.section(QLatin1Char(' '), 1, 1)) : nullptr;
        return field && field->isVisible() && field->isEnabled() ? field : nullptr;
    }

    // How the view draws its text: what the editor options set. Colours as #rrggbb.
    static QJsonObject EditorLook(QsciScintilla* editor)
    {
        const auto send = [editor](unsigned int message, unsigned long argument = 0) {
            return editor->SendScintilla(message, argument, 0L);
        };
        const auto color = [](long bgr) {
            return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff)).name();
        };
        QByteArray font(256, '\0');
        editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, QsciScintillaBase::STYLE_DEFAULT, font.data());
        return QJsonObject{
            {"font", QString::fromUtf8(font.constData())},
            {"size", int(send(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT))},
            {"italic", send(QsciScintillaBase::SCI_STYLEGETITALIC, QsciScintillaBase::STYLE_DEFAULT) != 0},
            {"text", color(send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT))},
            {"background", color(send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT))},
            {"lineNumbers", color(send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER))},
            {"tabWidth", int(send(QsciScintillaBase::SCI_GETTABWIDTH))},
            {"indent", int(send(QsciScintillaBase::SCI_GETINDENT))},
            {"edgeColumn", int(send(QsciScintillaBase::SCI_GETEDGECOLUMN))},
            {"wrap", int(send(QsciScintillaBase::SCI_GETWRAPMODE))},
        };
    }

    // The caret's line right of the margins, as the view paints it now.
    static void GrabCaretLine(QMainWindow* window, const QString& file)
    {
        QsciScintilla* editor = CurrentEditor(window);
        if (!editor)
            return;
        using Sci = QsciScintillaBase;
        const long position = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
        const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
        const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const int left = int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start));
        const int top = int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start));
        const int height = int(editor->SendScintilla(Sci::SCI_TEXTHEIGHT, line));
        QWidget* viewport = editor->viewport();
        // Without the caret, which stands out from any background.
        const long caretStyle = editor->SendScintilla(Sci::SCI_GETCARETSTYLE);
        editor->SendScintilla(Sci::SCI_SETCARETSTYLE, Sci::CARETSTYLE_INVISIBLE);
        viewport->grab(QRect(left, top, viewport->width() - left, height)).save(file, "PNG");
        editor->SendScintilla(Sci::SCI_SETCARETSTYLE, caretStyle);
    }

    static QJsonArray MarkedWords(QMainWindow* window, int indicator)
    {
        QJsonArray words;
        QsciScintilla* editor = CurrentEditor(window);
        if (!editor)
            return words;
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        for (long position = 0; position < length;) {
            const long end = editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator, position);
            if (end <= position)
                break;
            if (editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position)) {
                QByteArray bytes(end - position + 1, '\0');
                editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, position, end, bytes.data());
                words.append(QString::fromUtf8(bytes.constData()));
            }
            position = end;
        }
        return words;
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

    // "<toolbar> <caption>": the drop-down button of that caption, once a click at its
    // middle lands on it (a toolbar built just now may not have been laid out yet).
    static QToolButton* MenuButton(QMainWindow* window, const QString& argument)
    {
        const auto* toolbar = window->findChild<QToolBar*>(argument.section(QLatin1Char(' '), 0, 0));
        const QString caption = argument.section(QLatin1Char(' '), 1);
        for (QToolButton* button : toolbar ? toolbar->findChildren<QToolButton*>() : QList<QToolButton*>())
            if (button->menu() && button->isVisible() && button->text().remove(QLatin1Char('&')) == caption)
                return window->childAt(window->mapFromGlobal(button->mapToGlobal(button->rect().center()))) == button
                           ? button
                           : nullptr;
        return nullptr;
    }

    // The press opens the menu and returns once it has closed; the release then goes
    // wherever the window system sends it, as the user's would.
    static void OpenMenu(QMainWindow* window, const QString& argument)
    {
        QToolButton* button = MenuButton(window, argument);
        QWindow* handle = window->windowHandle();
        if (!button || !handle)
            return;
        const QPoint at = handle->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
    }

    static QAction* MenuItem(QMenu* menu, const QString& text)
    {
        for (QAction* item : menu->actions())
            if (item->isEnabled() && item->isVisible() && !item->isSeparator() && item->text().contains(text))
                return item;
        return nullptr;
    }

    // "<toolbar> <file> <caption>": the menu drawn over the window where it opened, as one picture.
    static void GrabMenu(QMainWindow* window, const QString& argument)
    {
        const auto* toolbar = window->findChild<QToolBar*>(argument.section(QLatin1Char(' '), 0, 0));
        const QString caption = argument.section(QLatin1Char(' '), 2);
        for (QToolButton* button : toolbar ? toolbar->findChildren<QToolButton*>() : QList<QToolButton*>()) {
            QMenu* menu = button->menu();
            if (!menu || button->text().remove(QLatin1Char('&')) != caption)
                continue;
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            QApplication::processEvents();
            QPixmap picture = window->grab();
            QPainter painter(&picture);
            painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
            painter.end();
            picture.save(argument.section(QLatin1Char(' '), 1, 1), "PNG");
            menu->hide();
            return;
        }
    }

    static QJsonObject ItemOf(const QAction* item)
    {
        return QJsonObject{{"text", item->text()}, {"checkable", item->isCheckable()}, {"checked", item->isChecked()}};
    }

    // "<label> <name>...": what the named menus show when opened and what the named commands say.
    static QJsonObject Items(QMainWindow* window, const QString& argument)
    {
        QJsonObject items;
        for (const QString& name : argument.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (auto* menu = window->findChild<QMenu*>(name)) {
                menu->popup(window->mapToGlobal(window->rect().center()));
                QApplication::processEvents();
                QJsonArray shown;
                for (const QAction* item : menu->actions())
                    if (!item->isSeparator())
                        shown.append(ItemOf(item));
                menu->hide();
                items[name] = shown;
            } else if (const auto* item = window->findChild<QAction*>(name)) {
                items[name] = ItemOf(item);
            }
        }
        return QJsonObject{{"label", argument.section(QLatin1Char(' '), 0, 0)}, {"items", items}};
    }

    static QJsonObject HoverItem(QMainWindow* window, const QString& argument)
    {
        QJsonObject report{{"label", "hovered"}};
        auto* menu = window->findChild<QMenu*>(argument.section(QLatin1Char(' '), 0, 0));
        auto* item = window->findChild<QAction*>(argument.section(QLatin1Char(' '), 1, 1));
        QMenuBar* bar = nullptr;
        for (QMenuBar* candidate : window->findChildren<QMenuBar*>())
            if (menu && candidate->actions().contains(menu->menuAction()))
                bar = candidate;
        if (!bar || !item)
            return report;
        Activate(window);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return report;
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        QTest::qWait(100);
        report[QStringLiteral("status")] = StatusText(window);
        // An open menu takes every click; one beside it closes it.
        const QPoint beside = menu->mapFromGlobal(window->findChild<QStatusBar*>()->mapToGlobal(QPoint(5, 5)));
        QTest::mouseClick(menu, Qt::LeftButton, {}, beside);
        QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000);
        QTest::qWait(100);
        return report;
    }

    // "modal" names the modal dialog on top, whatever its own name.
    static QWidget* ShownWindow(const QString& name)
    {
        if (name == QLatin1String("modal"))
            return QApplication::activeModalWidget();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == name)
                return widget;
        return nullptr;
    }

    static QJsonArray ShownTexts(QWidget* window)
    {
        QJsonArray texts;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisibleTo(window) && !label->text().isEmpty())
                texts.append(label->text());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(window) && !button->text().isEmpty())
                texts.append(button->text());
        return texts;
    }

    // "<window name> <caption>": an enabled button of that window.
    static QAbstractButton* ButtonIn(const QString& argument)
    {
        QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
        const QString caption = argument.section(QLatin1Char(' '), 1);
        if (!shown)
            return nullptr;
        for (QAbstractButton* button : shown->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->text().remove(QLatin1Char('&')) == caption)
                return button;
        return nullptr;
    }

    static QAction* CommandCaptioned(QMainWindow* window, const QString& text)
    {
        for (QAction* command : window->findChildren<QAction*>())
            if (command->isEnabled() && command->text().contains(text))
                return command;
        return nullptr;
    }

    // The user clicks into the window first: a window of its own (the tip window,
    // say) may have the focus, and Qt counts the main window active then. The
    // activation arrives as an event of the window system.
    static void Activate(QMainWindow* window)
    {
        window->activateWindow();
        QWindow* handle = window->windowHandle();
        if (QApplication::activeModalWidget() || !handle || QGuiApplication::focusWindow() == handle)
            return;
        handle->requestActivate();
        // A desktop may refuse the focus; the steps go on either way.
        (void)QTest::qWaitFor([handle] { return QGuiApplication::focusWindow() == handle; }, 1000);
    }

    static void TypeText(QMainWindow* window, const QString& text)
    {
        Activate(window);
        QsciScintilla* editor = CurrentEditor(window);
        if (!editor)
            return;
        // Key events that carry their text, as an input method delivers any character.
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(editor, &release);
        }
    }

    // Keys that arrive while the program is busy: a thread queues them at
    // their time, as the window system does, and the program takes them in
    // whenever it next lets events in.
    void QueueKeysLater(QMainWindow* window, bool oneKey, const QString& argument)
    {
        Activate(window);
        QsciScintilla* editor = CurrentEditor(window);
        if (!editor)
            return;
        const int delay = argument.section(QLatin1Char(' '), 0, 0).toInt();
        const QString keys = argument.section(QLatin1Char(' '), 1);
        // Found here: the keyboard's device object belongs to the program's thread.
        const QInputDevice* keyboard = QInputDevice::primaryKeyboard();
        // Counted from the step that starts the work, not from now: on a loaded machine the
        // turns of the loop in between may take longer than the delay itself.
        const int begunBefore = begun_;
        later_.emplace_back([this, editor, delay, keys, oneKey, keyboard, begunBefore](std::stop_token stop) {
            while (begun_ == begunBefore && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (stop.stop_requested())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            const auto post = [editor, keyboard](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(
                        editor, new QKeyEvent(type, key, modifiers, 0, 0, 0, text, false, 1, keyboard));
            };
            if (oneKey) {
                const QKeySequence sequence(keys);
                if (!sequence.isEmpty())
                    post(sequence[0].key(), sequence[0].keyboardModifiers(), QString());
            } else {
                for (const QChar character : keys)
                    post(0, Qt::NoModifier, QString(character));
            }
            Report(QJsonObject{{"label", "typed-later"}, {"keys", keys}, {"at", QDateTime::currentMSecsSinceEpoch()}});
        });
    }

    // The program sees its window lose the focus to another and get it back.
    static void Reactivate(QMainWindow* window)
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("Another program"));
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        other.close();
        window->activateWindow();
        QApplication::processEvents();
    }

    // The events a drag from the file manager ends with: it enters the window, and is let go.
    static void DropFiles(QMainWindow* window, const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint centre = window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
    }

    // "<window name> <path> <path>": the drop, with what the main window showed while it ran.
    void DropOnWindow(QMainWindow* window, const QString& argument)
    {
        QWidget* target = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
        if (!target)
            return;
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : argument.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QJsonArray captions;
        QJsonArray statusTexts;
        const QMetaObject::Connection watch =
            connect(window, &QWidget::windowTitleChanged, this, [&](const QString& caption) {
                if (!caption.startsWith(QLatin1Char('[')))
                    return;
                captions.append(caption);
                statusTexts.append(StatusText(window));
            });
        const QPoint centre = target->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }
        disconnect(watch);
        Report(QJsonObject{{"label", "dropped"}, {"captions", captions}, {"status", statusTexts}});
    }

    static QAction* Command(QMainWindow* window, const QString& name)
    {
        return window->findChild<QAction*>(name);
    }

    static QStringList TabTexts(QMainWindow* window)
    {
        QStringList texts;
        if (const auto* tabs = window->findChild<QTabBar*>(QStringLiteral("LMDTabControl1")))
            for (int index = 0; index < tabs->count(); ++index)
                texts.append(tabs->tabText(index));
        return texts;
    }

    static QMainWindow* MainWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget))
                return window;
        return nullptr;
    }

    static QString LabelText(QMainWindow* window, const char* name)
    {
        const auto* label = window->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QString();
    }

    static QString StatusText(QMainWindow* window) { return LabelText(window, "StatusTextStatusBarLabel"); }

    static void PressKey(QMainWindow* window, const QString& sequence)
    {
        const QKeySequence keys(sequence);
        if (keys.isEmpty())
            return;
        Activate(window);
        PressKeyHere(window, sequence);
    }

    static void PressKeyHere(QMainWindow* window, const QString& sequence)
    {
        const QKeySequence keys(sequence);
        if (keys.isEmpty())
            return;
        // As the window system hands keys out: a grab first, then an open menu, then the focused control.
        QWidget* target = QWidget::keyboardGrabber();
        if (!target)
            if (QWidget* popup = QApplication::activePopupWidget())
                target = popup->focusWidget() ? popup->focusWidget() : popup;
        if (!target)
            target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    }

    static void ClickMenuTitle(QMainWindow* window, const QString& caption)
    {
        Activate(window);
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            for (QAction* title : bar->actions())
                if (bar->isVisible() && title->text().remove(QLatin1Char('&')) == caption) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
                    return;
                }
    }

    static QsciScintilla* CurrentEditor(QMainWindow* window)
    {
        if (auto* focused = qobject_cast<QsciScintilla*>(QApplication::focusWidget()))
            return focused;
        for (QsciScintilla* editor : window->findChildren<QsciScintilla*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    static QJsonObject Observe(QMainWindow* window, const QString& label)
    {
        QJsonObject observed{{"label", label},
                             {"caption", window->windowTitle()},
                             {"status", StatusText(window)},
                             {"modified", LabelText(window, "DocModifiedStatusBarLabel")},
                             {"location", LabelText(window, "DocLocationStatusBarLabel")},
                             {"minimised", window->isMinimized()}};
        // Where the keys go: the focused control, and the top-level window it is in.
        if (const QWidget* focused = QApplication::focusWidget())
            observed["focus"] = QJsonObject{{"control", focused->objectName()},
                                            {"window", focused->window()->objectName()}};
        observed["clipboard"] = QGuiApplication::clipboard()->text();
        observed["tabs"] = QJsonArray::fromStringList(TabTexts(window));
        if (const auto* tabs = window->findChild<QTabBar*>(QStringLiteral("LMDTabControl1")))
            observed["currentTab"] = tabs->currentIndex();
        if (QsciScintilla* editor = CurrentEditor(window)) {
            int line = 0;
            int index = 0;
            editor->getCursorPosition(&line, &index);
            observed["caretLine"] = line + 1;
            observed["caretColumn"] = index + 1;
            const long firstShown = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
            observed["firstLine"] =
                int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstShown)) + 1;
            // Where the caret's line stands on screen: its first row counted from the top row, the rows
            // it takes, and the whole rows the view shows.
            observed["caretLineView"] = QJsonObject{
                {"top", int(editor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line) - firstShown)},
                {"rows", int(editor->SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, line))},
                {"screenRows", int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN))}};
            // Only the recorded start is converted: a record must not take long enough to distort a timing.
            const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            long end = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, 0L, long(kTextRecorded));
            if (end <= 0)
                end = length;
            observed["text"] = editor->text(0, int(end)).left(kTextRecorded);
            observed["editor"] = EditorLook(editor);
            // The lines that carry markers (line messages, bookmarks), 1-based, with their marker bits.
            QJsonArray markers;
            constexpr long kAllMarkers = 0xFFFFFFFFL;
            for (long line = editor->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0L, kAllMarkers);
                 line >= 0 && markers.size() < kRowsRecorded;
                 line = editor->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, line + 1, kAllMarkers))
                markers.append(QJsonArray{int(line + 1),
                                          int(editor->SendScintilla(QsciScintillaBase::SCI_MARKERGET, line))});
            observed["markers"] = markers;
        }
        QJsonObject lists;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->model() || view->objectName().isEmpty())
                continue;
            lists[view->objectName()] = ListContents(view);
        }
        observed["lists"] = lists;
        observed["geometry"] = QJsonArray{window->x(), window->y(), window->width(), window->height()};
        QJsonObject toolbars;
        for (QToolBar* toolbar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
            const qsizetype area = kToolbarAreas.indexOf(window->toolBarArea(toolbar));
            toolbars[toolbar->objectName()] = area >= 0 ? kToolbarAreaNames[area] : QString();
        }
        observed["toolbars"] = toolbars;
        // What of the window's layout can be seen, and how the window stands.
        QJsonObject shown;
        for (const char* name : {"EditorMainMenuSPX", "MainToolbarSPX", "FileToolbarSPX", "EditorToolbarSPX",
                                 "LMDEdit1Panel", "LMDEdit2Panel", "TBXStatusBar", "ResultsPanel", "MessagePanelSPX"})
            if (const auto* part = window->findChild<QWidget*>(QLatin1String(name)))
                shown[QLatin1String(name)] = part->isVisible();
        observed["shown"] = shown;
        observed["fullScreen"] = window->isFullScreen();
        observed["maximised"] = window->isMaximized();
        QJsonObject menus;
        for (const char* name : {"FileRecentFiles", "FileOpenFromRecentFolder"})
            if (const auto* menu = window->findChild<QMenu*>(QLatin1String(name))) {
                QJsonArray items;
                for (const QAction* item : menu->actions())
                    if (!item->isSeparator())
                        items.append(item->text());
                menus[QLatin1String(name)] = items;
            }
        observed["menus"] = menus;
        QJsonArray windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                windows.append(QJsonObject{{"name", widget->objectName()},
                                           {"caption", widget->windowTitle()},
                                           {"onTop", widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)},
                                           {"width", widget->width()},
                                           {"captionWidth",
                                            widget->fontMetrics().horizontalAdvance(widget->windowTitle())},
                                           {"cut", CutTexts(widget)}});
        observed["windows"] = windows;
        return observed;
    }

    // The texts of the window's shown labels and check boxes that have less room than they need: a
    // label that does not wrap, a box's instruction (one line), a check box.
    static QJsonArray CutTexts(QWidget* window)
    {
        QJsonArray cut;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const bool oneLine = !label->wordWrap() || label->objectName() == QLatin1String("instruction");
            if (!label->isVisibleTo(window) || !oneLine || label->textFormat() == Qt::RichText ||
                label->text().contains(u'\n'))
                continue;
            if (label->contentsRect().width() < label->fontMetrics().horizontalAdvance(label->text()))
                cut.append(label->text());
        }
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            if (box->isVisibleTo(window) && box->width() < box->sizeHint().width())
                cut.append(box->text());
        return cut;
    }

    static QJsonObject ListContents(QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        QJsonArray rows;
        for (int row = 0; row < std::min(model->rowCount(), kRowsRecorded); ++row) {
            QJsonArray cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            rows.append(cells);
        }
        // Rows in the model are no proof that anyone can see them: a hidden page keeps them too.
        return QJsonObject{{"rowCount", model->rowCount()},
                           {"visible", view->isVisible()},
                           {"currentRow", view->currentIndex().row()},
                           {"rows", rows}};
    }

    // Every record carries its wall-clock time, so a run can be timed between two records.
    static void Report(QJsonObject observed)
    {
        if (!observed.contains(QLatin1String("at")))
            observed.insert(QStringLiteral("at"), QDateTime::currentMSecsSinceEpoch());
        QFile file(qEnvironmentVariable("ZOV_DRIVER_REPORT"));
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(observed).toJson(QJsonDocument::Compact) + '\n');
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
