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
    // Bits of the option words, named k<word><meaning>. A set bit means what
    // the name says (the option is on, the part is shown). Bits without a
    // name keep whatever the stored word holds.

    // InterfaceFlags40.
    static constexpr uint32_t kInterfaceFlags40ResultsInFullScreen = 0x1;   // results window may show in full screen
    static constexpr uint32_t kInterfaceFlags40WordWrap = 0x2;
    static constexpr uint32_t kInterfaceFlags40MainToolbarVisible = 0x4;
    static constexpr uint32_t kInterfaceFlags40StatusBarVisible = 0x8;
    static constexpr uint32_t kInterfaceFlags40LineNumbersShown = 0x80;
    static constexpr uint32_t kInterfaceFlags40GutterShown = 0x100;   // only the gutter button's check follows it
    static constexpr uint32_t kInterfaceFlags40RightMarginShown = 0x200;
    static constexpr uint32_t kInterfaceFlags40ResultsWindowVisible = 0x400;
    static constexpr uint32_t kInterfaceFlags40FullScreen = 0x800;
    static constexpr uint32_t kInterfaceFlags40DragDropWindowVisible = 0x1000;
    static constexpr uint32_t kInterfaceFlags40Maximized = 0x4000;   // kept at exit; the next start maximises
    static constexpr uint32_t kInterfaceFlags40SplitView = 0x8000;   // the second editor view is shown
    static constexpr uint32_t kInterfaceFlags40CursorBoundToChars = 0x20000;
    // The open-from-the-web dialog's credentials box starts ticked.
    static constexpr uint32_t kInterfaceFlags40UseWebCredentials = 0x80000;
    static constexpr uint32_t kInterfaceFlags40WrapAtRightMargin = 0x200000;   // clear: at the window's width
    static constexpr uint32_t kInterfaceFlags40HorizontalSplit = 0x400000;   // clear: views side by side
    static constexpr uint32_t kInterfaceFlags40AutoIndent = 0x800000;
    static constexpr uint32_t kInterfaceFlags40BackspaceUnindents = 0x4000000;
    static constexpr uint32_t kInterfaceFlags40UseTabCharacter = 0x20000000;

    // Flags2V45.
    // A box of the link-checking or web-browser page, which this build leaves
    // out; the options dialog keeps the bit as stored.
    static constexpr uint32_t kFlags2V45AbsentPageOption = 0x1;
    static constexpr uint32_t kFlags2V45ValidateWhenOpened = 0x2;
    static constexpr uint32_t kFlags2V45SpecialCharsShown = 0x8;
    static constexpr uint32_t kFlags2V45SortMessagesByType = 0x20;
    // The A and B options belong to boxes of features this build lacks; the
    // options dialog stores both cleared.
    static constexpr uint32_t kFlags2V45AbsentFeatureOptionA = 0x40;
    static constexpr uint32_t kFlags2V45SingleClickFocus = 0x200;
    static constexpr uint32_t kFlags2V45AbsentFeatureOptionB = 0x1000;
    static constexpr uint32_t kFlags2V45SelectMessageText = 0x2000;   // clear: the span is highlighted instead
    static constexpr uint32_t kFlags2V45LinkInfoPanelShown = 0x10000;   // its menu item is hidden in this build
    static constexpr uint32_t kFlags2V45JumpToFirstProblem = 0x2000000;   // first error or warning after validating
    static constexpr uint32_t kFlags2V45EditorToolbarVisible = 0x8000000;
    static constexpr uint32_t kFlags2V45AskBeforeSecondInstance = 0x10000000;
    static constexpr uint32_t kFlags2V45RevalidateOnReload = 0x20000000;

    // Flags3.
    static constexpr uint32_t kFlags3KeepTrailingSpaces = 0x1;
    static constexpr uint32_t kFlags3MessageWindowVisible = 0x20;
    static constexpr uint32_t kFlags3PasswordSecurity = 0x40;   // web passwords are not kept; deleted at exit
    static constexpr uint32_t kFlags3LiveSpelling = 0x80;
    static constexpr uint32_t kFlags3WrapSymbolShown = 0x100;   // also paints wraps on the line-number bar
    static constexpr uint32_t kFlags3AutoTypeEndTags = 0x400;   // typing ">" closes the element
    static constexpr uint32_t kFlags3LargeIcons = 0x2000;   // cleared at the first run after installation
    static constexpr uint32_t kFlags3FileToolbarVisible = 0x4000;
    static constexpr uint32_t kFlags3AskToContinueReplaceAll = 0x8000;   // between documents
    static constexpr uint32_t kFlags3StrongAndEmShortcuts = 0x4000000;   // Ctrl+B and Ctrl+I; clear: B and I

    // Flags4.
    static constexpr uint32_t kFlags4DragDropMenuVisible = 0x1;
    static constexpr uint32_t kFlags4ToolbarsLocked = 0x4;
    static constexpr uint32_t kFlags4CloseProgressWhenDone = 0x8;
    static constexpr uint32_t kFlags4FoldingBarShown = 0x400;
    static constexpr uint32_t kFlags4BookmarkBarShown = 0x800;
    static constexpr uint32_t kFlags4QuickUpdateCheck = 0x80000;
    static constexpr uint32_t kFlags4HighlightCurrentLine = 0x100000;
    static constexpr uint32_t kFlags4ProgressOnTop = 0x200000;
    static constexpr uint32_t kFlags4FlashLines = 0x400000;   // the line the caret jumps to is flashed
    static constexpr uint32_t kFlags4ShowValidateAllResults = 0x800000;
    static constexpr uint32_t kFlags4SmartIndent = 0x4000000;
    static constexpr uint32_t kFlags4TagsMenuVisible = 0x8000000;
    static constexpr uint32_t kFlags4AutoCompleteEndTags = 0x10000000;   // typing "</" completes the end tag

    // Flags5.
    static constexpr uint32_t kFlags5SplashWindow = 0x100;
    static constexpr uint32_t kFlags5DynamicHelp = 0x1000;

    // TipFlags: a set bit means the show-once notice is still to come.
    static constexpr uint32_t kTipFlagsDefault = 0x3fffffff;   // every notice on, the tips at start-up too
    static constexpr uint32_t kTipFlagsStartupTips = 0x2;   // not a notice: tips are shown at start-up
    static constexpr uint32_t kTipFlagsDateTimeFormatsNotice = 0x8;
    static constexpr uint32_t kTipFlagsFullScreenNotice = 0x20;
    static constexpr uint32_t kTipFlagsBrowserModesNotice = 0x40;
    static constexpr uint32_t kTipFlagsLoggingNotice = 0x80;
    static constexpr uint32_t kTipFlagsBrowserDockingNotice = 0x100;
    static constexpr uint32_t kTipFlagsSourceViewerShiftNotice = 0x800;
    static constexpr uint32_t kTipFlagsTransitionalTemplateNotice = 0x1000;
    static constexpr uint32_t kTipFlagsPasswordSecurityNotice = 0x2000;
    static constexpr uint32_t kTipFlagsPhpSyntaxNotice = 0x4000;
    static constexpr uint32_t kTipFlagsFontColorNotice = 0x80000;
    static constexpr uint32_t kTipFlagsLongLineNotice = 0x400000;
    static constexpr uint32_t kTipFlagsHtml5TemplateNotice = 0x800000;
    static constexpr uint32_t kTipFlagsWindows2000Notice = 0x2000000;

    // TextInserterFlags: the inserter toolbars shown, one bit per inserter
    // type (an inserter's type is its bit).
    static constexpr uint32_t kTextInserterFlagsHtml = 0x1;
    static constexpr uint32_t kTextInserterFlagsCss = 0x2;
    static constexpr uint32_t kTextInserterFlagsPhp = 0x1000;
    static constexpr uint32_t kTextInserterFlagsUser = 0x2000;
    static constexpr uint32_t kTextInserterFlagsJavaScript = 0x4000;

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
    // not the editor option word of the same stored name. The option words'
    // defaults hold bit for bit, the bits nothing names included.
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
    uint32_t TipFlags = kTipFlagsDefault;
    int32_t TipCurrentIndex = -1;
    int32_t QuickUpdateCheckLastDate_liteV110 = 0;
    int32_t QuickUpdateCheckDays = 7;
    StrStoreW QuickUpdateCheckLastMessage_liteV110;
    // The update server's base address ("http://host[:port]"); empty: the
    // built-in one. Read only: the program never stores it.
    StrStoreW UpdateServer;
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
