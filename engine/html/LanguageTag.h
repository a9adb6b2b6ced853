#pragma once
// Language tags (lang, hreflang, srclang): well formed, and each subtag one
// the IANA language subtag registry holds, from the generated lists in
// LanguageSubtagData.cpp.

#include <string>
#include <string_view>

class LanguageTag {
public:
    // Why the tag is wrong, for the end of a "Bad value" message; nothing
    // when it is right. The empty tag is right: it means "unknown".
    static std::string Check(std::string_view tag);
    // Advice on a right tag: a deprecated subtag or tag and what replaces
    // it, or a script its language implies anyway; nothing otherwise.
    static std::string Advice(std::string_view tag);
};

namespace LanguageSubtagData {
extern const char* const kLanguages;
extern const char* const kExtlangs;
extern const char* const kScripts;
extern const char* const kRegions;
extern const char* const kVariants;
extern const char* const kWholeTags;
extern const char* const kDeprecated;
extern const char* const kSuppressScripts;
} // namespace LanguageSubtagData
