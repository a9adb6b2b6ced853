#pragma once
// DocumentTabs: the open documents as the two tab strips show them: which
// strip and document are current, how a document becomes the one its strip
// shows, and the strips' views (a DocumentViewCache each); and the commands on
// them (open, save, close, reload, tab navigation), which it registers in the
// window's command table. It reaches the main window only through
// DocumentTabsHost; the window reaches it through TZOVQEForm::Documents().
//
// The implementation is split by concern:
//   DocumentTabsCommands.cpp  the commands on the documents, registered
//   DocumentTabsTabs.cpp    the current strip and document, tab selection
//   DocumentTabsViews.cpp   the strips' views, a new version shown in them
//   DocumentTabsOpen.cpp    opening documents in tabs, the placeholder, downloads
//   DocumentTabsOpenCommands.cpp  New, Open, Open from the Web, the file the selection names
//   DocumentTabsFiles.cpp   Close Complete, the file path commands
//   DocumentTabsSave.cpp    saving documents
//   DocumentTabsClose.cpp   closing documents with the save question
//   DocumentTabsReload.cpp  changes on disk, reloading
//   DocumentTabsViewer.cpp  the external viewer
//   DocumentTabsMajorChanges.cpp  Undo and Redo Last Major Change
//   DocumentTabsLastOpen.cpp  the documents open at the end of a run, opening many at once
// and the menus it owns: RecentFiles (the recent lists) and TemplateMenu (New from Template).

#include "mainform/TZOVQEFormFlags.h"
#include "mainform/documents/DocumentViewCache.h"
#include "mainform/documents/RecentFiles.h"
#include "mainform/documents/TemplateMenu.h"

#include <QPointer>
#include <Qt>

#include <array>
#include <memory>
#include <vector>

class DocumentTabsHost;
class EditDocument;
class EditView;
class QEvent;
class QObject;
class QPoint;
class QTabBar;
class AddNewFileTabParmClass;
class CommandTable;
struct CommandItems;
class PointerArrayManagerW;
class fileinfoextraclass;
class StrStoreW;
class StringArrayStoreW;
class fileinfoclass;
class tabinfoclass;

class DocumentTabs : public TZOVQEFormFlags {
public:
    explicit DocumentTabs(DocumentTabsHost& host) : host_(host), recent_(*this, host), templates_(*this, host) {}
    DocumentTabs(const DocumentTabs&) = delete;
    DocumentTabs& operator=(const DocumentTabs&) = delete;

    // The two strips, once the window has made them; their views are StripViews(0) and (1).
    void AttachStrips(QTabBar* first, QTabBar* second) { strips_ = {first, second}; }
    DocumentViewCache& StripViews(int strip) { return views_.at(size_t(strip)); }
    RecentFiles& Recent() { return recent_; }
    TemplateMenu& Templates() { return templates_; }
    // The commands on the documents, triggered by the window's items.
    void RegisterCommands(CommandTable& commands, const CommandItems& items);

    // --- The current strip and document, tab selection (DocumentTabsTabs.cpp) ---------------
    // The strip of the current editor view; null (reported) when it has none.
    QTabBar* CurrentStrip();
    // The document of the current strip's current tab; a strip without a
    // selection first selects its first tab.
    fileinfoclass* Current();
    // Makes the document the strip's selected one (null strip: the current
    // one) and shows it in the strip's view: 6 tab selection disabled, 5
    // already inside a selection (unless kSelectNested), else SelectTabWork's.
    int SelectTab(QTabBar* tabs, fileinfoclass* document, int* inout, int flags);
    // 0 done, 1 the document changed on disk (kSelectCheckDiskOnly), 2 already
    // current (kSelectKeepWhenCurrent), 3 shutting down, 4 empty strip, 6
    // tab selection disabled, negative after a report. *inout (when given)
    // carries a "Reload All" answer in and out (kReloadAllChosen).
    int SelectTabWork(QTabBar* tabs, fileinfoclass* document, int* inout, int flags);
    // The document of the tab at index (at or past the end: the last; negative:
    // the selected one): as SelectTab, 4 for an empty strip.
    int SelectTabWithIndex(QTabBar* tabs, int index, int* inout, int flags);
    // The strips' change event: the strip has already changed its selection.
    void TabControlChange(QTabBar* tabs);
    void UpdateFirstLastTabButtons(QTabBar* tabs);
    int FindFirstVisibleTab(QTabBar* tabs);
    int FindLastVisibleTab(QTabBar* tabs);
    // The message window: the text of the message last chosen in the document, or nothing.
    void ShowSelectedMessageText(fileinfoclass* document);

    // --- The strips' views (DocumentTabsViews.cpp) -------------------------------------------
    // Makes the strip's view of the document the one it shows; false when the strip kept none of its views.
    bool ShowDocumentInStrip(QTabBar* tabs, EditDocument* document);
    // Every editor view of both strips, shown or kept.
    std::vector<EditView*> EditorViews() const;
    // Both strips' views of the old version, shown or kept, go over to the new one.
    void ShowVersionInViews(fileinfoclass& oldVersion, fileinfoclass& newVersion, bool keepPlace);

