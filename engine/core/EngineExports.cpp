// The engine library's 54 exported functions. Each one hands its work to
// EngineCalls or EngineRunner behind one barrier that no exception crosses,
// and adds the test hooks around it: an exception thrown by ZOV_ENGINE_THROW,
// a result forced by ZOV_ENGINE_FAIL, and a line in the ZOV_ENGINE_TRACE file.
// A library that leaves one of them out of its exports (its version script)
// stands for a library the editor must refuse.

#include "engine/core/EngineCalls.h"
#include "engine/core/EngineHooks.h"
#include "engine/core/EngineRunner.h"
#include "engine/core/EngineState.h"
#include "engine/ZovEngineApi.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// How the trace writes an argument.
struct Handle {
    // A type of its own makes overload resolution choose the right Describe: a plain 5 is traced
    // as 5, but a job's handle 5 as j5.
    int value;
};
struct Window {
    // Only the presence of a window is traced, so a line does not change with its address.
    const void* value;
};
struct Mask {
    unsigned value;
};
struct Text {
    const char16_t* value;
};
struct Utf8Text {
    const char* value;
};
struct Pointer {
    // Also wraps out-pointers such as the one of ZOVGetInteger, so these too are traced as
    // "function" when they are not null.
    const void* value;
};

// Long texts (a document's lines) are cut in the trace.
constexpr size_t kTracedTextLength = 200;

std::string Describe(int value)
{
    return std::to_string(value);
}

std::string Describe(Handle handle)
{
    // The kind is the index: 1 is a configuration, 2 a job, 3 a result. Kind 0 stands for no kind
    // and prints the bare number. A new kind needs a letter here, or the lookup would run past the
    // array.
    static const char kPrefix[] = {'\0', 'c', 'j', 'r'};
    // The kind is taken from the table at this moment, so a handle must be described while it is
    // still in there.
    const int kind = EngineState::Instance().handles.KindOf(handle.value);
    std::string text = std::to_string(handle.value);
    return kind ? kPrefix[kind] + text : text;
}

std::string Describe(Window window)
{
    return window.value ? "window" : "null";
}

std::string Describe(Mask mask)
{
    // The longest text, 0xffffffff, takes 11 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", mask.value);
    return text;
}

std::string Quoted(const QString& text)
{
    std::string out = "\"";
    // The cut comes before escaping, so the limit counts UTF-16 units of the source and the traced
    // text can be longer than that.
    const QString cut = text.left(qsizetype(kTracedTextLength));
    for (const QChar c : cut) {
        // Quotes and backslashes get a backslash, so the closing quote of a traced text cannot be
        // mistaken for part of it.
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c.unicode());
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c.unicode() < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c.unicode());
            out += escape;
        } else {
            out += QString(c).toStdString();
        }
    }
    out += '"';
    // The dots stand outside the quotes, which tells a cut text from one that really ends in dots.
    // A text of 250 units shows its first 200 and then the dots.
    if (text.size() > cut.size())
        out += "...";
    return out;
}

std::string Describe(Text text)
{
    return text.value ? Quoted(QString::fromUtf16(text.value)) : "null";
}

std::string Describe(Utf8Text text)
{
    return text.value ? Quoted(QString::fromUtf8(text.value)) : "null";
}

std::string Describe(Pointer pointer)
{
    return pointer.value ? "function" : "null";
}

// Lets a newly made job handle 7 appear as j7, while an ordinary count of 7 stays 7.
std::string DescribeResult(int result, bool isHandle)
{
    return isHandle ? Describe(Handle{result}) : Describe(result);
}

// The unused bool gives both overloads the same form, so TraceResult can call either without
// knowing the result type.
std::string DescribeResult(const char16_t* result, bool)
{
    return Describe(Text{result});
}

template <typename... Args>
std::string Arguments(const Args&... args)
{
    // The fold runs from left to right, so configuration handle 3 followed by id 12 gives "c3,12".
    // An empty text marks the first argument, which works because no Describe returns an empty
    // string.
    std::string text;
    ((text += (text.empty() ? "" : ","), text += Describe(args)), ...);
    return text;
}

