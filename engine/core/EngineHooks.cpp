/*
 * Turns environment variables into per-export tables that can be looked up by ExportId at each
 * call. Reload fills the tables for forced values and exceptions, opens the trace file and sets
 * the version; the constructor runs it once, and later calls replace the earlier state.
 * ThrowIfAsked and Trace then work from that stored state without reading the environment again.
 */
#include "engine/core/EngineHooks.h"

#include "platform/Exception.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

// `raise` is a plain function pointer, which lambdas without captures convert to; a null pointer
// in `thrown_` can thus mean that nothing is thrown.
struct Throwing {
    std::string_view name;
    void (*raise)();
};

// What ZOV_ENGINE_THROW can make an export throw; the first is also taken for a name not listed.
constexpr Throwing kThrowing[] = {
    {"bad_alloc", [] { throw std::bad_alloc(); }},
    {"EOutOfMemoryError", [] { throw EOutOfMemoryError(u"Out of memory (a test hook)."); }},
    {"Exception", [] { throw Exception(u"A test hook's exception."); }},
    {"runtime_error", [] { throw std::runtime_error("A test hook's exception."); }},
    {"int", [] { throw 1; }},
};

// Calls `take` with the export index and the value of every `<export>:<value>`
// entry of the variable's comma-separated list; no value without a colon.
template <typename Take>
void ReadExportList(const char* variable, Take take)
{
    const char* list = std::getenv(variable);
    std::string_view rest(list ? list : "");
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const size_t colon = entry.find(':');
        const std::string_view name = entry.substr(0, colon);
        // "A:5,B" gives A with "5" and then B with no value; "A:" gives an empty value, which is
        // not the same as none.
        const std::optional<std::string_view> value =
            colon == std::string_view::npos ? std::nullopt : std::optional(entry.substr(colon + 1));
        // A name that matches no export is skipped silently.
        for (size_t i = 0; i < size_t(zovengine::kExportCount); ++i) {
            if (name == zovengine::kExportNames[i])
                take(i, value);
        }
    }
}

} // namespace

EngineHooks& EngineHooks::Instance()
{
    static EngineHooks hooks;
    return hooks;
}

EngineHooks::EngineHooks()
{
    Reload();
}

EngineHooks::~EngineHooks()
{
    if (trace_)
        std::fclose(trace_);
}

void EngineHooks::Reload()
{
    const char* tracePath = std::getenv("ZOV_ENGINE_TRACE");
    const std::string wanted = tracePath ? tracePath : "";
    // An unchanged path keeps its stream open across reloads. A new path closes the old stream
    // first, and append mode keeps the lines already in the file.
    if (wanted != tracePath_) {
        if (trace_)
            std::fclose(trace_);
        trace_ = wanted.empty() ? nullptr : std::fopen(wanted.c_str(), "a");
        tracePath_ = wanted;
    }

    // Cleared first, so that an export no longer listed behaves normally again.
    forced_.fill(std::nullopt);
    ReadExportList("ZOV_ENGINE_FAIL", [this](size_t i, std::optional<std::string_view> value) {
        // The view ends at a comma, not at a null character, so atoi needs a string of its own.
        // "A:5" forces 5, "A" alone forces -1, and a text that is no number forces 0.
        forced_[i] = value ? std::atoi(std::string(*value).c_str()) : -1;
    });
    thrown_.fill(nullptr);
    ReadExportList("ZOV_ENGINE_THROW", [this](size_t i, std::optional<std::string_view> value) {
        // Set before the search, so an entry with an unknown name or no value still throws.
        thrown_[i] = kThrowing[0].raise;
        for (const Throwing& throwing : kThrowing) {
            if (value == throwing.name)
                thrown_[i] = throwing.raise;
        }
    });

    const char* version = std::getenv("ZOV_ENGINE_VERSION");
    version_ = version && *version ? std::atoi(version) : zovengine::kEngineVersion;
}

void EngineHooks::ThrowIfAsked(ExportId id) const
{
    if (const auto raise = thrown_[size_t(id)])
        raise();
}

void EngineHooks::Trace(ExportId id, const std::string& arguments, const std::string& result)
{
    if (!trace_)
        return;
    std::string line = zovengine::kExportNames[int(id)];
    line += '(';
    line += arguments;
    line += ")=";
    line += result;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), trace_);
    std::fflush(trace_); // the line must survive a crash of the caller
}
