#pragma once
// How the driver finds the parts of the program under test: the program knows
// nothing of the driver, so every window, control and command is found by its
// object name or caption, as the steps name them.

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QFontDialog;
class QLineEdit;
class QMainWindow;
class QTreeWidgetItem;
class QWidget;
class QsciScintilla;

namespace driver {

// The docking areas of toolbars, and the names the steps and records give them, in the same order.
inline const QList<Qt::ToolBarArea> kToolbarAreas = {Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                                     Qt::LeftToolBarArea, Qt::RightToolBarArea};
inline const QStringList kToolbarAreaNames = {QStringLiteral("top"), QStringLiteral("bottom"),
                                              QStringLiteral("left"), QStringLiteral("right")};

// The object name of the tab strip of the documents.
inline constexpr char kDocumentTabsName[] = "LMDTabControl1";

QMainWindow* MainWindow();
QAction* Command(QMainWindow* window, const QString& name);
// The first enabled command whose caption contains the text.
QAction* CommandCaptioned(QMainWindow* window, const QString& text);
QString LabelText(QMainWindow* window, const char* name);
QString StatusText(QMainWindow* window);
// Where the keys would go now: the focused control with its window, the active
// window, the window system's focus window and the modal box, for a report of a
// step that waited in vain.
QString KeysText();
QStringList TabTexts(QMainWindow* window);
// The focused editor view, else the first one shown.
QsciScintilla* CurrentEditor(QMainWindow* window);

// The shown top-level window of that object name; "modal" names the modal dialog on top, whatever its own name.
QWidget* ShownWindow(const QString& name);
// "<window name> <caption>": an enabled button of that window.
QAbstractButton* ButtonIn(const QString& argument);
// "<window name> <field name> ...": a visible, enabled edit field of that window.
QLineEdit* FieldIn(const QString& argument);
// "<window name> <text>": the node of that text in a tree of that window.
QTreeWidgetItem* TreeNodeIn(const QString& argument);
// The font dialog on screen, found among the windows rather than as the
// active modal one, which on a busy machine may not be it yet.
QFontDialog* ShownFontDialog();

} // namespace driver
