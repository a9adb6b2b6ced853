// The views of the tab strips: a document keeps the view that laid it out
// across tab switches, every view of a strip behaves as the strip's view did,
// and a strip keeps a bounded number of them.

#include "mainform/MainFormTestSupport.h"
#include "editor/AddNewFileTabParmClass.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/tabinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/ViewSearch.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTabBar>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

namespace {

class EditorViewsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        files_ = root_ / "pages";
        std::filesystem::create_directories(files_);
    }

    fileinfoclass* OpenPage(const std::string& name, const std::string& bytes = "<p>text</p>\r\n")
    {
        const std::filesystem::path path = files_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        AddNewFileTabParmClass parameters(StrStoreW(QString::fromStdString(path.string())).getString(), 0, -1);
        EXPECT_EQ(window_->Documents().AddNewFileTab(&parameters), 0) << name;
        return window_->GetCurrentFileInfo();
    }

    void Choose(const fileinfoclass* document)
    {
        QTabBar* tabs = window_->LMDTabControl1;
        for (int index = 0; index < tabs->count(); ++index)
            if (GetTabFileInfo(tabs, index) == document)
                tabs->setCurrentIndex(index);   // as the user's click does
    }

    static long LastVisibleLine(EditView& view)
    {
        const long lines = view.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
        return view.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, lines - 1);
    }

    static void RunEventsFor(int milliseconds, const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds && !done())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::filesystem::path files_;
};

TEST_F(EditorViewsTest, ASwitchBackShowsTheDocumentAsItsViewWrappedIt)
{
    TZOVQEForm& window = Started();
    window.resize(640, 480);
    ASSERT_NE(window.LMDEdit1->wordWrap(), EditView::WrapMode::None);   // as a new user has it
    std::string page;
    for (int line = 0; line < 400; ++line)
        page += "<p>" + std::string(300, 'w') + " " + std::string(300, 'x') + "</p>\r\n";
    const fileinfoclass* wide = OpenPage("wide.html", page);
    EditView* view = window.LMDEdit1;
    // Scintilla wraps what is out of sight in idle time.
    RunEventsFor(5000, [view] { return LastVisibleLine(*view) >= 400 * 2; });
    const long wrapped = LastVisibleLine(*view);
    ASSERT_GE(wrapped, 400 * 2);

    const fileinfoclass* narrow = OpenPage("narrow.html");
    EXPECT_NE(window.LMDEdit1, view);
    EXPECT_EQ(window.LMDEdit1->editDocument(), narrow->EditDocument.get());
    // A View-menu toggle applies the view settings to the view out of sight
    // too, which must keep its wrapping: turned off and on, Scintilla would
    // lay out every line again.
    window.ApplyInterfaceSettings(TZOVQEForm::kApplyViewSettingsOnly);
    EXPECT_EQ(view->wrapMode(), QsciScintilla::WrapWord);
    Choose(wide);
    // Back at once, without an idle moment to wrap anything again.
    ASSERT_EQ(window.LMDEdit1, view);
    EXPECT_EQ(window.CurrentEditView, view);
    EXPECT_EQ(view->editDocument(), wide->EditDocument.get());
    EXPECT_EQ(LastVisibleLine(*view), wrapped);
    // The tests and the driver find the strip's view by its name.
    EXPECT_EQ(window.findChildren<EditView*>(QStringLiteral("LMDEdit1")), QList<EditView*>{view});
}

TEST_F(EditorViewsTest, EveryViewOfAStripTakesTheOptionsTheCommandsAndTheSearchOfTheStrip)
{
    TZOVQEForm& window = Started();
    OpenPage("a.html");
    EditView* first = window.LMDEdit1;
    ViewSearch::Of(*first).searchFirst({QStringLiteral("text"), QString(), 0, 0, 0});
    first->setOverwriteMode(true);
    OpenPage("b.html");
    EditView* second = window.LMDEdit1;
    ASSERT_NE(second, first);
    EXPECT_EQ(ViewTabControl(second), window.LMDTabControl1);
    EXPECT_EQ(ViewSearch::Of(*second).arguments().text, QStringLiteral("text"));
    EXPECT_TRUE(second->overwriteMode());
    EXPECT_EQ(second->wordWrap(), first->wordWrap());
    EXPECT_EQ(second->editorFont(), first->editorFont());
    EXPECT_EQ(second->tabWidthSetting(), first->tabWidthSetting());
    EXPECT_EQ(second->keyBindings(), first->keyBindings());
    EXPECT_EQ(second->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(second->actions().contains(window.EditorPopupCopy));
    // The window hears the view: an edit there marks the document changed.
    second->setCaretOffset(0);
    second->replaceSelection(u"x");
    EXPECT_TRUE(window.GetCurrentFileInfo()->EditDocument->isModified());

    // An option reaches the views the strip keeps out of sight as well.
    prg->Interface->InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40WordWrap;
    window.ApplyInterfaceSettings(TZOVQEForm::kApplyViewSettingsOnly);
    for (EditView* view : {first, second})
        EXPECT_EQ(view->wordWrap(), EditView::WrapMode::None);
}

TEST_F(EditorViewsTest, AStripKeepsABoundedNumberOfViewsAndReusesTheViewOfAClosedDocument)
{
    TZOVQEForm& window = Started();
    const DocumentViewCache& kept = window.Documents().StripViews(0);
    OpenPage("a.html");
    OpenPage("b.html");
    const size_t views = kept.views.size();
    EditView* ofB = window.LMDEdit1;
    ASSERT_EQ(window.Documents().CloseFileTab(nullptr, window.GetCurrentFileInfo(), 0), 0);
    OpenPage("c.html");
    EXPECT_EQ(kept.views.size(), views);
    EXPECT_EQ(window.LMDEdit1, ofB);

    for (int page = 0; page < int(DocumentViewCache::kViewsPerStrip) + 3; ++page)
        OpenPage("many" + std::to_string(page) + ".html");
    EXPECT_EQ(kept.views.size(), DocumentViewCache::kViewsPerStrip);
    EXPECT_EQ(size_t(kept.stack->count()), DocumentViewCache::kViewsPerStrip);
    EXPECT_EQ(kept.stack->currentWidget(), window.LMDEdit1);
    std::set<const EditDocument*> shown;
    for (const EditView* view : kept.views)
        shown.insert(view->editDocument());
    EXPECT_EQ(shown.size(), DocumentViewCache::kViewsPerStrip);
}

} // namespace
