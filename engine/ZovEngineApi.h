#pragma once
// The validator engine's C interface, shared by the engine library and the
// editor that binds it at run time.
//
// The library "zovvalidatorliteV110.dll" (an ELF shared object laid in the
// program folder) exports exactly the 54 functions below with C linkage.
//
// Conventions of every function:
// - Handles are plain integers of three kinds (configuration, job, result).
//   An integer is never given to a second handle while the first is alive;
//   a result handle lives on after its job is freed.
// - Every int result below 0 is a failure. "EZ" getters return the value
//   itself, so a getter's legitimately negative value also reads as failure.
// - Strings are UTF-16, NUL-terminated. Returned strings belong to the
//   engine and stay valid at least until the next string call on the same
//   handle (message texts and output lines until their result is freed).
//   Null is returned only for an unknown id or handle.
// - Window handles are opaque (`ZOVWND`): a QWidget* of the calling process,
//   or null for the application's active window.
// - GUI thread only. A run blocks until the job is done; the check itself
//   runs in a separate worker process with a time limit.
//
// The editor binds the table below with dlsym, in the order of
// ZOV_ENGINE_EXPORTS, and refuses a library that lacks any name:
//
//     zovengine::EngineFunctionTable table;
//     #define ZOV_BIND(name) table.name = reinterpret_cast<decltype(table.name)>(dlsym(module, #name));
//     ZOV_ENGINE_EXPORTS(ZOV_BIND)
//     #undef ZOV_BIND

#include <cstdint>

#if defined(ZOV_ENGINE_BUILD)
#define ZOV_EXPORT __attribute__((visibility("default")))
#else
#define ZOV_EXPORT
#endif

