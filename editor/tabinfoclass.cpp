/*
 * Keeps the tabs of several strips in step with one document list. An operation walks the bindings
 * that name the list, finds the document's tab by the pointer stored in the tab's data, and
 * changes that tab. Adding, updating and replacing share a helper that checks the strips first;
 * deleting has its own loop, because selection must wait until the tabs are gone. Selecting is
 * left to the window through the callbacks in TabWindow, whose handling flags are cleared while
 * tabs are removed.
 */
#include "editor/tabinfoclass.h"

#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "platform/Exception.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// Its pointers start null and are tested before use, so the tab operations also work with no
// window set and then just leave out the callbacks.
TabWindowServices TabWindow;

namespace {

constexpr char kBindingProperty[] = "zovTabBinding";
constexpr char kTabControlProperty[] = "zovTabControl";

// The value comes back through void*, so T must be the very type that was stored; a property never
// set gives null.
template <class T>
T* PointerProperty(const QObject* object, const char* name)
{
    return object ? static_cast<T*>(object->property(name).value<void*>()) : nullptr;
}

// Clears the window's tab-change flags for the life of the scope.
class TabChangeSuspension {
public:
    explicit TabChangeSuspension(bool alsoSecond)
    {
        Suspend(TabWindow.TabSelectionEnabled, first_);
        if (alsoSecond)
            Suspend(TabWindow.TabChangeEnabled, second_);
    }
    ~TabChangeSuspension()
    {
        if (first_)
            *first_->flag = first_->saved;
        if (second_)
            *second_->flag = second_->saved;
    }
    TabChangeSuspension(const TabChangeSuspension&) = delete;
    TabChangeSuspension& operator=(const TabChangeSuspension&) = delete;

private:
    // The flag's address is kept with its old value, so a flag that was already false stays false
    // afterwards.
    struct Saved {
        bool* flag;
        bool saved;
    };
    static void Suspend(bool* flag, std::optional<Saved>& saved)
    {
        if (!flag)
            return;
        saved = Saved{flag, *flag};
        *flag = false;
    }

    std::optional<Saved> first_;
    std::optional<Saved> second_;
};

// The bindings of the list that show documents, each with its strip; a
// binding without a strip answers -3 before anything changes.
int ForEachStrip(PointerArrayManagerW* bindings, const PointerArrayManagerW* documents,
                 const std::function<int(tabinfoclass&)>& visit)
{
    std::vector<tabinfoclass*> matching;
    for (uint32_t index = 0; index < bindings->getCount(); ++index) {
        auto* binding = static_cast<tabinfoclass*>(bindings->getItem(index));
        if (!binding || binding->DocumentList != documents)
            continue;
        if (!binding->TabControl)
            return -3;
        matching.push_back(binding);
    }
    // A visit that fails stops the walk at once, and strips visited before it keep their change.
    // The pointers were gathered beforehand, so a visit must not destroy a binding.
    for (tabinfoclass* binding : matching)
        if (const int result = visit(*binding); result < 0)
            return result;
    return 0;
}

void ShowDocumentInTab(QTabBar& tabs, int index, fileinfoclass& document)
{
    StrStoreW name;
    tabs.setTabText(index, document.GetFileName(name, fileinfoclass::kNameTabCaption).toQString());
    const uint32_t hintFlags = fileinfoclass::kNamePath | fileinfoclass::kNameWebAddress;
    tabs.setTabToolTip(index, document.GetFileName(name, hintFlags).toQString());
    // A document without an editor document counts as unmodified and gets the empty icon, which
    // also removes an earlier mark.
    const bool modified = document.EditDocument && document.EditDocument->isModified();
    tabs.setTabIcon(index, modified ? ModifiedTabIcon() : QIcon());
}

// The bits that pass between the main window's services and the bindings unchanged.
static_assert(tabinfoclass::kDeleteQuietly == uint32_t(MainFormServices::kSelectQuiet));
static_assert(tabinfoclass::kMissingDocumentIsNoError == MainFormServices::kTabsMayBeMissing);

} // namespace

tabinfoclass::tabinfoclass() = default;

tabinfoclass::~tabinfoclass()
{
    // The strip may have been given to another binding since, whose property must survive.
    // TabControl is dereferenced here, so the strip has to be alive when its binding is destroyed.
    if (TabControl && BindingOf(TabControl) == this)
        TabControl->setProperty(kBindingProperty, QVariant());
}