// Every failure an export reports for itself: -1, or null for string results.
constexpr int kFailed = -1;

// An int value as the export's result type; string results know only null.
template <typename Result>
Result AsResult(int value)
{
    // The choice is made at compile time because neither return statement would compile for the
    // other type. A number forced on a string export therefore becomes null, whatever its value.
    if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else
        return value;
}

// A trace line that cannot be written is left out rather than let anything reach the caller.
template <typename Result>
void TraceResult(ExportId id, const std::string& arguments, Result result, bool isHandle) noexcept
{
    // Describing the result allocates memory as well, so it has to sit inside the try block. A
    // throw that escaped this noexcept function would end the process.
    try {
        EngineHooks& hooks = EngineHooks::Instance();
        if (hooks.Tracing())
            hooks.Trace(id, arguments, DescribeResult(result, isHandle));
    } catch (...) {
    }
}

// Runs an export: `prepare`, then its body unless a hook forces its result, and
// traces the call. No exception may unwind into the caller, which binds us with
// dlopen as C: any exception (running out of memory above all) ends the call
// with the export's failure value instead, traced like any other result.
template <bool ResultIsHandle = false, typename Prepare, typename Body, typename... Args>
auto Guarded(ExportId id, Prepare&& prepare, Body&& body, const Args&... args) noexcept
{
    using Result = decltype(body());
    // Declared outside the try block so that the trace can still use it after an exception. If the
    // exception comes before the arguments are described, the line carries none.
    std::string arguments;
    Result result = AsResult<Result>(kFailed);
    try {
        // Runs before the hooks are consulted, so that freshly read settings already decide
        // whether this same call is traced, thrown from or forced.
        prepare();
        EngineHooks& hooks = EngineHooks::Instance();
        // Arguments are described before the call: a freed handle has no kind after it.
        if (hooks.Tracing())
            arguments = Arguments(args...);
        // Thrown inside the try block, so a requested exception takes the same way out as a real
        // one from the body.
        hooks.ThrowIfAsked(id);
        const std::optional<int>& forced = hooks.Forced(id);
        // A forced result skips the body altogether. Forcing ZOVFreeHandle, for instance, leaves
        // the handle in the table.
        result = forced ? AsResult<Result>(*forced) : body();
    } catch (...) {
        result = AsResult<Result>(kFailed);
    }
    // The result is described after the body has run, when a new handle is already in the table
    // and its letter can be found.
    TraceResult(id, arguments, result, ResultIsHandle);
    return result;
}

template <bool ResultIsHandle = false, typename Body, typename... Args>
auto Call(ExportId id, Body&& body, const Args&... args) noexcept
{
    // The handle flag has to be passed on by name, since it cannot be deduced from the arguments.
    // The empty prepare step means these exports use the hooks as they were last read.
    return Guarded<ResultIsHandle>(id, [] {}, std::forward<Body>(body), args...);
}

// A new configuration or the version question starts a test's session: the hooks are read again first.
auto ReloadHooksIf(bool reload)
{
    // The flag is captured by value because the lambda is called after this function has returned.
    return [reload] {
        if (reload)
            EngineHooks::Instance().Reload();
    };
}

// The value of an "EZ" getter through the out-pointer form: 0, or -1 when the getter failed.
int Through(int value, int* out)
{
    // The value is written even when the getter failed, so the caller then finds the negative
    // number there. A null pointer is allowed and leaves only the success or failure: a getter
    // answering 7 stores 7 and returns 0.
    if (out)
        *out = value;
    return value < 0 ? -1 : 0;
}

} // namespace

// Ties an export to the ExportId of the same name, so a name missing from that enumeration does
// not compile.
#define ZOV_ID(name) ExportId::name

