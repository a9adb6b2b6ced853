#pragma once
// interfaceclass: the user-interface settings ("Editor\Interface"): window
// bounds, the five interface option words, the show-once notice bits, the
// recent lists, the file filters of the open and save dialogs, dialog
// positions and a few limits.

#include "foundation/StrStoreExW.h"
#include "foundation/StrStoreW.h"
#include "foundation/StringArrayStoreW.h"

#include <QRect>

#include <cstdint>

class OlmRegistryExW;
class volatileclass;

class interfaceclass {
public:
    // InterfaceFlags40 bits named by their users.
    enum : uint32_t {
        kResultsWindowVisible = 0x400,
        kFullScreen = 0x800,
        kMaximized = 0x4000,
        kUseWebCredentials = 0x80000,
    };
    // Flags2V45 bits named by their users.
    enum : uint32_t {
        kValidateWhenOpened = 0x2,
    };

    // Defaults, then the file filters: the stored ones merged with the
    // built-in ones and stored back; when that store fails the run-time state
    // is told to quit.
    interfaceclass(OlmRegistryExW* store, volatileclass* state);
    ~interfaceclass();
    interfaceclass(const interfaceclass&) = delete;
    interfaceclass& operator=(const interfaceclass&) = delete;

    // The window defaults for a screen and its work area: 10, 10, 780, 580,
    // with 20 and the work area less twice that on a screen wider than 1023
    // (left, width) or higher than 767 (top, height) pixels.
    void SetWindowDefaults(const QRect& screen, const QRect& workArea);
    // FileFilter and DefaultFilterIndex from FileFilters.
    void BuildFileFilter();

    int32_t MainFormLeft = 10;
    int32_t MainFormTop = 10;
    int32_t MainFormHeight = 580;
    int32_t MainFormWidth = 780;
    int32_t HorzSplit1Position = 150;
    float SplitRatio = 0.5f;
    // Interface option word 1, stored as "Flags40" under "Editor\Interface";
    // not the editor option word of the same stored name.
    uint32_t InterfaceFlags40 = 0x2dc2018f;
    uint32_t Flags2V45 = 0x3ab70000;
    uint32_t Flags3 = 0x3fffcbf1;
    uint32_t Flags4 = 0x3fffff00;
    uint32_t Flags5 = 0x7fffff00;
    uint32_t TextInserterFlags = 4093;
    int32_t DragDropWindowTop = 20;
    int32_t DragDropWindowLeft = 20;
    StringArrayStoreW Reopen{15};
    StringArrayStoreW OpenFromWeb;
    StringArrayStoreW OpenFromWebAgents{30};
    StringArrayStoreW OpenFromWebAcceptLanguages;
    StringArrayStoreW OpenFromWebUsernames;
    StringArrayStoreW OpenFromWebPasswords;
    StringArrayStoreW ReopenFolders{15};
    int32_t DefaultFilterIndex = 1;
    StrStoreW FileFilter;
    StringArrayStoreW FileFilters;
    StrStoreW LastOpenFileFolder;
    StrStoreW LastSaveFileFolder;
    StrStoreW ResultsWindowFontName;
    uint32_t TipFlags = 0x3fffffff;
    int32_t TipCurrentIndex = -1;
    int32_t QuickUpdateCheckLastDate_liteV110 = 0;
    int32_t QuickUpdateCheckDays = 7;
    StrStoreW QuickUpdateCheckLastMessage_liteV110;
    StrStoreExW OpenFromWebProgressFormPosition;
    StrStoreExW OpenFromWebFormPosition;
    StrStoreExW PrintPreviewFormPosition;
    StrStoreExW EditorOptionsFormPosition;
    StrStoreExW EditorSearchDlgOptions;
    int32_t EditorMaxLineLengthToParse = 2000;
    int32_t EditorPreciseScrollbarsMaxSize = 200000;

private:
    void MergeFileFilters(OlmRegistryExW* store, volatileclass* state);
};