extern "C" {

typedef void* ZOVWND;

// The editor's spell-check function, registered with ZOVSetPointer(30002, fn).
// Requests: 1 word acceptable, 2 options dialog, 4 word ignored, 8 and 72
// begin cutting `text` into words, 16 release, 32 next word (returns a
// const char16_t*; an empty word ends the text), 128 and 256 counts.
typedef intptr_t (*ZOVSpellCheckCallback)(const char16_t* text, int request);

// --- Handles ---------------------------------------------------------------------------
ZOV_EXPORT int ZOVGetNewHandle(int kind);                  // 1 configuration, 2 job
ZOV_EXPORT int ZOVFreeHandle(int handle, int flags);       // any kind; -1 unknown or already freed
ZOV_EXPORT int ZOVHandle(int handle, int id);              // reserved: -1
ZOV_EXPORT int ZOVGetNumberOfHandles(int kind);            // live handles of a kind (1, 2, 3), 0 = all

// --- Settings by id on a handle ------------------------------------------------------------
ZOV_EXPORT int ZOVSetInteger(int handle, int id, int value);
ZOV_EXPORT int ZOVSetStringW(int handle, int id, const char16_t* text);
ZOV_EXPORT int ZOVSetFlag(int handle, int id, unsigned mask, int on);
ZOV_EXPORT int ZOVGetFlag(int handle, int id, unsigned mask);     // 1 or 0; mask 0 = the whole word
ZOV_EXPORT int ZOVGetIntegerEZ(int handle, int id);
ZOV_EXPORT int ZOVGetInteger(int handle, int id, int* value);     // 0, value through the pointer
ZOV_EXPORT const char16_t* ZOVGetStringW(int handle, int id);

// --- Items of a result or configuration ------------------------------------------------------
ZOV_EXPORT int ZOVGetInteger2EZ(int handle, int id, int index);
ZOV_EXPORT int ZOVGetInteger2(int handle, int id, int index, int* value);
ZOV_EXPORT const char16_t* ZOVGetString2W(int handle, int id, int index);
ZOV_EXPORT int ZOVSetInteger2(int handle, int id, int index, int value);
ZOV_EXPORT int ZOVGetInteger4EZW(int handle, int id, const char16_t* name);
ZOV_EXPORT int ZOVGetInteger4W(int handle, int id, const char16_t* name, int* value);
ZOV_EXPORT const char16_t* ZOVGetString4W(int handle, int id, int index, int zero);

// --- Global values --------------------------------------------------------------------------
ZOV_EXPORT int ZOVGetInteger3EZ(int id);
ZOV_EXPORT int ZOVGetInteger3(int id, int* value);
ZOV_EXPORT int ZOVSetInteger3(int id, int value);
ZOV_EXPORT const char16_t* ZOVGetString3W(int id);
ZOV_EXPORT int ZOVSetString3W(int id, const char16_t* text);
ZOV_EXPORT int ZOVGetFlag2(int id, unsigned mask);
ZOV_EXPORT int ZOVSetFlag2(int id, unsigned mask, int on);
ZOV_EXPORT const char16_t* ZOVGetString6W(int id, int value);     // display names (27000, 27002)
ZOV_EXPORT int ZOVSetPointer(int id, void* function);             // 30002: ZOVSpellCheckCallback

// --- Runs, persistence, dialogs and help -------------------------------------------------------
ZOV_EXPORT int ZOVRunJob(ZOVWND owner, int configuration, int job, int flags); // a new result handle
ZOV_EXPORT int ZOVReadFromRegistry(int configuration, int flags);
ZOV_EXPORT int ZOVWriteToRegistry(ZOVWND owner, int configuration, int flags);
ZOV_EXPORT int ZOVHTMLConfiguration(ZOVWND owner, int configuration, int mode); // a ConfigurationMode
ZOV_EXPORT int ZOVOpenValidatorOptions(ZOVWND owner, int configuration, int page); // 1 = accepted
ZOV_EXPORT int ZOVOpenConfigurationEditor(ZOVWND owner, int configuration, int flags); // none here: -1
ZOV_EXPORT int ZOVDisplayMessage(ZOVWND owner, int id, int flag);
ZOV_EXPORT int ZOVDisplayHelpW(ZOVWND owner, int command, const char16_t* text, int flags);
ZOV_EXPORT int ZOVDisplayHelp(ZOVWND owner, int command, const char* utf8Text, int flags);

// --- Reserved: bound by the editor, never called; they answer -1 or null ---------------------
ZOV_EXPORT int ZOVGetInteger5W(int handle, int id, const char16_t* name, int index, int* value);
ZOV_EXPORT int ZOVGetInteger5EZW(int handle, int id, const char16_t* name, int index);
ZOV_EXPORT int ZOVGetInteger6(int handle, int id, int index, int subIndex, int* value);
ZOV_EXPORT int ZOVGetInteger6EZ(int handle, int id, int index, int subIndex);
ZOV_EXPORT int ZOVGetInteger7(int id, int index, int* value);
ZOV_EXPORT int ZOVGetInteger7EZ(int id, int index);
ZOV_EXPORT const char16_t* ZOVGetString5W(int handle, int id, const char16_t* name);
ZOV_EXPORT const char16_t* ZOVGetString8W(int handle, int id, int index, int subIndex);
ZOV_EXPORT int ZOVSetFlag6(int handle, int id, int index, unsigned mask, int on);
ZOV_EXPORT int ZOVSetInteger4W(int handle, int id, const char16_t* name, int value);
ZOV_EXPORT int ZOVSetInteger6(int handle, int id, int index, int subIndex, int value);
ZOV_EXPORT int ZOVSetString2W(int handle, int id, int index, const char16_t* text);
ZOV_EXPORT int ZOVSetString7W(int id, int index, const char16_t* text);
ZOV_EXPORT int ZOVSetString8W(int handle, int id, int index, int subIndex, const char16_t* text);
ZOV_EXPORT int ZOVSpellCheck(ZOVWND owner, int configuration, const char* utf8Text, int flags);
ZOV_EXPORT int ZOVSpellCheck2(ZOVWND owner, int configuration, int job, int flags);
ZOV_EXPORT int ZOVSpellCheckW(ZOVWND owner, int configuration, const char16_t* text, int flags);
ZOV_EXPORT int ZOVSpellCheck2W(ZOVWND owner, int configuration, const char16_t* text, int flags);

} // extern "C"

