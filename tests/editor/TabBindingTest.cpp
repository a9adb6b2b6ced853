// Tab strips bound to the document list, the new-tab parameter block and
// briefly flashed editor lines.

#include "editor/DocumentTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/FlashLineClass.h"
#include "editor/fileinfoclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "platform/Exception.h"
#include "gui/EditView.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

// Exercises how tab strips follow the list of open documents. Before each test two strips are
// bound to the same list, and the window's selection functions are replaced with ones that log the
// strip, index and flags they are asked for. Tests then add, delete, update or replace a document
// through the static functions of tabinfoclass and compare both strips, the list and the log. The
// log and the replaced functions are global state, so set-up clears the one and tear-down resets
// the other. The last two tests stand apart from the strips and check a parameter block and the
// list of flashed lines.
class TabBindingTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        volatileclass& state = *prg->Volatile;
        for (QTabBar* tabs : {&first_, &second_}) {
            auto binding = std::make_unique<tabinfoclass>();
            binding->SetTabControl(tabs);
            binding->DocumentList = state.Documents.get();
            // release() hands the binding over to the array, so the fixture keeps no pointer to it
            // and must not delete it.
            state.TabBindings->push(binding.release());
        }
        // This replacement really moves the strip's selection, since the deletion test reads the
        // current tab afterwards. The one for SelectTab only logs, turning the document into its
        // index at the moment of the call.
        TabWindow.SelectTabWithIndex = [](QTabBar* tabs, int index, int flags) {
            selections_.push_back({tabs, index, flags});
            tabs->setCurrentIndex(index);
            return 0;
        };
        TabWindow.SelectTab = [](QTabBar* tabs, fileinfoclass* document, int flags) {
            selections_.push_back({tabs, FindTabIndexOfDocument(tabs, document), flags});
            return 0;
        };
        // The log is static, so entries from an earlier test would still be in it.
        selections_.clear();
    }

    void TearDown() override
    {
        TabWindow = TabWindowServices{};
        DocumentTest::TearDown();
    }

    // A new document at path (not loaded), in the list and in every strip.
    fileinfoclass* Add(const char* path)
    {
        volatileclass& state = *prg->Volatile;
        // The document goes into the list before the tabs are made. The pointer returned is for
        // looking only, because the list owns the document until it is deleted or replaced.
        auto* document = new fileinfoclass(state.Documents.get());
        document->Path = Path(path);
        state.Documents->push(document);
        EXPECT_EQ(tabinfoclass::AddNewTabNew(state.TabBindings.get(), state.Documents.get(), document), 0);
        return document;
    }

    PointerArrayManagerW* Bindings() { return prg->Volatile->TabBindings.get(); }
    PointerArrayManagerW* Documents() { return prg->Volatile->Documents.get(); }

    struct Selection {
        QTabBar* tabs;
        int index;
        int flags;
    };
    // Static because the lambdas in SetUp capture nothing and could not reach a member of the
    // fixture object.
    static inline std::vector<Selection> selections_;
    QTabBar first_;
    QTabBar second_;
};

} // namespace

TEST_F(TabBindingTest, NewDocumentsGetATabInEveryStripWithoutTheStripsReportingAChange)
{
    // The spy is attached before the first tab exists, so it would also catch the change from no
    // selection to tab 0 that the first insertion brings.
    QSignalSpy changes(&first_, &QTabBar::currentChanged);
    fileinfoclass* a = Add("/site/a.html");
    fileinfoclass* b = Add("/site/b.css");
    for (QTabBar* tabs : {&first_, &second_}) {
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), 0);   // the first tab became selected, the second did not
        EXPECT_EQ(GetTabFileInfo(tabs, 0), a);
        EXPECT_EQ(GetTabFileInfo(tabs, 1), b);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("b.css"));
        EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("/site/b.css"));
    }
    EXPECT_EQ(changes.count(), 0);
    // Index -1 asks for the selected tab, here tab 0. Index 2 is one past the end of two tabs and
    // gives null, as does a null strip.
    EXPECT_EQ(GetTabFileInfo(&first_, -1), a);
    EXPECT_EQ(GetTabFileInfo(&first_, 2), nullptr);
    EXPECT_EQ(GetTabFileInfo(nullptr, 0), nullptr);
    EXPECT_EQ(FindTabIndexOfDocument(&first_, nullptr), 0);
    EXPECT_EQ(tabinfoclass::AddNewTabNew(Bindings(), Documents(), nullptr), -2);
}

