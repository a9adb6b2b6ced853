// Paths into the build folder (the program, its folder, tools built beside
// the tests). The optimised build and the sanitizer build link the same
// compiled harness, so these are looked up in a table each test program is
// linked with, never compiled in: the names the test folders' build files
// give with zov_build_paths are defined as calls of BuildPath.
#pragma once

extern "C" void __asan_init() __attribute__((weak));

namespace zovtest {

// The path named key in this test program's build folder; ends the program
// when the build names no such path.
const char* BuildPath(const char* key);

// Whether the program runs with the address sanitizer: the harness is
// compiled without it in both builds, so only the running program can tell.
inline bool BuiltWithAddressSanitizer() { return &__asan_init != nullptr; }

} // namespace zovtest