// The 54 exports in the editor's binding order.
#define ZOV_ENGINE_EXPORTS(X)                                                                                 \
    X(ZOVFreeHandle) X(ZOVHandle) X(ZOVDisplayHelpW) X(ZOVDisplayMessage) X(ZOVDisplayHelp) X(ZOVGetFlag)   \
    X(ZOVGetFlag2) X(ZOVGetInteger4W) X(ZOVGetInteger4EZW) X(ZOVGetInteger5W) X(ZOVGetInteger5EZW)          \
    X(ZOVGetInteger) X(ZOVGetIntegerEZ) X(ZOVGetInteger2) X(ZOVGetInteger2EZ) X(ZOVGetInteger3)             \
    X(ZOVGetInteger3EZ) X(ZOVGetInteger6) X(ZOVGetInteger6EZ) X(ZOVGetInteger7) X(ZOVGetInteger7EZ)         \
    X(ZOVGetNewHandle) X(ZOVGetNumberOfHandles) X(ZOVGetStringW) X(ZOVGetString2W) X(ZOVGetString3W)        \
    X(ZOVGetString4W) X(ZOVGetString5W) X(ZOVGetString6W) X(ZOVGetString8W) X(ZOVHTMLConfiguration)         \
    X(ZOVOpenConfigurationEditor) X(ZOVOpenValidatorOptions) X(ZOVReadFromRegistry) X(ZOVRunJob)            \
    X(ZOVSetFlag) X(ZOVSetFlag2) X(ZOVSetFlag6) X(ZOVSetInteger) X(ZOVSetInteger2) X(ZOVSetInteger3)        \
    X(ZOVSetInteger4W) X(ZOVSetInteger6) X(ZOVSetPointer) X(ZOVSetStringW) X(ZOVSetString2W)                \
    X(ZOVSetString3W) X(ZOVSetString7W) X(ZOVSetString8W) X(ZOVSpellCheck) X(ZOVSpellCheck2)                \
    X(ZOVSpellCheckW) X(ZOVSpellCheck2W) X(ZOVWriteToRegistry)

