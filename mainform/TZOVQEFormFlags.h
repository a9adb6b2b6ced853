#pragma once
// The flag words and result codes of the main window's operations. The
// window inherits them, so callers name them TZOVQEForm::k...; they live
// here to keep the window's own declaration readable.

#include "editor/MainFormServices.h"

#include <cstdint>

struct TZOVQEFormFlags {
    // Flags of UpdateStatusBar.
    enum : uint8_t {
        kBarChanged = 0x01,
        kBarUnchanged = 0x02,
        kBarFromState = 0x04,
        kBarInsertMode = 0x08,
        kBarPosition = 0x10,
        kBarReadOnly = 0x20,
        kBarCurrentDocument = 0x40,
        kBarNoDocument = 0x80,
    };
    // Status bar items, by index.
    enum : int {
        kItemLocation = 0,
        kItemInsertMode = 2,
        kItemModified = 4,
        kItemStatusText = 6,
        kStatusItemCount = 7,
    };
    // Flags of ShowNotAvailable: which notices to show.
    enum : uint8_t {
        kNotAvailableNoMessages = 0x01,
        kNotAvailableTidy = 0x08,   // HTML Tidy belongs to other editions
    };
    // Flags of UpdateFormCaption.
    enum : int { kCaptionLeaveAsIs = 0x2 };
    // Flags of SaveLastOpenFiles.
    enum : int { kLastOpenFilesKeepStoreOpen = 0x2 };   // for the writes that follow
    // Flags of LoadToolbarLayout and SaveToolbarLayout.
    enum : int { kLayoutDocksStayUnlocked = 0x1 };
    // Results of AddNewFileTab.
    enum : int {
        kOpenDone = 0,           // opened, already open (selected), or a download started
        kOpenDeclined = 1,       // the user declined a file of unrecognised type
        kOpenCancelled = MainFormServices::kOpenCancelledByUser,   // the user cancelled the load-error dialog
        kOpenShuttingDown = 3,
        kOpenTemporaryDeclined = 4,
        kOpenNoDocument = -1,
        kOpenNotListed = -2,
        kOpenNotSelected = -3,
        kOpenLoadFailed = -6,
        kOpenNoBinding = -7,
        kOpenNoStrip = -8,
        kOpenDownloadFailed = -9,
        kOpenNoTab = -11,
    };
    // Flags of OpenFileDialog.
    enum : int { kOpenWithEncoding = 0x1, kOpenFromRecentList = 0x4 };
    // Flags of CloseFileTab.
    enum : int {
        kCloseOfferCancel = 0x00001,        // the save question has a Cancel button
        kCloseWithoutAsking = 0x00002,      // changes are lost
        kCloseNoClosedStatus = 0x00004,
        kCloseInBatch = 0x00010,            // no neighbour is selected, during or after
        kCloseLeaveStripsEmpty = 0x00040,   // no placeholder for a strip left empty
        kCloseQuiet = 0x01000,              // no status texts; selections without status bar and summary
        kCloseKeepFocus = 0x02000,          // selections do not move the focus
        kCloseSaveWithoutAsking = 0x04000,
        kCloseOfferSaveAll = 0x08000,
        kCloseAskOnly = 0x10000,            // ask and save; the document stays open
    };
    // Results of CloseFileTab.
    enum : int {
        kCloseDone = 0,            // closed, or with kCloseAskOnly asked (and saved) and left open
        kCloseCancelled = 1,       // the question or the save was cancelled
        kCloseShuttingDown = 2,
        kCloseSavedAll = 3,        // "Save All" was chosen and the document saved
        kCloseNoStrip = -1,
        kCloseNoDocument = -2,
        kCloseSaveFailed = -3,
        kCloseNoTab = -7,
    };
    // Flags of CloseALLFiles.
    enum : int {
        kCloseAllAfterQuestions = 0x01,     // passed by the shutdown's closing call; tested nowhere
        kCloseAllWithoutAsking = 0x02,
        kCloseAllLeaveStripsEmpty = 0x08,
        kCloseAllAskOnly = 0x10,            // ask and save; every document stays open
    };
    // Flags of CloseAllTabFiles.
    enum : int {
        kCloseTabsNoPlaceholder = 0x01,   // no placeholder afterwards (kCloseLeaveStripsEmpty for each)
        kCloseTabsIgnored = 0x02,         // passed by some callers; has no effect
        kCloseTabsWithoutAsking = 0x04,
        kCloseTabsAskOnly = 0x10,
    };
    // Flags of SaveFileTab.
    enum : int {
        kSaveAs = 0x01,               // the file dialog (always for a document not on disk)
        kSaveWhenNeeded = 0x02,       // a file on disk that is not modified is skipped
        kSaveNoDiskQuestion = 0x04,   // no question about changes made on disk
        kSaveSkipReadOnly = 0x08,
        kSaveCopyBackup = 0x10,       // a copy/backup: the document keeps its path and state
        kSaveCopyStep = 0x20,         // writes the copy to the path chosen for it
        kSaveWithEncoding = 0x40,     // the encoding dialog
    };
    // Results of SaveFileTab.
    enum : int {
        kSaveDone = 0,                // saved, or nothing to do
        kSaveCancelled = 1,
        kSaveNoDocument = -1,
        kSaveTabNotUpdated = -2,
        kSaveNoStrip = -3,
        kSaveNoBinding = -4,
        kSaveShuttingDown = -5,
        kSaveFailed = -6,
        kSaveNoTab = -7,
    };
    // Bits of CheckFileTimes's in/out word.
    enum : int { kReloadAllChosen = 0x1 };
    // Results of CheckFileTimes.
    enum : int {
        kDiskCheckDone = 0,          // nothing to do, or done
        kDiskCheckChanged = 1,       // changed on disk (report only)
        kDiskCheckNotReloaded = 2,   // a reload was attempted and did not take place
        kDiskCheckShuttingDown = 3,
    };
    // Flag of ReloadFile.
    enum : int { kReloadOfferCancel = 0x1 };
    // Results of ReloadFile.
    enum : int {
        kReloadDone = 0,          // also after a reload error, which has been shown
        kReloadNoDocument = 1,
        kReloadNoSource = 2,
        kReloadDeclined = 3,
        kReloadCancelled = 4,
    };
    // Flags of ReloadAllDocuments.
    enum : int {
        kReloadAllChangedOnly = 0x1,    // only documents changed on disk
        kReloadAllCountOneMore = 0x2,   // the caller has just reloaded one
    };
    // Results of InsertTextAtCaret.
    enum : int { kInsertedAtCaret = 0, kInsertNoText = 1, kInsertNoDocument = 2 };
    // Flags of InserterCommand.
    enum : uint32_t {
        kInserterEditConfiguration = 0x01,     // the configuration file opens in a tab
        kInserterReloadConfiguration = 0x02,   // the toolbar is built again from the file
        kInserterHide = 0x10,                  // the inserter's bit is cleared and its toolbar hidden
    };
    // Flags of ApplyInterfaceSettings.
    enum : int {
        kApplyKeepBounds = 0x01,          // the window bounds are not stored first
        kApplyRefreshAll = 0x02,          // ends with a full RefreshUI
        kApplyViewSettingsOnly = 0x04,    // the editor views and the toolbar check marks only
        kApplyAtConstruction = 0x08,      // passed by the constructor; tested nowhere
        kApplyKeepScheme = 0x10,          // the current document's scheme is not assigned again
        kApplyKeepViews = 0x20,           // only the panels around the views change: the views are left as they are
    };
    // Flags of CheckWritableView. kWritableKeepFocus is the idle refresh's
    // question: a read-only view gives way to the current one without the
    // focus, and a refusal is not reported (it would sound on every idle call).
    enum : int { kWritableKeepFocus = 0x1 };
    // Flags of ValidateIt.
    enum : int {
        kValidateItCurrent = 0x1,
        kValidateItGiven = 0x2,
        kValidateItClearJobFlag = 0x4,
        kValidateItKeepFocus = 0x40,
    };
    // ValidateIt's answer while another validation runs: nothing was started.
    static constexpr int kValidateItBusy = -3;
    // Flags of ValidateAll.
    enum : int { kValidateAllNoDialog = 0x1 };   // no results dialog
    // Flags of GoToNextMessage.
    enum : int {
        kStepPlain = 0x1,
        kStepErrorsAndWarnings = 0x2,
        kStepShowMessagePage = 0x4,
        kStepKeepFocus = 0x40,
    };
    // Flags of UpdateResultsView, passed on to the document's refresh of the list.
    enum : uint8_t {
        kResultsSyncLines = 0x01,         // message lines follow their bookmarks before the fill
        kResultsRefill = 0x02,            // filled again even when the list shows the document
        kResultsChanged = 0x04,           // passed when the results are new; tested nowhere
        kResultsRefreshCommand = 0x20,    // passed by Refresh View; tested nowhere
        kResultsPassedOn = kResultsSyncLines | kResultsRefill | kResultsChanged | kResultsRefreshCommand,
    };
    // Flags of ShowResultsWindow.
    enum : uint8_t { kResultsWindowReapply = 0x1 };   // acts even when the window already is so
    // Modes of CopyResultsToClipboard.
    enum : int {
        kCopyLinksAll = 1,   // the links export, which this build lacks: nothing is copied
        kCopyAllMessages = 2,
        kCopySelectedMessage = 8,
        kCopyLinksBad = 17,  // likewise
    };
    // Flags of RemoveLeadingSeparators.
    enum : int { kDeleteLeadingSeparators = 0x1 };   // without it nothing is removed
};
