#include "editor/tabinfoclass.h"

#include "foundation/PointerArrayManagerW.h"
#include "editor/volatileclass.h"
#include "platform/Exception.h"
#include "platform/gui/EditDocument.h"
#include "platform/gui/EditView.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QVariant>

#include <optional>
#include <vector>

TabWindowServices TabWindow;

namespace {

constexpr char kBindingProperty[] = "zovTabBinding";
constexpr char kTabControlProperty[] = "zovTabControl";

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

} // namespace

tabinfoclass::tabinfoclass() = default;

tabinfoclass::~tabinfoclass()
{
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
        TabChangeSuspension suspension((flags & 0x2) != 0);
        for (uint32_t b = 0; b < bindings->getCount(); ++b) {
            auto* binding = static_cast<tabinfoclass*>(bindings->getItem(b));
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
            int index = removed >= selected ? selected : selected - 1;
            if (index >= tabs->count()) {
                tabs->setCurrentIndex(0);
                index = tabs->count() - 1;
            }
            reselections.push_back({tabs, index});
        }
        if (flags & 0x1)
            documents->removeAt(uint32_t(documents->indexOf(document)), false);
    }
    if (!(flags & 0x2) && TabWindow.SelectTabWithIndex) {
        for (const Reselection& reselection : reselections)
            if (reselection.tabs->count() > 0)
                TabWindow.SelectTabWithIndex(reselection.tabs, reselection.index, 0x40 | (flags & (0x4 | 0x1000)));
    }
    if (flags & 0x1)
        DeleteFileInfoItem(document);
}

int FindTabIndexOfDocument(const QTabBar* tabs, const fileinfoclass* document)
{
    if (!tabs)
        return -1;
    if (!document)
        return tabs->currentIndex();
    for (int index = 0; index < tabs->count(); ++index)
        if (GetTabFileInfo(tabs, index) == document)
            return index;
    return -1;
}

fileinfoclass* GetTabFileInfo(const QTabBar* tabs, int index)
{
    if (!tabs || tabs->count() == 0)
        return nullptr;
    if (index == -1)
        index = tabs->currentIndex();
    if (index < 0 || index >= tabs->count())
        return nullptr;
    return static_cast<fileinfoclass*>(tabs->tabData(index).value<void*>());
}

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
    delete static_cast<tabinfoclass*>(item);
    return true;
}
