// Keys, typing, drops, activation and font picks given to the program under test as a user gives them.

#include "DriverInput.h"

#include "DriverLookups.h"
#include "DriverRecords.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFontDialog>
#include <QInputDevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <Qsci/qsciscintilla.h>

namespace driver {
namespace {

// Picks the entry of that text in the font dialog's list, as a click does; a text the list
// lacks is typed into the field above it, where there is one.
void PickFontEntry(QListView* list, QLineEdit* field, const QString& text)
{
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentIndex(found.front());
    else if (field)
        field->setText(text);
}

} // namespace

void Activate(QMainWindow* window)
{
    window->activateWindow();
    QWindow* handle = window->windowHandle();
    if (QApplication::activeModalWidget() || !handle || QGuiApplication::focusWindow() == handle)
        return;
    handle->requestActivate();
    // A desktop may refuse the focus; the steps go on either way.
    (void)QTest::qWaitFor([handle] { return QGuiApplication::focusWindow() == handle; }, 1000);
}

void Reactivate(QMainWindow* window)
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

void PressKey(QMainWindow* window, const QString& sequence)
{
    if (QKeySequence(sequence).isEmpty())
        return;
    Activate(window);
    PressKeyHere(window, sequence);
}

void PressKeyHere(QMainWindow* window, const QString& sequence)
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

void TypeText(QMainWindow* window, const QString& text)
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

// The thread queues the keys at their time, as the window system does, and the
// program takes them in whenever it next lets events in.
void QueueKeysLater(QMainWindow* window, bool oneKey, const QString& argument, const std::atomic<int>& begun,
                    std::vector<std::jthread>& later)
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
    const int begunBefore = begun;
    later.emplace_back([&begun, editor, delay, keys, oneKey, keyboard, begunBefore](std::stop_token stop) {
        while (begun == begunBefore && !stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (stop.stop_requested())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const auto post = [editor, keyboard](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(editor,
                                            new QKeyEvent(type, key, modifiers, 0, 0, 0, text, false, 1, keyboard));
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

void DropFiles(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void DropOnWindow(QMainWindow* window, const QString& argument)
{
    QWidget* target = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
    if (!target)
        return;
    QJsonArray captions;
    QJsonArray statusTexts;
    const QMetaObject::Connection watch =
        QObject::connect(window, &QWidget::windowTitleChanged, window, [&](const QString& caption) {
            if (!caption.startsWith(QLatin1Char('[')))
                return;
            captions.append(caption);
            statusTexts.append(StatusText(window));
        });
    DropFiles(target, argument.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QObject::disconnect(watch);
    Report(QJsonObject{{"label", "dropped"}, {"captions", captions}, {"status", statusTexts}});
}

// The dialog's lists, and the fields above them, are family, style and size, in that order; the
// style is left to the dialog. The family is clicked in its list; the size too, or typed into its
// field when the list lacks it. Each is let in before the next, as a user's clicks are.
void ChooseFont(QFontDialog* dialog, const QString& family, const QString& size)
{
    const QList<QListView*> lists = dialog->findChildren<QListView*>();
    const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
    if (lists.size() < 3 || fields.size() < 3)
        return;
    PickFontEntry(lists[0], nullptr, family);
    QCoreApplication::processEvents();
    PickFontEntry(lists[2], fields[2], size);
    QCoreApplication::processEvents();
    // Picking the family refills the size list; on a busy machine that may
    // come after the size was picked, so the size is picked until it holds.
    QDeadlineTimer deadline(5000);
    while (dialog->currentFont().pointSize() != size.toInt() && !deadline.hasExpired()) {
        PickFontEntry(lists[2], fields[2], size);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
    dialog->accept();
}

} // namespace driver
