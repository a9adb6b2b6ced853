#pragma once
// tabinfoclass: binds one document tab strip and its editor view to the
// document list, so that adding, removing, replacing or renaming a document
// updates every tab strip that shows that list. Each tab carries its document;
// the strip carries its binding and the editor view its strip.
//
// The main window shows two strips, each bound to the one document list; the
// bindings live in the run-time state's TabBindings. The operations below take
// that list of bindings and act on every binding of the given document list.

#include <cstdint>

class EditDocument;
class EditView;
class PointerArrayManagerW;
class QIcon;
class QTabBar;
class QWidget;
class fileinfoclass;

class tabinfoclass {
public:
    tabinfoclass();
    // Takes the binding off its strip.
    ~tabinfoclass();
    tabinfoclass(const tabinfoclass&) = delete;
    tabinfoclass& operator=(const tabinfoclass&) = delete;

    // Hangs the binding on the strip (the strip's Tag) and remembers the strip.
    void SetTabControl(QTabBar* tabs);
    // The binding hung on a strip, or null.
    static tabinfoclass* BindingOf(const QTabBar* tabs);

    // Appends a tab for the document to every strip of the list: its caption
    // and hint the document's names; a strip without a selected tab selects
    // it. 0; -2 a missing argument, -3 a binding without a strip, -5 a tab
    // that could not be added.
    static int AddNewTabNew(PointerArrayManagerW* bindings, PointerArrayManagerW* documents, fileinfoclass* document);
    // Removes the document's tab from every strip of the list. Flag 1 also
    // removes the document from the list and destroys it; flag 2 leaves the
    // selection alone; flags 4 and 0x1000 go on to the selection. Throws
    // Exception for a missing argument.
    static void DeleteTab(PointerArrayManagerW* bindings, fileinfoclass* document, PointerArrayManagerW* documents,
                          uint32_t flags);

    // Refreshes caption, hint and image of the document's tab in every strip:
    // no image when it is not modified, image 5 when it is. 0; -2 missing
    // bindings or list; a missing document 1 with flag 1, else -4; -3 a
    // binding without a strip.
    static int UpdateTab(PointerArrayManagerW* bindings, fileinfoclass* document, PointerArrayManagerW* documents,
                         uint32_t flag);
    // The new document takes the old one's tab in every strip and, unless
    // flag 8, is selected. Flag 1 first puts it in the old one's place in the
    // list (Exception when the old one is not there); flag 4 refreshes its
    // tabs afterwards. 0; -2 a missing argument, -3 a binding without a strip.
    static int UpdateForFileInfoChange(PointerArrayManagerW* bindings, fileinfoclass* newDocument,
                                       fileinfoclass* oldDocument, PointerArrayManagerW* documents, uint32_t flags);

    PointerArrayManagerW* DocumentList = nullptr;
    class EditView* EditView = nullptr;
    QTabBar* TabControl = nullptr;
};

// The index of the tab that carries the document, -1 when none; a null
// document gives the strip's current index.
int FindTabIndexOfDocument(const QTabBar* tabs, const fileinfoclass* document);
// The document of a tab (index -1: the current tab), or null for a null or
// empty strip or an index out of range.
fileinfoclass* GetTabFileInfo(const QTabBar* tabs, int index);
// With flag 1, the first document of the list that holds the editor document; else null.
fileinfoclass* FindFileInfoByEditDocument(PointerArrayManagerW* documents, const EditDocument* editDocument,
                                          uint32_t flags);
// The image a tab shows for a modified document (the image list's index 5).
QIcon ModifiedTabIcon();
// The document a tab carries.
void SetTabDocument(QTabBar* tabs, int index, fileinfoclass* document);
// The tab strip hung on an editor view (its Tag), or null.
QTabBar* ViewTabControl(const EditView* view);
void SetViewTabControl(EditView* view, QTabBar* tabs);

// What the bindings need of the window that shows the strips: the selection
// of a tab and the two flags that enable its tab-change handling. Set by the
// main window while it exists.
struct TabWindowServices {
    int (*SelectTab)(QTabBar* tabs, fileinfoclass* document, int flags) = nullptr;
    int (*SelectTabWithIndex)(QTabBar* tabs, int index, int flags) = nullptr;
    bool* TabSelectionEnabled = nullptr;
    bool* TabChangeEnabled = nullptr;
};
extern TabWindowServices TabWindow;

// The delete callback of the list of bindings.
bool DeleteTabInfoItem(void* item);
