/*
 * Reads test and trace settings for the engine from environment variables and writes the call
 * trace. Reload fills the trace file, the forced results and the version, first from the
 * constructor and again on request; Trace then appends to the file that Reload opened.
 */
#include "engine/EngineHooks.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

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
    // An unchanged path keeps the open file. A path that failed to open is not tried again until
    // it changes.
    if (wanted != tracePath_) {
        if (trace_)
            std::fclose(trace_);
        trace_ = wanted.empty() ? nullptr : std::fopen(wanted.c_str(), "a");
        tracePath_ = wanted;
    }

    forced_.fill(std::nullopt);
    if (const char* fail = std::getenv("ZOV_ENGINE_FAIL")) {
        std::string_view rest(fail);
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string_view entry = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const size_t colon = entry.find(':');
            const std::string_view name = entry.substr(0, colon);
            // "A:5,B" forces 5 for A and -1 for B. Unknown names are ignored, and the last entry
            // for a name wins.
            const int value = colon == std::string_view::npos ? -1 : std::atoi(std::string(entry.substr(colon + 1)).c_str());
            for (int i = 0; i < zovengine::kExportCount; ++i) {
                if (name == zovengine::kExportNames[i])
                    forced_[size_t(i)] = value;
            }
        }
    }

    const char* version = std::getenv("ZOV_ENGINE_VERSION");
    // An empty variable counts as unset.
    version_ = version && *version ? std::atoi(version) : zovengine::kEngineVersion;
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
