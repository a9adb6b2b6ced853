// Finding the program's windows, controls and commands by name, for the steps and the records.

#include "DriverLookups.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTreeWidget>
#include <QWindow>

#include <Qsci/qsciscintilla.h>

namespace driver {

// Takes the first top-level widget that is a QMainWindow, shown or hidden, so the answer is only
// definite while the program has one such window; null when it has none.
QMainWindow* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget))
            return window;
    return nullptr;
}

QAction* Command(QMainWindow* window, const QString& name)
{
    return window->findChild<QAction*>(name);
}

// The caption is compared with its '&' marks still in it, and case counts: "Save" is found in
// "&Save as" but not in "S&ave as".
QAction* CommandCaptioned(QMainWindow* window, const QString& text)
{
    for (QAction* command : window->findChildren<QAction*>())
        if (command->isEnabled() && command->text().contains(text))
            return command;
    return nullptr;
}

// A missing label and an empty one both come back as an empty string, so a caller can't tell them
// apart.
QString LabelText(QMainWindow* window, const char* name)
{
    const auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

QString StatusText(QMainWindow* window)
{
    return LabelText(window, "StatusTextStatusBarLabel");
}

static QString DescribeWidget(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("none");
    // All three values go in with one call, so a "%1" inside an object name stays as it is. A
    // hidden line edit named "edit" reads: QLineEdit 'edit' hidden.
    return QStringLiteral("%1 '%2'%3").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                         widget->isVisible() ? QString() : QStringLiteral(" hidden"));
}

QString KeysText()
{
    const QWidget* focused = QApplication::focusWidget();
    const QWindow* focusWindow = QGuiApplication::focusWindow();
    return QStringLiteral("focus=%1 in %2; active=%3; focusWindow=%4; modal=%5")
        .arg(DescribeWidget(focused), DescribeWidget(focused ? focused->window() : nullptr),
             DescribeWidget(QApplication::activeWindow()),
             focusWindow ? focusWindow->objectName() + QLatin1Char(' ') + focusWindow->title() : QStringLiteral("none"),
             DescribeWidget(QApplication::activeModalWidget()));
}

QStringList TabTexts(QMainWindow* window)
{
    QStringList texts;
    if (const auto* tabs = window->findChild<QTabBar*>(QLatin1String(kDocumentTabsName)))
        for (int index = 0; index < tabs->count(); ++index)
            texts.append(tabs->tabText(index));
    return texts;
}

QsciScintilla* CurrentEditor(QMainWindow* window)
{
    if (auto* focused = qobject_cast<QsciScintilla*>(QApplication::focusWidget()))
        return focused;
    // Focus in another kind of control falls through to here; views on tab pages at the back
    // aren't visible and are passed over.
    for (QsciScintilla* editor : window->findChildren<QsciScintilla*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

QWidget* ShownWindow(const QString& name)
{
    // Answered before the search by name, so a window whose object name really is "modal" can't be
    // reached by it.
    if (name == QLatin1String("modal"))
        return QApplication::activeModalWidget();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == name)
            return widget;
    return nullptr;
}

QAbstractButton* ButtonIn(const QString& argument)
{
    QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
    // Everything after the first space is the caption, which may hold spaces itself: "modal Save
    // all" splits into "modal" and "Save all".
    const QString caption = argument.section(QLatin1Char(' '), 1);
    if (!shown)
        return nullptr;
    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->text().remove(QLatin1Char('&')) == caption)
            return button;
    return nullptr;
}

QLineEdit* FieldIn(const QString& argument)
{
    QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
    // Only the second word is taken, so a caller may put more after it. The first field of that
    // name decides: if it is hidden or disabled, no other is tried.
    auto* field = shown ? shown->findChild<QLineEdit*>(argument.section(QLatin1Char(' '), 1, 1)) : nullptr;
    return field && field->isVisible() && field->isEnabled() ? field : nullptr;
}

QTreeWidgetItem* TreeNodeIn(const QString& argument)
{
    QWidget* shown = ShownWindow(argument.section(QLatin1Char(' '), 0, 0));
    const QString text = argument.section(QLatin1Char(' '), 1);
    for (QTreeWidget* tree : shown ? shown->findChildren<QTreeWidget*>() : QList<QTreeWidget*>()) {
        // Recursive matching is needed to reach nodes below the top level; the whole text of the
        // first column must agree.
        const QList<QTreeWidgetItem*> nodes = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (!nodes.isEmpty())
            return nodes.front();
    }
    return nullptr;
}

QFontDialog* ShownFontDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFontDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace driver