void tabinfoclass::SetTabControl(QTabBar* tabs)
{
    TabControl = tabs;
    if (tabs)
        tabs->setProperty(kBindingProperty, QVariant::fromValue(static_cast<void*>(this)));
}

tabinfoclass* tabinfoclass::BindingOf(const QTabBar* tabs) { return PointerProperty<tabinfoclass>(tabs, kBindingProperty); }

int tabinfoclass::AddNewTabNew(PointerArrayManagerW* bindings, PointerArrayManagerW* documents, fileinfoclass* document)
{
    if (!bindings || !documents || !document)
        return -2;
    return ForEachStrip(bindings, documents, [document](tabinfoclass& binding) {
        QTabBar& tabs = *binding.TabControl;
        // Read before the tab is added, because QTabBar makes the first tab of an empty strip
        // current by itself.
        const bool noSelection = tabs.currentIndex() < 0;
        // Adding a tab is no selection by the user: the strip's change handling stays out of it.
        const QSignalBlocker blocker(&tabs);
        const int index = tabs.addTab(QString());
        if (index < 0)
            return -5;
        SetTabDocument(&tabs, index, document);
        ShowDocumentInTab(tabs, index, *document);
        if (noSelection)
            tabs.setCurrentIndex(tabs.count() - 1);
        return 0;
    });
}

int tabinfoclass::UpdateTab(PointerArrayManagerW* bindings, fileinfoclass* document, PointerArrayManagerW* documents,
                            uint32_t flag)
{
    if (!bindings || !documents)
        return -2;
    if (!document)
        return (flag & kMissingDocumentIsNoError) ? 1 : -4;
    return ForEachStrip(bindings, documents, [document](tabinfoclass& binding) {
        if (const int index = FindTabIndexOfDocument(binding.TabControl, document); index >= 0)
            ShowDocumentInTab(*binding.TabControl, index, *document);
        return 0;
    });
}

int tabinfoclass::UpdateForFileInfoChange(PointerArrayManagerW* bindings, fileinfoclass* newDocument,
                                          fileinfoclass* oldDocument, PointerArrayManagerW* documents, uint32_t flags)
{
    if (!bindings || !newDocument || !oldDocument || !documents)
        return -2;
    // The list changes before the strips are checked, so an answer of -3 leaves the new document
    // already in the list.
    if (flags & kReplaceInList) {
        const int index = documents->indexOf(oldDocument);
        if (index < 0)
            throw Exception(u"tabinfoclass::UpdateForFileInfoChange(): index is negative, flag 1 set");
        documents->setAt(newDocument, uint32_t(index), false, false, PointerArrayManagerW::kKeepDense);
    }
    const int result = ForEachStrip(bindings, documents, [&](tabinfoclass& binding) {
        QTabBar* tabs = binding.TabControl;
        const int index = FindTabIndexOfDocument(tabs, oldDocument);
        if (index < 0)
            return 0;
        // The tab keeps its place and carries the new document before SelectTab is called with it.
        // This step leaves the caption alone; kRefreshNewTabs asks for the refresh below.
        SetTabDocument(tabs, index, newDocument);
        if (!(flags & kDontSelectNew) && TabWindow.SelectTab)
            TabWindow.SelectTab(tabs, newDocument, MainFormServices::kSelectCheckDiskOnly);
        return 0;
    });
    if (result == 0 && (flags & kRefreshNewTabs))
        newDocument->UpdateTabs(fileinfoclass::kRefreshTabs);
    return result;
}

