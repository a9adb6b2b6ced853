/*
 * Loads the parser module at most once per process and keeps its two entry points for all threads.
 * Entry, Warm and End go through the same once flag, so the pointers are written before they are
 * read. UseModule has to come before the first load, because the path is read only then.
 */
#include "engine/script/ScriptSyntaxLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>

namespace ScriptSyntaxLoader {

namespace {

std::string& ModulePath()
{
    // Built on first use, so UseModule also works during static initialisation.
    static std::string path;
    return path;
}

std::string BesideThisProgram()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return ScriptSyntax::kModuleName;
    // readlink adds no terminating NUL, so the length is passed on.
    const std::string program(buffer, size_t(length));
    const size_t slash = program.rfind('/');
    // "/opt/app/worker" gives "/opt/app/" plus the module's name.
    return program.substr(0, slash + 1) + ScriptSyntax::kModuleName;
}

std::once_flag loaded;
ZovCheckScriptSyntaxFunction entry = nullptr;
ZovEndScriptSyntaxFunction end = nullptr;
std::atomic<bool> asked = false; // whether the module was ever asked for

void Load()
{
    asked = true;
    const std::string path = ModulePath().empty() ? BesideThisProgram() : ModulePath();
    // Kept loaded for the life of the process: the parser's threads and
    // per-thread state outlive any one check.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // A failed load is not retried: Entry keeps returning null.
    if (!module)
        return;
    entry = reinterpret_cast<ZovCheckScriptSyntaxFunction>(dlsym(module, ScriptSyntax::kEntryName));
    end = reinterpret_cast<ZovEndScriptSyntaxFunction>(dlsym(module, ScriptSyntax::kEndName));
}

} // namespace

ZovCheckScriptSyntaxFunction Entry()
{
    std::call_once(loaded, Load);
    return entry;
}

void Warm()
{
    if (const ZovCheckScriptSyntaxFunction parse = Entry()) {
        ScriptSyntax::Finding finding;
        // Parsing an empty text starts this thread's parser; the result does not matter.
        parse("", 0, ScriptSyntax::kGoalScript, &finding);
    }
}

void End()
{
    if (!asked)
        return; // never loaded: nothing to end
    // Waits for a load still running on another thread, so end is set before it is read.
    std::call_once(loaded, Load);
    if (end)
        end();
}

void UseModule(const std::string& path)
{
    ModulePath() = path;
}

} // namespace ScriptSyntaxLoader
