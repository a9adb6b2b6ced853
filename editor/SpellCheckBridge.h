#pragma once
// The spell-check bridge: the function through which the validator engine
// has the editor's spell checker test words and cut text into words.

#include <cstdint>

// Registered with the engine once it is loaded. NOT YET BUILT: there is no
// spell checker yet, so no word is acceptable (0) and no text yields a word
// (null ends it); every other request does nothing.
intptr_t EngineSpellCheckCallback(const char16_t* text, int request);

// Requests of EngineSpellCheckCallback.
inline constexpr int kSpellCheckRelease = 16;   // the program ends: the spell checker lets go of everything
