/*
 * Checks that a WindowControl scope puts back on leaving what its flags name: the screen cursor,
 * and the text or the cursor of one control. Scopes nest and share the application's one stack of
 * override cursors with other code, so a test has to leave that stack as it found it. The screen
 * cursor is looked at from two sides, as the Qt shape on top of the stack and as the number that
 * ScreenCursor() returns. Dialogs are covered at the end, because they lift the busy cursor while
 * they are shown.
 */
#include "gui/WindowControl.h"

#include "gui/DialogService.h"
#include "gui/FileDialogService.h"

#include "support/ApplicationEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace platform;

namespace {

// Registered while statics are initialised, before the tests run; the variable exists for that
// side effect. Google Test takes ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment* const g_application =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment<>);

// The shape on top of the application's override stack, or -1 when the stack is empty.
int TopOverrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

} // namespace

TEST(WindowControl, NestedScopesRestoreTheScreenCursorInOrder)
{
    // A cursor left over from another test would falsify the checks below, so stop here if there
    // is one.
    ASSERT_EQ(TopOverrideShape(), -1);
    {
        WindowControl outer(WindowControl::kScreenCursor, nullptr);
        outer.setScreenCursor(crHourGlass);
        EXPECT_EQ(TopOverrideShape(), Qt::WaitCursor);
        {
            WindowControl inner(WindowControl::kScreenCursor, nullptr);
            // Asks for the shape that is already showing. Ending this scope must still leave the
            // outer hourglass in place, which the check after it proves.
            inner.setScreenCursor(crHourGlass);
            EXPECT_EQ(TopOverrideShape(), Qt::WaitCursor);
            {
                WindowControl innermost(WindowControl::kScreenCursor, nullptr);
                innermost.setScreenCursor(crAppStart);
                EXPECT_EQ(TopOverrideShape(), Qt::BusyCursor);
                EXPECT_EQ(ScreenCursor(), crAppStart);
            }
            EXPECT_EQ(TopOverrideShape(), Qt::WaitCursor);
            EXPECT_EQ(ScreenCursor(), crHourGlass);
        }
        EXPECT_EQ(TopOverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(TopOverrideShape(), -1);
    EXPECT_EQ(ScreenCursor(), crDefault);
}

// The cross cursor stands for an override pushed by other code. The scope may take off what it
// added itself and nothing beneath.
TEST(WindowControl, LeavesOverridesOfOthersInPlace)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        WindowControl busy(WindowControl::kScreenCursor, nullptr);
        busy.setScreenCursor(crHourGlass);
        EXPECT_EQ(TopOverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(TopOverrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    // One restore empties the stack, so the scope left no extra entry behind.
    EXPECT_EQ(TopOverrideShape(), -1);
}

TEST(WindowControl, ControlTextsComeBack)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("window"));
    // The children are declared after their parent and so are destroyed first, which takes them
    // off its list. In the reverse order the parent would delete objects that live on the stack.
    QLabel label(QStringLiteral("label"), &window);
    QPushButton button(QStringLiteral("button"), &window);
    QLineEdit edit(QStringLiteral("edit"), &window);
    QWidget plain(&window);
    plain.setWindowTitle(QStringLiteral("plain"));

    // Which property holds the text depends on the widget: the title for a window or a plain
    // widget, the text for labels, buttons and line edits. The two functions let one loop handle
    // them all.
    struct Case {
        QWidget* control;
        std::function<QString()> text;
        std::function<void(const QString&)> setText;
    };
    const Case cases[] = {
        {&window, [&] { return window.windowTitle(); }, [&](const QString& t) { window.setWindowTitle(t); }},
        {&label, [&] { return label.text(); }, [&](const QString& t) { label.setText(t); }},
        {&button, [&] { return button.text(); }, [&](const QString& t) { button.setText(t); }},
        {&edit, [&] { return edit.text(); }, [&](const QString& t) { edit.setText(t); }},
        {&plain, [&] { return plain.windowTitle(); }, [&](const QString& t) { plain.setWindowTitle(t); }},
    };
    for (const Case& c : cases) {
        const QString before = c.text();
        {
            // The text to restore is taken here, so the change has to come after the scope has
            // been made.
            WindowControl scope(WindowControl::kControlText, c.control);
            c.setText(QStringLiteral("Working..."));
        }
        EXPECT_EQ(c.text(), before);
    }

    // Without the flag nothing is restored.
    {
        // A control is given but its text is not asked for, so the new title stays.
        WindowControl scope(WindowControl::kScreenCursor, &window);
        window.setWindowTitle(QStringLiteral("changed"));
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("changed"));
}

// A widget without a cursor of its own shows its parent's. Setting the old shape on it again would
// look right but would stop it from following the parent, so its cursor has to be unset;
// WA_SetCursor tells the two apart.
TEST(WindowControl, ControlCursorComesBackOrIsUnset)
{
    QWidget window;
    QWidget withOwn(&window);
    withOwn.setCursor(Qt::CrossCursor);
    QWidget withoutOwn(&window);
    {
        WindowControl first(WindowControl::kControlCursor, &withOwn);
        WindowControl second(WindowControl::kControlCursor, &withoutOwn);
        withOwn.setCursor(Qt::WaitCursor);
        withoutOwn.setCursor(Qt::WaitCursor);
    }
    EXPECT_EQ(withOwn.cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(withoutOwn.testAttribute(Qt::WA_SetCursor));
}

// Both scopes are inside the try block, so the exception destroys the inner one and then the outer
// one before the handler runs. Each has its own control, and both restore the shared screen
// cursor.
TEST(WindowControl, ExceptionLeavingNestedScopesRestoresEverything)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Editor"));
    QLabel status(QStringLiteral("Ready"));
    QAction item(QStringLiteral("item"));
    try {
        WindowControl outer(WindowControl::kScreenCursor | WindowControl::kControlText, &window);
        outer.setScreenCursor(crHourGlass);
        window.setWindowTitle(QStringLiteral("Editor - saving"));
        WindowControl inner(WindowControl::kScreenCursor | WindowControl::kControlText | WindowControl::kToolbarItem,
                            &status, &item);
        EXPECT_EQ(inner.toolbarItem(), &item);
        inner.setScreenCursor(crSQLWait);
        status.setText(QStringLiteral("Saving..."));
        item.setText(QStringLiteral("changed"));
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TopOverrideShape(), -1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(status.text(), QStringLiteral("Ready"));
    EXPECT_EQ(item.text(), QStringLiteral("changed")); // the toolbar item is only kept
}

TEST(WindowControl, ControlDestroyedDuringTheScopeIsSkipped)
{
    auto label = std::make_unique<QLabel>(QStringLiteral("x"));
    WindowControl scope(WindowControl::kControlText | WindowControl::kControlCursor, label.get());
    // The scope outlives its control here. The text and cursor it was told to restore have nowhere
    // to go when it ends with the test, and control() must already be null by then.
    label.reset();
    EXPECT_EQ(scope.control(), nullptr);
}

// The round trip holds for numbers that have a shape to themselves. crSQLWait shares the wait
// cursor with crHourGlass and could not come back as itself, so it is checked in one direction.
// Unknown input has a different fallback each way: the arrow for a number, crDefault for a shape.
TEST(CursorShapeFor, TableRoundTripsAndUnknownNumbersGiveTheArrow)
{
    for (int16_t cursor : {crArrow, crCross, crIBeam, crSizeNESW, crSizeNS, crSizeNWSE, crSizeWE, crUpArrow,
                           crHourGlass, crDrag, crNoDrop, crHSplit, crVSplit, crMultiDrag, crAppStart, crHelp,
                           crHandPoint, crSizeAll})
        EXPECT_EQ(CursorNumberFor(CursorShapeFor(cursor)), cursor) << cursor;
    EXPECT_EQ(CursorShapeFor(crSQLWait), Qt::WaitCursor);
    EXPECT_EQ(CursorShapeFor(crNo), Qt::ForbiddenCursor);
    EXPECT_EQ(CursorShapeFor(-99), Qt::ArrowCursor);
    EXPECT_EQ(CursorNumberFor(Qt::BitmapCursor), crDefault);
}

// A question asked in the middle of busy work is answered with the ordinary
// cursor; the busy one comes back with the answer.
TEST(WindowControl, AShownDialogHasTheOrdinaryCursorAndTheBusyOneComesBack)
{
    WindowControl busy(WindowControl::kScreenCursor, nullptr);
    busy.setScreenCursor(crHourGlass);
    // Starts as the busy cursor so that the check fails if the function passed to RunDialog is not
    // run.
    int16_t whileShown = crHourGlass;
    // The function takes the place of showing the dialog and runs while the busy cursor is lifted.
    RunDialog(DialogDescription{}, [&] {
        whileShown = ScreenCursor();
        DialogAnswer answer;
        answer.button = IDOK;
        return answer;
    });
    EXPECT_EQ(whileShown, crDefault);
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    // Set back for the same reason; the value from the first dialog would let the second check
    // pass by itself.
    whileShown = crHourGlass;
    RunFileDialog(FileDialogDescription{}, [&] {
        whileShown = ScreenCursor();
        return FileDialogAnswer{};
    });
    EXPECT_EQ(whileShown, crDefault);
    EXPECT_EQ(ScreenCursor(), crHourGlass);
}
