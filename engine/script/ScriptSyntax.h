#pragma once
// The call between the script checks and the JavaScript parser module. The
// parser is a large library that only script checks need, so it lives in a
// module of its own that the worker loads the first time a script must be
// checked; pages without scripts never pay for it. Plain C types: the module
// is built apart from the checks.

#include <cstddef>
#include <cstdint>

namespace ScriptSyntax {

// How the text is read: as a classic script, or as a module (import and
// export, top-level await, always strict).
enum Goal : uint32_t {
    kGoalScript = 0,
    kGoalModule = 1,
};

// What the parse found.
enum Outcome : int32_t {
    kValid = 0,
    kSyntaxError = 1,
    kNotChecked = 2, // the parser could not run (out of memory): nothing is known about the text
};

// What the error is about, where the checks treat it specially.
enum Kind : uint32_t {
    kKindGeneral = 0,
    kKindUnclosedComment = 1, // reported at the end of the text; the comment's start is where to look
    kKindModuleOnly = 2,      // import, export or top-level await in a classic script
    kKindAtNextToken = 3,     // reported at a line's end; the token that does not fit follows it
    kKindAtFollowingToken = 4, // may be reported at the end of the token before the one that does not fit
};

constexpr size_t kTextCapacity = 480;

struct Finding {
    uint32_t line = 0;   // 1-based; lines end at LF, CR, CR LF, U+2028 and U+2029
    uint32_t column = 0; // 0-based, in code points from the line's start
    uint32_t kind = kKindGeneral;
    char text[kTextCapacity] = {}; // the message, NUL-terminated
};

// The module's exports: the check, and the end of this thread's parser.
constexpr const char* kEntryName = "ZovCheckScriptSyntax";
constexpr const char* kEndName = "ZovEndScriptSyntax";
constexpr const char* kModuleName = "zovscriptsyntax.so";

} // namespace ScriptSyntax

extern "C" {
// Parses `size` bytes of UTF-8 without running any of it.
using ZovCheckScriptSyntaxFunction = int32_t (*)(const char* text, size_t size, uint32_t goal,
                                                 ScriptSyntax::Finding* finding);
// Ends the calling thread's parser and gives back its heap.
using ZovEndScriptSyntaxFunction = void (*)();
}
