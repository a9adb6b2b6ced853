/*
 * Hands each input libFuzzer generates to FuzzCssValueSyntax, unchanged.
 */
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCssValueSyntax(data, size);
    return 0;
}