extern "C" {

// --- Handles ---------------------------------------------------------------------

int ZOVGetNewHandle(int kind)
{
    // Only a request for a configuration reads the hooks again; making a job keeps those in force.
    // The new handle is traced with its letter.
    return Guarded<true>(ZOV_ID(ZOVGetNewHandle), ReloadHooksIf(kind == zovengine::kConfigurationHandle),
                         [&] { return EngineCalls::NewHandle(kind); }, kind);
}

int ZOVFreeHandle(int handle, int flags)
{
    // The flags are traced but have no effect on the call. The handle still shows its letter,
    // because it is described before it is freed.
    return Call(ZOV_ID(ZOVFreeHandle), [&] { return EngineCalls::FreeHandle(handle); }, Handle{handle}, flags);
}

int ZOVHandle(int handle, int id)
{
    // The body is a constant failure, yet the call still goes through the barrier, so it is traced
    // and a hook can force another result.
    return Call(ZOV_ID(ZOVHandle), [] { return -1; }, Handle{handle}, id);
}

int ZOVGetNumberOfHandles(int kind)
{
    return Call(ZOV_ID(ZOVGetNumberOfHandles), [&] { return EngineCalls::HandleCount(kind); }, kind);
}

// --- Settings by id on a handle ----------------------------------------------------------

int ZOVSetInteger(int handle, int id, int value)
{
    return Call(ZOV_ID(ZOVSetInteger), [&] { return EngineCalls::SetInteger(handle, id, value); }, Handle{handle}, id,
                value);
}

int ZOVSetStringW(int handle, int id, const char16_t* text)
{
    // The whole text goes to the engine; the length limit applies only to what the trace shows.
    return Call(ZOV_ID(ZOVSetStringW), [&] { return EngineCalls::SetString(handle, id, text); }, Handle{handle}, id,
                Text{text});
}

int ZOVSetFlag(int handle, int id, unsigned mask, int on)
{
    return Call(ZOV_ID(ZOVSetFlag), [&] { return EngineCalls::SetFlag(handle, id, mask, on); }, Handle{handle}, id,
                Mask{mask}, on);
}

int ZOVGetFlag(int handle, int id, unsigned mask)
{
    return Call(ZOV_ID(ZOVGetFlag), [&] { return EngineCalls::GetFlag(handle, id, mask); }, Handle{handle}, id,
                Mask{mask});
}

int ZOVGetIntegerEZ(int handle, int id)
{
    return Call(ZOV_ID(ZOVGetIntegerEZ), [&] { return EngineCalls::GetInteger(handle, id); }, Handle{handle}, id);
}

int ZOVGetInteger(int handle, int id, int* value)
{
    // The trace shows the 0 or -1 returned here and not the value stored through the pointer.
    // ZOVGetIntegerEZ returns and traces the value itself.
    return Call(ZOV_ID(ZOVGetInteger), [&] { return Through(EngineCalls::GetInteger(handle, id), value); },
                Handle{handle}, id, Pointer{value});
}

const char16_t* ZOVGetStringW(int handle, int id)
{
    return Call(ZOV_ID(ZOVGetStringW), [&] { return EngineCalls::GetString(handle, id); }, Handle{handle}, id);
}

// --- Items of a result or configuration ----------------------------------------------------

int ZOVGetInteger2EZ(int handle, int id, int index)
{
    return Call(ZOV_ID(ZOVGetInteger2EZ), [&] { return EngineCalls::GetItemInteger(handle, id, index); },
                Handle{handle}, id, index);
}

int ZOVGetInteger2(int handle, int id, int index, int* value)
{
    // Both item getters share the index rules of GetItemInteger: messages count from 1 and output
    // lines from 0.
    return Call(ZOV_ID(ZOVGetInteger2),
                [&] { return Through(EngineCalls::GetItemInteger(handle, id, index), value); }, Handle{handle}, id,
                index, Pointer{value});
}

const char16_t* ZOVGetString2W(int handle, int id, int index)
{
    return Call(ZOV_ID(ZOVGetString2W), [&] { return EngineCalls::GetItemString(handle, id, index); },
                Handle{handle}, id, index);
}

int ZOVSetInteger2(int handle, int id, int index, int value)
{
    return Call(ZOV_ID(ZOVSetInteger2), [&] { return EngineCalls::SetItemInteger(handle, id, index, value); },
                Handle{handle}, id, index, value);
}

int ZOVGetInteger4EZW(int handle, int id, const char16_t* name)
{
    return Call(ZOV_ID(ZOVGetInteger4EZW), [&] { return EngineCalls::GetNamedInteger(handle, id, name); },
                Handle{handle}, id, Text{name});
}

int ZOVGetInteger4W(int handle, int id, const char16_t* name, int* value)
{
    // An answer of 0 is a success here. For an unknown element, 0 is stored and 0 is returned;
    // only a bad handle or id gives -1.
    return Call(ZOV_ID(ZOVGetInteger4W),
                [&] { return Through(EngineCalls::GetNamedInteger(handle, id, name), value); }, Handle{handle}, id,
                Text{name}, Pointer{value});
}

const char16_t* ZOVGetString4W(int handle, int id, int index, int zero)
{
    // The cast fixes the lambda's return type as a string pointer. A bare nullptr would make it
    // nullptr_t, which AsResult and the trace are not written for.
    return Call(ZOV_ID(ZOVGetString4W), [] { return static_cast<const char16_t*>(nullptr); }, Handle{handle}, id,
                index, zero);
}

// --- Global values ---------------------------------------------------------------------------

int ZOVGetInteger3EZ(int id)
{
    // The version comes from the hooks, so they are read again before it is answered.
    // ZOVGetInteger3 with the same id answers from the hooks already loaded.
    return Guarded(ZOV_ID(ZOVGetInteger3EZ), ReloadHooksIf(id == zovengine::kVersion),
                   [&] { return EngineCalls::GetGlobalInteger(id); }, id);
}

int ZOVGetInteger3(int id, int* value)
{
    return Call(ZOV_ID(ZOVGetInteger3), [&] { return Through(EngineCalls::GetGlobalInteger(id), value); }, id,
                Pointer{value});
}

int ZOVSetInteger3(int id, int value)
{
    return Call(ZOV_ID(ZOVSetInteger3), [&] { return EngineCalls::SetGlobalInteger(id, value); }, id, value);
}

const char16_t* ZOVGetString3W(int id)
{
    return Call(ZOV_ID(ZOVGetString3W), [&] { return EngineCalls::GetGlobalString(id); }, id);
}

int ZOVSetString3W(int id, const char16_t* text)
{
    return Call(ZOV_ID(ZOVSetString3W), [&] { return EngineCalls::SetGlobalString(id, text); }, id, Text{text});
}

int ZOVGetFlag2(int id, unsigned mask)
{
    return Call(ZOV_ID(ZOVGetFlag2), [&] { return EngineCalls::GetGlobalFlag(id, mask); }, id, Mask{mask});
}

int ZOVSetFlag2(int id, unsigned mask, int on)
{
    return Call(ZOV_ID(ZOVSetFlag2), [&] { return EngineCalls::SetGlobalFlag(id, mask, on); }, id, Mask{mask}, on);
}

const char16_t* ZOVGetString6W(int id, int value)
{
    return Call(ZOV_ID(ZOVGetString6W), [&] { return EngineCalls::DisplayName(id, value); }, id, value);
}

int ZOVSetPointer(int id, void* function)
{
    return Call(ZOV_ID(ZOVSetPointer), [&] { return EngineCalls::SetPointer(id, function); }, id, Pointer{function});
}

// --- Runs, persistence, dialogs and help ---------------------------------------------------------

int ZOVRunJob(ZOVWND owner, int configuration, int job, int flags)
{
    // The result is a handle and is traced as one. The flags appear in the trace but are not
    // handed to the runner.
    return Call<true>(ZOV_ID(ZOVRunJob), [&] { return EngineRunner::Run(owner, configuration, job); },
                      Window{owner}, Handle{configuration}, Handle{job}, flags);
}

int ZOVReadFromRegistry(int configuration, int flags)
{
    // The flags are only traced; what is read depends on the configuration alone.
    return Call(ZOV_ID(ZOVReadFromRegistry), [&] { return EngineCalls::ReadOptions(configuration); },
                Handle{configuration}, flags);
}

int ZOVWriteToRegistry(ZOVWND owner, int configuration, int flags)
{
    // The owner and flags are only traced. A failed write comes through as -2, so callers should
    // test for any negative value and not just for -1.
    return Call(ZOV_ID(ZOVWriteToRegistry), [&] { return EngineCalls::WriteOptions(configuration); }, Window{owner},
                Handle{configuration}, flags);
}

int ZOVHTMLConfiguration(ZOVWND owner, int configuration, int mode)
{
    return Call(ZOV_ID(ZOVHTMLConfiguration),
                [&] { return EngineCalls::LoadHtmlConfiguration(configuration, mode); }, Window{owner},
                Handle{configuration}, mode);
}

int ZOVOpenValidatorOptions(ZOVWND owner, int configuration, int page)
{
    // 1 means the options were accepted, 0 that the dialog was cancelled, and the configuration is
    // updated only for 1.
    return Call(ZOV_ID(ZOVOpenValidatorOptions),
                [&] { return EngineCalls::OpenOptionsDialog(owner, configuration, page); }, Window{owner},
                Handle{configuration}, page);
}

int ZOVOpenConfigurationEditor(ZOVWND owner, int configuration, int flags)
{
    return Call(ZOV_ID(ZOVOpenConfigurationEditor), [] { return -1; }, Window{owner}, Handle{configuration}, flags);
}

int ZOVDisplayMessage(ZOVWND owner, int id, int flag)
{
    return Call(ZOV_ID(ZOVDisplayMessage), [&] { return EngineCalls::DisplayMessage(owner, id, flag); },
                Window{owner}, id, flag);
}

int ZOVDisplayHelpW(ZOVWND owner, int command, const char16_t* text, int flags)
{
    return Call(ZOV_ID(ZOVDisplayHelpW), [&] { return EngineCalls::DisplayHelp(owner, command, text, flags); },
                Window{owner}, command, Text{text}, flags);
}

int ZOVDisplayHelp(ZOVWND owner, int command, const char* utf8Text, int flags)
{
    return Call(ZOV_ID(ZOVDisplayHelp),
                [&] {
                    // Null has to be caught before the conversion, because afterwards c_str() is
                    // not null and DisplayHelp could no longer refuse it.
                    if (!utf8Text)
                        return -1;
                    // The converted text lives until the lambda returns, which is long enough
                    // because DisplayHelp makes its own QString of it first.
                    const std::u16string text = QString::fromUtf8(utf8Text).toStdU16String();
                    return EngineCalls::DisplayHelp(owner, command, text.c_str(), flags);
                },
                Window{owner}, command, Utf8Text{utf8Text}, flags);
}

// --- Reserved ---------------------------------------------------------------------------------------

int ZOVGetInteger5W(int handle, int id, const char16_t* name, int index, int* value)
{
    // The reserved getters leave the out-pointer untouched, unlike those built on Through, which
    // store the negative value on failure.
    return Call(ZOV_ID(ZOVGetInteger5W), [] { return -1; }, Handle{handle}, id, Text{name}, index, Pointer{value});
}

int ZOVGetInteger5EZW(int handle, int id, const char16_t* name, int index)
{
    return Call(ZOV_ID(ZOVGetInteger5EZW), [] { return -1; }, Handle{handle}, id, Text{name}, index);
}

int ZOVGetInteger6(int handle, int id, int index, int subIndex, int* value)
{
    return Call(ZOV_ID(ZOVGetInteger6), [] { return -1; }, Handle{handle}, id, index, subIndex, Pointer{value});
}

int ZOVGetInteger6EZ(int handle, int id, int index, int subIndex)
{
    return Call(ZOV_ID(ZOVGetInteger6EZ), [] { return -1; }, Handle{handle}, id, index, subIndex);
}

int ZOVGetInteger7(int id, int index, int* value)
{
    return Call(ZOV_ID(ZOVGetInteger7), [] { return -1; }, id, index, Pointer{value});
}

int ZOVGetInteger7EZ(int id, int index)
{
    return Call(ZOV_ID(ZOVGetInteger7EZ), [] { return -1; }, id, index);
}

const char16_t* ZOVGetString5W(int handle, int id, const char16_t* name)
{
    // The result type must be spelled out here too, so that the failure value and the trace treat
    // it as a string.
    return Call(ZOV_ID(ZOVGetString5W), [] { return static_cast<const char16_t*>(nullptr); }, Handle{handle}, id,
                Text{name});
}

const char16_t* ZOVGetString8W(int handle, int id, int index, int subIndex)
{
    return Call(ZOV_ID(ZOVGetString8W), [] { return static_cast<const char16_t*>(nullptr); }, Handle{handle}, id,
                index, subIndex);
}

int ZOVSetFlag6(int handle, int id, int index, unsigned mask, int on)
{
    // The handle is looked up only to describe it in the trace; a valid one gets the same -1 as an
    // invalid one.
    return Call(ZOV_ID(ZOVSetFlag6), [] { return -1; }, Handle{handle}, id, index, Mask{mask}, on);
}

int ZOVSetInteger4W(int handle, int id, const char16_t* name, int value)
{
    return Call(ZOV_ID(ZOVSetInteger4W), [] { return -1; }, Handle{handle}, id, Text{name}, value);
}

int ZOVSetInteger6(int handle, int id, int index, int subIndex, int value)
{
    return Call(ZOV_ID(ZOVSetInteger6), [] { return -1; }, Handle{handle}, id, index, subIndex, value);
}

int ZOVSetString2W(int handle, int id, int index, const char16_t* text)
{
    return Call(ZOV_ID(ZOVSetString2W), [] { return -1; }, Handle{handle}, id, index, Text{text});
}

int ZOVSetString7W(int id, int index, const char16_t* text)
{
    return Call(ZOV_ID(ZOVSetString7W), [] { return -1; }, id, index, Text{text});
}

int ZOVSetString8W(int handle, int id, int index, int subIndex, const char16_t* text)
{
    return Call(ZOV_ID(ZOVSetString8W), [] { return -1; }, Handle{handle}, id, index, subIndex, Text{text});
}

int ZOVSpellCheck(ZOVWND owner, int configuration, const char* utf8Text, int flags)
{
    // The callback stored through ZOVSetPointer is not used here. The text is wrapped as UTF-8, so
    // the trace decodes it properly.
    return Call(ZOV_ID(ZOVSpellCheck), [] { return -1; }, Window{owner}, Handle{configuration}, Utf8Text{utf8Text},
                flags);
}

int ZOVSpellCheck2(ZOVWND owner, int configuration, int job, int flags)
{
    // Takes a job in place of a text, so the trace shows two handles with their letters.
    return Call(ZOV_ID(ZOVSpellCheck2), [] { return -1; }, Window{owner}, Handle{configuration}, Handle{job}, flags);
}

int ZOVSpellCheckW(ZOVWND owner, int configuration, const char16_t* text, int flags)
{
    // The UTF-16 form differs from ZOVSpellCheck only in how its text is decoded for the trace.
    return Call(ZOV_ID(ZOVSpellCheckW), [] { return -1; }, Window{owner}, Handle{configuration}, Text{text}, flags);
}

int ZOVSpellCheck2W(ZOVWND owner, int configuration, const char16_t* text, int flags)
{
    return Call(ZOV_ID(ZOVSpellCheck2W), [] { return -1; }, Window{owner}, Handle{configuration}, Text{text}, flags);
}

} // extern "C"