    // The open document of that path (compared as absolute, clean paths), or
    // null; *tabs (when given) receives the current strip.
    fileinfoclass* FindOpenFile(const StrStoreW& path, QTabBar** tabs);

    // --- Opening documents (DocumentTabsOpen.cpp) ---------------------------------------------
    // Opens the block's file in a new tab, selects it when it is open
    // already, or starts the download of a web address.
    int AddNewFileTab(AddNewFileTabParmClass* parameters);
    // Gives every empty strip a reusable placeholder document: 0; 1 shutting
    // down; negative as AddNewFileTab, or -1 without tab bindings.
    int UpdateTabControls();
    // Downloads the record's address into the temporary folder and opens it
    // in a new tab when it arrives: 0 started, -1 no record, -2 not started.
    int StartOpenFromWeb(std::unique_ptr<fileinfoextraclass> record, const char16_t* fileName, int flags);
    // A finished download: opens what arrived. 0, or -2 when the download failed.
    int OpenDownloadedDocument(fileinfoextraclass* record);

    // --- The open commands (DocumentTabsOpenCommands.cpp) -------------------------------------
    void FileNewClick();
    // flags: kOpenWithEncoding.
    void FileOpenClick(int flags);
    // The Open dialog in the folder (or at the file, which it preselects);
    // flags: kOpenWithEncoding, kOpenFromRecentList.
    void OpenFileDialog(const char16_t* folder, int flags, int32_t codePage, const char16_t* file);
    void FileOpenFromTheWebClick();
    // Opens the file that the current view's selection names.
    void EditorPopupOpenFileClick();

    // --- The smaller File menu commands (DocumentTabsFiles.cpp) -------------------------------
    // Closes every validated document without errors or warnings.
    void FileCloseCompleteClick();
    // Both report on the status bar only; nothing without a document.
    void CopyPathToClipboard(fileinfoclass* document);
    void OpenFileLocation(fileinfoclass* document);
    // Whether the current document has a folder to show (Open File Location).
    bool CanOpenFileLocation();

    // --- Saving documents (DocumentTabsSave.cpp) ---------------------------------------------
    // The save commands on the current document (flags: kSaveWithEncoding), and Save All.
    void FileSaveClick(int flags);
    void FileSaveAsClick();
    void FileSaveCopyClick();
    void FileSaveAllClick();
    // target: a folder to save into (Save As into a recent folder), or null.
    int SaveFileTab(QTabBar* tabs, fileinfoclass* document, int flags, const char16_t* target);
    int SaveFileTabWithIndex(QTabBar* tabs, int index, int flags, const char16_t* target);
    // 0, 1 cancelled, -3 a save failed, -4 shutting down, -1 / -2 reports.
    int SaveAllTabFiles(QTabBar* tabs);
    // 0, 1 cancelled, -1 a save failed, -3 shutting down, -2 report.
    int SaveALLFiles();
    // 0, or -3 / -2 after a report.
    int UpdateTab(QTabBar* tabs, fileinfoclass* document);

    // --- Tab navigation and closing documents (DocumentTabsClose.cpp) --------------------------
    void ViewNextDocumentClick();
    void ViewPreviousDocumentClick();
    void FirstTabBtnClick();
    void LastTabBtnClick();
    // The strips' mouse presses, from the window's event filter; true when the press was taken.
    bool TabStripEventFilter(QObject* watched, QEvent* event);
    // A mouse press on a tab strip: the middle button closes the tab under the
    // pointer, other buttons but the left select it; beside every tab nothing happens.
    void TabControlMouseDown(QTabBar* tabs, Qt::MouseButton button, const QPoint& position);
    void FileCloseClick();
    void FileCloseAllClick();
    // Every document closed (flags: kCloseAll...): 0; 1 when one stayed open; 2 shutting down.
    int CloseALLFiles(int flags);
    // Closes the document (asking about its changes as the flags say): its
    // tabs go from every strip and it is deleted; a neighbour takes its place.
    int CloseFileTab(QTabBar* tabs, fileinfoclass* document, int flags);
    // The document of the tab at index (-1 the selected one) closed as CloseFileTab does.
    int CloseFileTabWithIndex(QTabBar* tabs, int index, int flags);
    // 0 all closed, 1 cancelled, -3 a close failed, 2 shutting down, -1 / -2 reports.
    int CloseAllTabFiles(QTabBar* tabs, int flags);

    // --- Changes on disk and reloading (DocumentTabsReload.cpp) -------------------------------
    // Compares the current document with its file. Flags: MainFormServices::kFileTimes...
    int CheckFileTimes(int flags, int* inout);
    void FileReloadClick();
    int ReloadFile(fileinfoclass* document, int flags);
    void ReloadAllDocuments(QObject* sender, int flags);