TEST_F(TabBindingTest, DeletingATabSelectsTheTabThatTakesItsPlace)
{
    struct Case {
        const char* name;
        // All three are tab indexes among four tabs; selects is counted after the deletion. With 3
        // selected and 1 deleted, the selected document slides to 2. With 3 both selected and
        // deleted, 2 is the last index left.
        int selected;
        int deleted;
        int selects;
    };
    const Case cases[] = {
        {"the selected tab in the middle", 2, 2, 2},
        {"the selected last tab", 3, 3, 2},
        {"a tab left of the selection keeps its document", 3, 1, 2},
        {"a tab right of the selection", 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The strips outlive each case, so the list and both strips are emptied by hand to make
        // the indexes start at 0 again.
        Documents()->removeAll(0);
        first_.setCurrentIndex(-1);
        while (first_.count() > 0)
            first_.removeTab(0);
        while (second_.count() > 0)
            second_.removeTab(0);
        std::vector<fileinfoclass*> documents;
        for (const char* name : {"/d/0.htm", "/d/1.htm", "/d/2.htm", "/d/3.htm"})
            documents.push_back(Add(name));
        first_.setCurrentIndex(c.selected);
        second_.setCurrentIndex(c.selected);
        fileinfoclass* keep = documents[size_t(c.selected)];
        // Cleared after the selection is set up, so that the log holds just what DeleteTab asks
        // for: one entry for each of the two strips.
        selections_.clear();
        tabinfoclass::DeleteTab(Bindings(), documents[size_t(c.deleted)], Documents(), tabinfoclass::kDeleteDocument);
        ASSERT_EQ(selections_.size(), 2u);
        for (const Selection& selection : selections_) {
            EXPECT_EQ(selection.index, c.selects);
            EXPECT_EQ(selection.flags, 0x40);
        }
        EXPECT_EQ(first_.count(), 3);
        EXPECT_EQ(Documents()->getCount(), 3u);
        // When the selected document is the one deleted, keep points to a destroyed object and
        // says nothing about the new selection, so this check is for the other cases.
        if (c.deleted != c.selected) {
            EXPECT_EQ(GetTabFileInfo(&first_, -1), keep);
        }
    }
    // Flag 2 leaves the selection alone; a missing argument is refused.
    selections_.clear();
    tabinfoclass::DeleteTab(Bindings(), GetTabFileInfo(&first_, 0), Documents(), tabinfoclass::kKeepSelection);
    EXPECT_TRUE(selections_.empty());
    EXPECT_EQ(first_.count(), 2);
    // Caught by hand instead of with EXPECT_THROW because the message is compared too. A call that
    // returns normally reaches ADD_FAILURE.
    try {
        tabinfoclass::DeleteTab(Bindings(), nullptr, Documents(), 0);
        ADD_FAILURE();
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.Message(), u"tabinfoclass::DeleteTab(PointerArrayManagerW(): a needed parameter is NULL");
    }
}

TEST_F(TabBindingTest, ARenamedOrModifiedDocumentShowsSoInBothStrips)
{
    fileinfoclass* document = Add("/site/old.html");
    // Changing the path or the text is not expected to reach the tabs by itself; UpdateTab is
    // called to bring the label, tooltip and icon up to date.
    document->Path = Path("/site/new.html");
    document->EditDocument->setText(u"changed");
    EXPECT_EQ(tabinfoclass::UpdateTab(Bindings(), document, Documents(), 0), 0);
    for (QTabBar* tabs : {&first_, &second_}) {
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("new.html**"));
        EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("/site/new.html"));
        EXPECT_FALSE(tabs->tabIcon(0).isNull());
    }
    document->SetUnmodified(true);
    tabinfoclass::UpdateTab(Bindings(), document, Documents(), 0);
    EXPECT_TRUE(first_.tabIcon(0).isNull());
    // The same null document gives 1 with the flag and -4 without it, so callers that may have no
    // document can tell this from a real error.
    EXPECT_EQ(tabinfoclass::UpdateTab(Bindings(), nullptr, Documents(), tabinfoclass::kMissingDocumentIsNoError), 1);
    EXPECT_EQ(tabinfoclass::UpdateTab(Bindings(), nullptr, Documents(), 0), -4);
}