namespace zovengine {

#define ZOV_ENGINE_NAME_ENTRY(name) #name,
inline constexpr const char* kExportNames[] = {ZOV_ENGINE_EXPORTS(ZOV_ENGINE_NAME_ENTRY)};
#undef ZOV_ENGINE_NAME_ENTRY
inline constexpr int kExportCount = int(sizeof(kExportNames) / sizeof(kExportNames[0]));
static_assert(kExportCount == 54);

// One function pointer per export, null until bound; the types come from the
// declarations above, so both sides agree on every signature.
struct EngineFunctionTable {
#define ZOV_ENGINE_TABLE_MEMBER(name) decltype(&::name) name = nullptr;
    ZOV_ENGINE_EXPORTS(ZOV_ENGINE_TABLE_MEMBER)
#undef ZOV_ENGINE_TABLE_MEMBER
};

inline constexpr const char kLibraryName[] = "zovvalidatorliteV110.dll";
inline constexpr const char kLibraryFallbackName[] = "zovvalidator.dll";
inline constexpr const char kWorkerName[] = "zovvalidatorworker"; // laid beside the library

// Version 16000: major * 10000 + minor.
inline constexpr int kEngineVersion = 110230;

// --- Handle kinds ------------------------------------------------------------------------------
enum HandleKind : int { kConfigurationHandle = 1, kJobHandle = 2, kResultHandle = 3 };

// --- Configuration ids (c) -----------------------------------------------------------------------
enum ConfigurationId : int {
    kDropWithoutPause = 1003,      // flag word, kDropWithoutPauseOn
    kOfflineMode = 1004,           // flag word, kOfflineModeOn
    kLogging = 1006,               // flag word, kLoggingOn
    kAccessibilityChecks = 1021,   // flag word, kAccessibilityChecksOn
    kCssChecks = 1022,             // flag word, kCssChecksOn
    kTidyMessages = 1029,          // flag word, kTidyMessagesOn: markup advice (warnings and comments)
    kMarkupValidation = 1030,      // flag word, kMarkupValidationOn: markup errors
    kPhpChecks = 1031,             // flag word, kPhpChecksOn
    kJavaScriptLint = 1032,        // flag word, kJavaScriptLintOn
    kJsLint = 1037,                // flag word, kJsLintOn: stricter script advice
    kSpellChecking = 1040,         // flag word, kSpellCheckingOn: spelling of the text through the callback
    kProxyFlags = 4003,            // integer, kProxyFlagsUseProxy
    kInterfaceLevel = 4005,        // integer, read by the editor, always 0
    kConfigurationFileName = 7000, // string
    kConfigurationVersion = 7001,  // string
    kProxyHost = 7002,
    kProxyPort = 7003,
    kProxyUserName = 7006,
    kProxyPassword = 7007,
    kLogFilePath = 7008,
    kTimeFormat = 7013,            // Windows time picture
    kDateFormat = 7014,            // Windows date picture
    kClientName = 7091,
    kEndTagRequired = 21003,       // ZOVGetInteger4EZW(c, id, element)
    kCssPropertyKnown = 21006,     // ZOVGetInteger4EZW(c, id, property)
    kElementKnown = 21007,         // ZOVGetInteger4EZW(c, id, element)
};
// The bit of each configuration flag word that turns its option on (the
// mask of ZOVGetFlag and ZOVSetFlag); the other bits are kept as stored.
inline constexpr unsigned kDropWithoutPauseOn = 0x1;
inline constexpr unsigned kOfflineModeOn = 0x20000;
inline constexpr unsigned kLoggingOn = 0x8;
inline constexpr unsigned kAccessibilityChecksOn = 0x100000;
inline constexpr unsigned kCssChecksOn = 0x1;
inline constexpr unsigned kTidyMessagesOn = 0x1;
inline constexpr unsigned kMarkupValidationOn = 0x1;
inline constexpr unsigned kPhpChecksOn = 0x1;
inline constexpr unsigned kJavaScriptLintOn = 0x10000;
inline constexpr unsigned kJsLintOn = 0x1;
inline constexpr unsigned kSpellCheckingOn = 0x1;
inline constexpr int kProxyFlagsUseProxy = 0x1;

// The modes of ZOVHTMLConfiguration.
enum ConfigurationMode : int { kConfigurationLoad = 1, kConfigurationReopen = 128 };

// --- Job ids (j) --------------------------------------------------------------------------------
enum JobId : int {
    kJobFlags = 2000,      // flag word, masks below
    kJobFlags2 = 2002,     // flag word
    kJobKind = 5001,       // integer: a JobKind
    kDiscardText = 5003,   // integer 0: forget the lines sent so far
    kValidationMode = 5004,
    kCodePage = 5008,      // Windows code page of a file input, -1 unknown
    kInputName = 8000,     // document name, or the input file path
    kTextLine = 8002,      // one more line of text
    kTextLineLength = 8003, // UTF-16 units of the next 8002 line, NULs included; unset: up to its first NUL
    kBaseUrl = 8004,
    kHttpCharset = 8006,
    kContentType = 8008,
    kHeaderLine = 8009,    // one more response header line
};
enum JobFlag : unsigned {
    kInputIsFile = 0x2 | 0x10 | 0x800, // any of these: the engine reads the file named by 8000
    kUnicodeInput = 0x800000,
    kTextByLines = 0x2000,
    kEveryValidationA = 0x4000,        // set on every validation
    kEveryValidationB = 0x8000,        // set on every validation
    kClearedOnRequest = 0x40000,       // cleared when the editor's caller asks
};
// The bits of kInputIsFile in the order the editor sets them, one call each.
inline constexpr unsigned kInputIsFileBits[] = {0x10, 0x800, 0x2};
// Of kJobFlags2.
enum JobFlag2 : unsigned { kSetOnRequest = 32 }; // set when the editor's caller asks
enum JobKind : int {
    kToolLowercaseTags = 1,
    kToolUppercaseTags = 2,
    kToolRemoveTags = 3,
    kToolTemplate = 4,
    kToolConvertTextFile = 5,
    kValidateHtml = 6,
    kValidateSpecial = 8,
    kValidateCss = 10,
    kToolQuoteAttributes = 11,
    kToolTidyWithDialog = 12,
    kToolTidy = 13,
    kValidateJavaScript = 14,
};

// --- Result ids (r) -------------------------------------------------------------------------------
enum ResultId : int {
    kToolOutcome = 3000,       // flag word: 1 not replaced (error), 16 unchanged
    kToolFailure = 3001,       // flag word: 2 the tool failed
    kResultFlags = 3002,       // flag word: 0x20 the document holds PHP and PHP checks are off
    kErrorCount = 6000,
    kWarningCount = 6001,
    kOutputLineCount = 6002,   // -1 when there is no output
    kMessageCount = 6003,
    kMessageTypeCount = 6007,  // messages of type 4
    kCommentCount = 6008,      // messages of type 3
    kOutputLine = 12000,       // index from 0
    kMessageText = 12001,      // index from 1
    kOutputLineLength = 12002, // ZOVGetInteger2EZ, index from 0: UTF-16 units of output line 12000, NULs included
    kMessageType = 15000,      // index from 1: a MessageType
    kMessageLine = 15001,      // 1-based, 0 = no position; settable
    kMessageCharacter = 15002, // 1-based UTF-16 unit in the line, 0 = none
    kMessageSpan = 15003,      // UTF-16 units, 0 = none
    kMessageFlags = 15013,     // a MessageSource bit
    kChangedCount = 15016,     // index 0: attribute values quoted by tool 11
};
enum ToolOutcomeFlag : unsigned { kOutcomeNotReplaced = 1, kOutcomeUnchanged = 16, kToolFailed = 2 };
enum ResultFlag : unsigned { kResultHasPhp = 0x20 };
enum MessageType : int { kError = 1, kWarning = 2, kComment = 3, kMessage = 4 };
enum MessageSource : unsigned {
    kFromMarkup = 0x1,
    kFromTidy = 0x2,
    kFromCss = 0x4,
    kFromScript = 0x8,
    kFromAccessibility = 0x10,
    kFromSpelling = 0x20,
    kFromPhp = 0x40,
    kFromEngine = 0x80, // limits and stops of the engine itself
};

// --- Global ids (g) --------------------------------------------------------------------------------
enum GlobalId : int {
    kVersion = 16000,
    kAllDocumentsValidated = 16006,
    kApplicationWindow = 16008,
    kHelpCookie = 16010,         // always 0
    kUpdateCheckDone = 16017,    // set kUpdateCheckDoneToday: the last update-check day becomes today
    kQuickCheckRan = 16026,
    kLastUpdateCheckDay = 16027, // trunc(year * 365.24 + month * 30.44 + mday + 0.5)
    kVersionText = 17000,
    kEditorVersion = 17006,
    kEditorEdition = 17007,
    kTemplateNotice = 17013,     // empty: no notice
    kLastRunFailure = 17020,     // why the last ZOVRunJob failed, in plain words; empty: no cause known
    kGlobalFlags = 26000,        // flag word, kGlobalFlagsEditorAttached
    kGlobalFlags2 = 26001,
    kTypeName = 27000,           // ZOVGetString6W(27000, MessageType)
    kToolName = 27002,           // ZOVGetString6W(27002, JobKind of a tool)
    kSpellCheckCallback = 30002, // ZOVSetPointer
};

// The value of kUpdateCheckDone that stamps today.
inline constexpr int kUpdateCheckDoneToday = 16;
// Set once, after the editor has loaded the engine.
inline constexpr unsigned kGlobalFlagsEditorAttached = 0x4;

// --- Messages and help -------------------------------------------------------------------------------
enum MessageId : int { kResultsQuickHelp = 34000, kAboutBox = 34001, kTidyQuestion = 34003 };
// The flag of ZOVDisplayMessage with kAboutBox: the box offers the update
// check, and answers kAboutBoxCheckChosen when it is chosen.
inline constexpr int kAboutBoxOfferUpdateCheck = 0x1;
inline constexpr int kAboutBoxCheckChosen = 1;
enum HelpCommand : int { kOpenAddress = 35001, kOpenHelpTopic = 35002 };
enum HelpFlag : int { kLocalFile = 16 }; // with 35001: the text is a local file path

// --- Failed runs (ZOVRunJob) ----------------------------------------------------------------------------
enum RunFailure : int {
    kBadArgument = -1,    // unknown handle or job kind
    kNoInput = -2,        // the input file could not be read, or the text is too large (512 MB)
    kWorkerNotStarted = -3,
    kWorkerCrashed = -4,  // the worker ended by a signal or with a failure status
    kWorkerTimedOut = -5, // the worker was killed at the time limit
    kWorkerGarbled = -6,  // the worker's answer was unreadable
    kWorkerOutOfMemory = -7, // the worker reached its memory limit
    kCancelled = -10,     // the user cancelled (tool 12's dialog); the editor shows no box
    kBusy = -20,          // a run is already in progress (a nested call); no box either
};

} // namespace zovengine
