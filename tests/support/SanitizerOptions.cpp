// The options of the sanitizer build's test programs.
//
// Freed memory reads as zeros. The compiler drops an address check that it
// takes for a repeat of an earlier one even where a call between the two
// frees the memory; a read through the stale pointer then sees the old
// values and the code goes on as if nothing were wrong. Zeros send it down
// another path, to a checked access or a null pointer, where the fault shows.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "max_free_fill_size=4096:free_fill_byte=0";
}
