#include "editor/SpellCheckBridge.h"

intptr_t EngineSpellCheckCallback(const char16_t*, int)
{
    return 0;
}