// Works in four steps: the tabs go, the document leaves the list, the strips select again, and the
// document is destroyed. Destruction comes last so that the selection callback still runs with a
// living document.
void tabinfoclass::DeleteTab(PointerArrayManagerW* bindings, fileinfoclass* document, PointerArrayManagerW* documents,
                             uint32_t flags)
{
    if (!bindings || !document || !documents)
        throw Exception(u"tabinfoclass::DeleteTab(PointerArrayManagerW(): a needed parameter is NULL");
    struct Reselection {
        QTabBar* tabs;
        int index;
    };
    std::vector<Reselection> reselections;
    {
        // TabSelectionEnabled is cleared in either case, TabChangeEnabled only with
        // kKeepSelection. Both get their old values back at the end of this block, before the
        // selection callback runs.
        TabChangeSuspension suspension((flags & kKeepSelection) != 0);
        for (uint32_t b = 0; b < bindings->getCount(); ++b) {
            auto* binding = static_cast<tabinfoclass*>(bindings->getItem(b));
            // Unlike in the helper, a binding without a strip is skipped here, and the other
            // strips still lose their tab.
            if (!binding || binding->DocumentList != documents || !binding->TabControl)
                continue;
            QTabBar* tabs = binding->TabControl;
            const int selected = tabs->currentIndex();
            const int removed = FindTabIndexOfDocument(tabs, document);
            if (removed < 0)
                continue;
            // Qt would pick a neighbour of its own; the index rule below decides.
            const QSignalBlocker blocker(tabs);
            tabs->removeTab(removed);
            // With three tabs and tab 1 selected, removing tab 0 gives 0, the same document;
            // removing tab 1 gives 1, the document that followed; removing tab 2 gives 1 again.
            int index = removed >= selected ? selected : selected - 1;
            // Reached when the selected last tab went: with three tabs and tab 2 selected, index 2
            // equals the new count and becomes 1. If it was the only tab, index becomes -1, and
            // the count test below skips the strip.
            if (index >= tabs->count()) {
                tabs->setCurrentIndex(0);
                index = tabs->count() - 1;
            }
            reselections.push_back({tabs, index});
        }
        if (flags & kDeleteDocument)
            documents->removeAt(uint32_t(documents->indexOf(document)), false);
    }
    if (!(flags & kKeepSelection) && TabWindow.SelectTabWithIndex) {
        const int selectFlags = MainFormServices::kSelectNoFocus | int(flags & (kDeleteReopening | kDeleteQuietly));
        for (const Reselection& reselection : reselections)
            if (reselection.tabs->count() > 0)
                TabWindow.SelectTabWithIndex(reselection.tabs, reselection.index, selectFlags);
    }
    if (flags & kDeleteDocument)
        DeleteFileInfoItem(document);
}

int FindTabIndexOfDocument(const QTabBar* tabs, const fileinfoclass* document)
{
    if (!tabs)
        return -1;
    if (!document)
        return tabs->currentIndex();
    // From the end: the document asked for most is the one whose tab was just added.
    for (int index = tabs->count() - 1; index >= 0; --index)
        if (GetTabFileInfo(tabs, index) == document)
            return index;
    return -1;
}

fileinfoclass* GetTabFileInfo(const QTabBar* tabs, int index)
{
    if (!tabs || tabs->count() == 0)
        return nullptr;
    // The current index is itself -1 when no tab is selected; the range check below then answers
    // null.
    if (index == -1)
        index = tabs->currentIndex();
    if (index < 0 || index >= tabs->count())
        return nullptr;
    return static_cast<fileinfoclass*>(tabs->tabData(index).value<void*>());
}

// A null editDocument matches the first document that has no editor document, so callers have to
// rule null out if they do not want that.
fileinfoclass* FindFileInfoByEditDocument(PointerArrayManagerW* documents, const EditDocument* editDocument,
                                          uint32_t flags)
{
    if (!(flags & kFindByEditDocument) || !documents)
        return nullptr;
    for (uint32_t index = 0; index < documents->getCount(); ++index)
        if (auto* document = static_cast<fileinfoclass*>(documents->getItem(index));
            document && document->EditDocument.get() == editDocument)
            return document;
    return nullptr;
}

QIcon ModifiedTabIcon() { return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton); }

// The tab holds only the address, so it has to be removed or given another document before its
// document is destroyed.
void SetTabDocument(QTabBar* tabs, int index, fileinfoclass* document)
{
    tabs->setTabData(index, QVariant::fromValue(static_cast<void*>(document)));
}

QTabBar* ViewTabControl(const EditView* view) { return PointerProperty<QTabBar>(view, kTabControlProperty); }

void SetViewTabControl(EditView* view, QTabBar* tabs)
{
    if (view)
        view->setProperty(kTabControlProperty, QVariant::fromValue(static_cast<void*>(tabs)));
}

bool DeleteTabInfoItem(void* item)
{
    // Runs the destructor, which reaches into the strip, so bindings have to be deleted while
    // their strips still exist.
    delete static_cast<tabinfoclass*>(item);
    return true;
}
