#pragma once
// The driver's input to the program under test as the user and the window
// system give it: keys, typed text, keys that arrive while the program is
// busy, files dropped from another program, a focus lost and regained, and
// the picks in the font dialog.

#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

class QFontDialog;
class QMainWindow;
class QWidget;

namespace driver {

// The user clicks into the window first: a window of its own (the tip window,
// say) may have the focus, and Qt counts the main window active then. The
// activation arrives as an event of the window system.
void Activate(QMainWindow* window);
// The program sees its window lose the focus to another and get it back.
void Reactivate(QMainWindow* window);

// "key": the key pressed in the main window, clicked into first.
void PressKey(QMainWindow* window, const QString& sequence);
// "key-here": the key to whatever takes the keys now (a grab, an open menu, the focused control).
void PressKeyHere(QMainWindow* window, const QString& sequence);
// "type": the text typed into the current editor view, key by key.
void TypeText(QMainWindow* window, const QString& text);
// "type-later"/"key-later <ms> <keys>": keys that arrive while the program is busy. A thread
// of later queues them at their time, counted from the first step begun after this one.
void QueueKeysLater(QMainWindow* window, bool oneKey, const QString& argument, const std::atomic<int>& begun,
                    std::vector<std::jthread>& later);

// The events a drag from the file manager ends with: it enters the target, and is let go.
void DropFiles(QWidget* target, const QStringList& paths);
// "drop-on <window name> <path> <path>": the drop, reported with what the main window showed while it ran.
void DropOnWindow(QMainWindow* window, const QString& argument);

// "choose-font": picks the family and size in the dialog's lists as a user clicks them, and closes it with OK.
void ChooseFont(QFontDialog* dialog, const QString& family, const QString& size);

} // namespace driver
