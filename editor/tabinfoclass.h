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
    // Flags of DeleteTab.
    static constexpr uint32_t kDeleteDocument = 0x1;   // also removed from the list and destroyed
    static constexpr uint32_t kKeepSelection = 0x2;    // no tab is selected afterwards
    static constexpr uint32_t kDeleteReopening = 0x4;  // goes on to the selection as MainFormServices::kSelectReopening
    static constexpr uint32_t kDeleteQuietly = 0x1000; // the selection afterwards is MainFormServices::kSelectQuiet
    // Removes the document's tab from every strip of the list. Throws
    // Exception for a missing argument.
    static void DeleteTab(PointerArrayManagerW* bindings, fileinfoclass* document, PointerArrayManagerW* documents,
                          uint32_t flags);

    // Flag of UpdateTab: a missing document answers 1 instead of -4.
    static constexpr uint32_t kMissingDocumentIsNoError = 0x1;
    // Refreshes caption, hint and image of the document's tab in every strip:
    // no image when it is not modified, image 5 when it is. 0; -2 missing
    // bindings or list; -4 a missing document; -3 a binding without a strip.
    static int UpdateTab(PointerArrayManagerW* bindings, fileinfoclass* document, PointerArrayManagerW* documents,
                         uint32_t flag);
    // Flags of UpdateForFileInfoChange.
    static constexpr uint32_t kReplaceInList = 0x1;    // the new document first takes the old one's place in the list
    static constexpr uint32_t kRefreshNewTabs = 0x4;   // its tabs are refreshed afterwards
    static constexpr uint32_t kDontSelectNew = 0x8;
    // The new document takes the old one's tab in every strip and is selected.
    // Exception when kReplaceInList finds the old one not in the list. 0; -2 a
    // missing argument, -3 a binding without a strip.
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
// Flag of FindFileInfoByEditDocument; without it the answer is null.
inline constexpr uint32_t kFindByEditDocument = 0x1;
// The first document of the list that holds the editor document.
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
// of a tab (with the flags of MainFormServices::SelectTab) and the two flags
// that enable its tab-change handling. Set by the main window while it exists.
struct TabWindowServices {
    int (*SelectTab)(QTabBar* tabs, fileinfoclass* document, int flags) = nullptr;
    int (*SelectTabWithIndex)(QTabBar* tabs, int index, int flags) = nullptr;
    bool* TabSelectionEnabled = nullptr;
    bool* TabChangeEnabled = nullptr;
};
extern TabWindowServices TabWindow;

// The delete callback of the list of bindings.
bool DeleteTabInfoItem(void* item);