TEST_F(TabBindingTest, AReplacementTakesTheOldDocumentsTabAndPlace)
{
    fileinfoclass* other = Add("/site/other.html");
    fileinfoclass* old = Add("/site/page.html");
    // Held by the test until the list has taken it over; it has no tab of its own before the call.
    auto replacement = std::make_unique<fileinfoclass>(Documents());
    EXPECT_EQ(tabinfoclass::UpdateForFileInfoChange(Bindings(), replacement.get(), old, Documents(),
                                                    tabinfoclass::kReplaceInList),
              0);
    EXPECT_EQ(Documents()->indexOf(replacement.get()), 1);
    EXPECT_EQ(GetTabFileInfo(&second_, 1), replacement.get());
    // The log was not cleared after the two Add calls, so a size of 2 also shows that adding tabs
    // asks for no selection through these functions.
    ASSERT_EQ(selections_.size(), 2u);
    EXPECT_EQ(selections_[0].index, 1);
    EXPECT_EQ(selections_[0].flags, 0x1);
    EXPECT_EQ(GetTabFileInfo(&first_, 0), other);
    replacement.release();                         // the list owns it now
    std::unique_ptr<fileinfoclass> replaced(old);  // and the old one is the test's
    // The old document has left the list by now, so there is no place for the new one to take and
    // the call throws.
    EXPECT_THROW(tabinfoclass::UpdateForFileInfoChange(Bindings(), other, replaced.get(), Documents(),
                                                       tabinfoclass::kReplaceInList),
                 Exception);
}

TEST(AddNewFileTabParmClass, TheBlockOwnsACopyOfTheName)
{
    std::u16string name = u"/site/index.html";
    AddNewFileTabParmClass parameters(name.c_str(), AddNewFileTabParmClass::kReopenedAtStartup, 1252);
    // Changing the caller's buffer after construction would show through if the block had kept the
    // pointer.
    name[1] = u'X';
    EXPECT_EQ(std::u16string_view(parameters.FileName), u"/site/index.html");
    EXPECT_EQ(parameters.Flags, 0x0748u);
    EXPECT_EQ(parameters.CodePage, 1252);
    const AddNewFileTabParmClass blank;
    EXPECT_EQ(blank.FileName, nullptr);
    EXPECT_EQ(blank.CodePage, -1);
    EXPECT_EQ(blank.TabControl, nullptr);
}

TEST_F(DocumentTest, AFlashedLineKeepsOneItemPerViewAndOffsetAndEndsWithItsTimer)
{
    // Set before any line is flashed. A short time lets the flash run out well within the wait of
    // up to 10000 ms below.
    prg->Config->EditorFocusTime = 40;
    EditDocument document;
    document.loadText(u"one\r\ntwo\r\nthree");
    EditView view;
    view.setEditDocument(&document);
    const auto flashed = [&](int line) {
        // SCI_MARKERGET returns a bit mask of all markers on the line, so the flash marker's bit
        // is picked out.
        return (view.SendScintilla(QsciScintillaBase::SCI_MARKERGET, line) & (1 << EditDocument::kFlashMarker)) != 0;
    };
    const auto flash = [&](int32_t offset) {
        auto* item = new FlashLineClass;
        item->View = &view;
        item->Document = &document;
        item->Offset = offset;
        return item;
    };
    // Declared last and so destroyed first, while the view and document its items point to still
    // exist.
    PointerArrayManagerW list(DeleteFlashLineItem);
    ASSERT_TRUE(AddFlashLine(&list, flash(6)));
    ASSERT_TRUE(AddFlashLine(&list, flash(6)));
    EXPECT_EQ(list.getCount(), 1u);
    EXPECT_TRUE(flashed(1));
    EXPECT_EQ(FindFlashLineForLine(&list, &view, 1), list.getItem(0));
    EXPECT_FALSE(AddFlashLine(&list, nullptr));

    // qWaitFor runs the event loop, without which the timer could not fire, and returns as soon as
    // the marker is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !flashed(1); }, 10000));
    EXPECT_EQ(FindFlashLineAt(&list, &view, 6), nullptr);   // the done item goes at the lookup
    EXPECT_EQ(list.getCount(), 0u);

    // A reload removes the document's flashes at once.
    AddFlashLine(&list, flash(12));
    EXPECT_TRUE(flashed(2));
    EXPECT_TRUE(RemoveFlashLinesForDocument(&list, &document));
    EXPECT_FALSE(flashed(2));
    // The document's flash was the view's last one, so there is nothing left to remove and the
    // result is false.
    EXPECT_FALSE(RemoveFlashLinesForView(&list, &view));
}
