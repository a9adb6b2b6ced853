#pragma once
// The binding to the validator engine library: its 54 functions bound by
// name into one global table, the engine's configuration handle on demand,
// and checked forms of the engine calls whose failure the user must see.
//
// Loading and the configuration handle are operations of the run-time state
// (volatileclass::LoadEngineDll, volatileclass::LoadDLLConfig); they are
// defined in EngineBinding.cpp with the rest of the binding.
//
// Typical use by a validation or tool run:
//
//     const int configuration = GetEngineConfigHandle();   // may throw Exception
//     const int job = EngineGetNewHandle(zovengine::kJobHandle);
//     if (job < 0) return ...;                              // already reported
//     EngineSetInteger(job, zovengine::kJobKind, zovengine::kValidateHtml);
//     const int result = EngineRunJob(nullptr, configuration, job, 0);
//     EngineFreeHandle(job, 0);
//     ... EngineFunctions.ZOVGetIntegerEZ(result, zovengine::kErrorCount) ...
//
// Unchecked calls go straight through EngineFunctions. Its entries are null
// while no library is bound: a failed load leaves none set.

#include "engine/ZovEngineApi.h"

#include <cstdint>
#include <string_view>

class NetworkConfigClassW;
class QWidget;

// One entry per export, null until bound.
extern zovengine::EngineFunctionTable EngineFunctions;

// Looks every one of the 54 names up in module, also after a miss; 0 when all
// resolved, else -1 (the names found stay bound; the caller clears the table).
int BindEngineFunctions(void* module);
// Sets every entry back to null.
void ClearEngineFunctions();

// Opens a library by file name: from the program folder first, then through
// the system's library search. Null when neither finds a usable library.
void* LoadEngineLibrary(const char16_t* fileName);

// The engine configuration handle of the run-time state, made first
// (volatileclass::LoadDLLConfig) when there is none. Throws Exception when
// the engine library cannot be loaded.
int GetEngineConfigHandle();

// Failure bits of ReportEngineFunctionFailure; the highest bit given chooses the message.
enum : uint32_t {
    kEngineConfigurationFailed = 0x1,
    kEngineConfigurationEditorFailed = 0x2,
    kEngineGetNewHandleFailed = 0x4,
    kEngineSetIntegerFailed = 0x8,
    kEngineRunJobFailed = 0x10,
    kEngineFreeHandleFailed = 0x20,
    kEngineSetStringFailed = 0x40,
    kEngineGetFlagFailed = 0x80,
    kEngineSetFlagFailed = 0x100,
    kEngineSetString3Failed = 0x200,
};

// Tells the user which engine call failed: through the main window's message
// box when it is the active window, else a message box owned by the active
// window. Bits that name no failure show nothing. A cause the engine gave
// follows the message as a paragraph of its own. Returns 0.
int ReportEngineFunctionFailure(uint32_t bits, std::u16string_view cause = {});

// Checked engine calls: a negative result is reported (the wrapper's failure
// bit) and returned. A call whose export is not bound fails with -1 alike.
// Only kinds holding a job (2) ask the engine for a handle; a failure gives -1.
int EngineGetNewHandle(int kinds);
// A negative handle is not passed on: 0.
int EngineFreeHandle(int handle, int flags);
int EngineSetInteger(int handle, int id, int value);
int EngineSetStringW(int handle, int id, const char16_t* text);
int EngineSetFlag(int handle, int id, unsigned mask, int on);
int EngineGetFlag(int handle, int id, unsigned mask);
// -10 (cancelled) and -20 (busy) are returned without a message.
int EngineRunJob(QWidget* owner, int configuration, int job, int flags);
// The job's code page (a negative one is sent as -1 for "unknown"); never
// reported. A negative job handle is returned unchanged.
int EngineSetCodePage(int job, int codePage);

// 1 when the engine's log file exists; otherwise tells the user that there is
// none and returns 0.
int CheckLogFileExists(QWidget* owner, const char16_t* path);

// Flags of LoadNetworkConfig: which user agent the record gets.
enum : uint32_t {
    kDefaultUserAgent = 0x1,
    kUpdateCheckUserAgent = 0x2,
};
// Fills the record with the proxy settings of the engine configuration and,
// by flags, a user agent. -1 without a record, else 0.
int LoadNetworkConfig(NetworkConfigClassW* config, uint32_t flags);