    // --- The external viewer (DocumentTabsViewer.cpp) -------------------------------------------
    // Shows the current document in the desktop's viewer, saving it first when it must be.
    void ViewExternalBtnClick();

    // --- The last open documents, opening many (DocumentTabsLastOpen.cpp) ------------------------
    // The list of documents open at the end of the last run.
    void LoadLastOpenFiles(StringArrayStoreW& documents);
    // flags: kLastOpenFilesKeepStoreOpen. Nothing is written when the list did not change.
    void SaveLastOpenFiles(int flags);
    // The start-up's reopening of the last run's documents.
    void ReopenLastDocuments();
    // Many documents open one after another: the strips lay out their tabs once at the end.
    void BeginOpeningMany();
    void EndOpeningMany();
    bool OpeningMany() const { return openingMany_ > 0; }

    // --- Major changes (DocumentTabsMajorChanges.cpp) -----------------------------------------
    // Undo true steps back to the older version, false forward to the newer.
    void SwapMajorChange(bool undo);

    // The two flags that enable the handling of tab changes (cleared while tabs are being removed).
    bool TabSelectionEnabled = true;
    bool TabChangeEnabled = true;
    bool TabSwitching = false;
    // Set by every AddNewFileTab: whether the editor takes the focus after an open.
    bool FocusEditorAfterOpen = true;

private:
    void RegisterOpenAndSaveCommands(CommandTable& commands, const CommandItems& items);
    DocumentViewCache* ViewsOf(const QTabBar* tabs);
    EditView* NewStripView(QTabBar* tabs, DocumentViewCache& kept);
    void BringViewToFront(DocumentViewCache& kept, tabinfoclass& binding, EditView* shown, EditView* view);
    int DownloadIntoNewTab(QTabBar* tabs, const char16_t* address);
    int SelectOpenDocument(QTabBar* tabs, fileinfoclass* document, uint32_t flags, int selectFlags);
    // 0 open it, 1 the user declined, 2 open it as HTML without asking.
    int AskToOpenUnknownType(const char16_t* name);
    // Asks whether to create the missing file and creates it: false when the user declined.
    bool OfferToCreate(const StrStoreW& path);
    void PrepareNewDocument(fileinfoclass& document, const AddNewFileTabParmClass& parameters);
    // The load loop: the document goes into the list on success; the result as AddNewFileTab's.
    int LoadNewDocument(std::unique_ptr<fileinfoclass>& created, PointerArrayManagerW& documents,
                        const StrStoreW& path, uint32_t flags);
    // The load-error dialog, whose content goes to content; the answer.
    int ShowLoadError(const StrStoreW& path, const StrStoreW& reason, uint32_t flags, StrStoreW& content);
    void ReplacePlaceholder(QTabBar* tabs, PointerArrayManagerW& documents, uint32_t flags);
    // The save question of CloseFileTab: the button that closed it.
    int AskToSaveChanges(QTabBar* tabs, fileinfoclass* document, int flags, int selectFlags);
    // Refreshes the document's tabs unless the save was a copy, and tells of a cancel; the result.
    int EndSave(QTabBar* tabs, fileinfoclass* document, int flags, int result);
    int WriteCopy(fileinfoclass& document);
    int WriteToOwnPath(QTabBar* tabs, fileinfoclass& document);
    // The file dialog until a name is accepted, then the write under it.
    int SaveAsDialog(QTabBar* tabs, fileinfoclass& document, int flags, const char16_t* target);
    // What AcceptSaveName answers beside kSaveDone (take the name) and kSaveCancelled.
    static constexpr int kSaveAgain = 2;   // show the dialog again
    // The refusal of a name another open document has, and the overwrite question.
    int AcceptSaveName(const fileinfoclass& document, const StrStoreW& path, bool copy);
    // The "Reload Document?" question of a document changed on disk: a DiskAnswer.
    int AskReloadChangedDocument(fileinfoclass* document, int flags);
    void WarnDocumentGone(fileinfoclass* document);
    // ReloadFile; reloaded tells whether the text now is the source's.
    int ReloadFileWork(fileinfoclass* document, int flags, bool& reloaded);
    // Saves the document first when it must be and may be: whether it was saved.
    bool SaveBeforeViewing(fileinfoclass* document);

    DocumentTabsHost& host_;
    std::array<QTabBar*, 2> strips_{};
    std::array<DocumentViewCache, 2> views_;
    // Nested SelectTab calls.
    int selectTabDepth_ = 0;
    // Set while a disk check or a reload asks or loads, so that a check from a
    // nested event loop (activation, a synchronous download) does not ask again.
    bool reloadRunning_ = false;
    // What SaveLastOpenFiles wrote last.
    std::unique_ptr<StringArrayStoreW> lastOpenFilesSaved_;
    // Nested BeginOpeningMany calls, and the tab strips hidden meanwhile.
    int openingMany_ = 0;
    std::vector<QPointer<QTabBar>> hiddenStrips_;
    RecentFiles recent_;
    TemplateMenu templates_;
};
