#pragma once
// The engine's test hooks, read from the environment:
// - ZOV_ENGINE_TRACE=<file>: every exported call appends one line,
//   `Name(arguments)=result`, handles written with their kind (c1, j2, r3);
// - ZOV_ENGINE_FAIL=<export>:<value>[,<export>:<value>...]: those exports do
//   nothing and return the value (null for string results);
// - ZOV_ENGINE_THROW=<export>:<exception>[,<export>:<exception>...]: those
//   exports throw before doing anything, so that a test sees the call still
//   answer its failure value: bad_alloc, EOutOfMemoryError, Exception,
//   runtime_error or int (a thrown integer); std::bad_alloc for any other;
// - ZOV_ENGINE_VERSION=<n>: the version number the engine reports.
// They are read at the first call and again whenever a configuration handle
// is created or the version is asked for, so a test can change them between
// sessions of one process.

#include "engine/ZovEngineApi.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

enum class ExportId : int {
#define ZOV_EXPORT_ID(name) name,
    ZOV_ENGINE_EXPORTS(ZOV_EXPORT_ID)
#undef ZOV_EXPORT_ID
};

class EngineHooks {
public:
    static EngineHooks& Instance();

    void Reload();

    bool Tracing() const { return trace_ != nullptr; }
    const std::optional<int>& Forced(ExportId id) const { return forced_[size_t(id)]; }
    int Version() const { return version_; }
    // Throws what ZOV_ENGINE_THROW asks of the export, if anything.
    void ThrowIfAsked(ExportId id) const;

    // Writes one trace line: the export's name, its argument text and result text.
    void Trace(ExportId id, const std::string& arguments, const std::string& result);

private:
    EngineHooks();
    ~EngineHooks();

    std::FILE* trace_ = nullptr;
    std::string tracePath_;
    std::array<std::optional<int>, zovengine::kExportCount> forced_;
    std::array<void (*)(), zovengine::kExportCount> thrown_{};
    int version_ = zovengine::kEngineVersion;
};
