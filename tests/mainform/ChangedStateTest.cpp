// Typing shows at once: the modified item of the status bar, the tab and the
// caption follow the document's changed state, the position item the caret.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/fileinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

class ChangedStateTest : public MainWindowTest {
protected:
    // The window after its deferred start-up, showing a file of its own.
    fileinfoclass* StartedWithFile()
    {
        Open();
        RunIdleCalls(1);
        path_ = QString::fromStdString((root_ / "page.html").string());
        std::ofstream(path_.toStdString(), std::ios::binary) << "<p>\r\n";
        AddNewFileTabParmClass parameters(StrStoreW(path_).getString(), 0, -1);
        EXPECT_EQ(window_->Documents().AddNewFileTab(&parameters), TZOVQEForm::kOpenDone);
        return window_->GetCurrentFileInfo();
    }

    // What the window shows of the document's state: status item, tab, caption.
    QStringList Shown() const
    {
        return {window_->DocModifiedStatusBarLabel->text(),
                window_->LMDTabControl1->tabText(window_->LMDTabControl1->currentIndex()), window_->windowTitle()};
    }
    QStringList ShownUnchanged() const
    {
        return {QStringLiteral("UNCHANGED"), QStringLiteral("page.html"),
                QStringLiteral("Markvane Zaru v11.02 - ") + path_};
    }
    QStringList ShownChanged() const
    {
        return {QStringLiteral("CHANGED"), QStringLiteral("page.html**"),
                QStringLiteral("Markvane Zaru v11.02 - ") + path_ + QStringLiteral("**")};
    }

    void Type(const char* keys)
    {
        QTest::keyClicks(window_->LMDEdit1, QString::fromLatin1(keys));
        QApplication::processEvents();
    }

    QString Position() const { return window_->DocLocationStatusBarLabel->text(); }

    QString path_;
};

} // namespace

TEST_F(ChangedStateTest, TypingShowsTheChangeAndTheCaretAtOnceAndTheSavePointTakesItBack)
{
    fileinfoclass* document = StartedWithFile();
    TZOVQEForm& window = *window_;
    EXPECT_EQ(Shown(), ShownUnchanged());

    window.LMDEdit1->setCaretOffset(3);
    Type("ab");
    EXPECT_EQ(Shown(), ShownChanged());
    EXPECT_EQ(Position(), QStringLiteral("1: 6"));
    QTest::keyClick(window.LMDEdit1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Position(), QStringLiteral("2: 1"));

    // Undoing back to the save point, and saving, bring the unchanged state back.
    window.LMDEdit1->undo();
    QApplication::processEvents();
    EXPECT_EQ(Shown(), ShownUnchanged());
    Type("x");
    EXPECT_EQ(Shown(), ShownChanged());
    window.SetFileSaved(document);
    EXPECT_EQ(Shown(), ShownUnchanged());

    QTest::keyClick(window.LMDEdit1, Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_EQ(window.EditorStatusBarInsOvrLabel->text(), QStringLiteral("OVR"));
}

TEST_F(ChangedStateTest, TypingIntoTheStartUpPlaceholderKeepsItFromBeingReplaced)
{
    Open();
    RunIdleCalls(1);
    fileinfoclass* placeholder = window_->GetCurrentFileInfo();
    ASSERT_TRUE(placeholder->State & fileinfoclass::StateReplaceable);
    Type("draft");
    EXPECT_FALSE(placeholder->State & fileinfoclass::StateReplaceable);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Markvane Zaru v11.02 - [Untitled]**"));
}
