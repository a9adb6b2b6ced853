/*
 * Builds the settings paths at compile time: adjacent string literals are joined, so the product
 * macro plus a suffix becomes one UTF-16 constant. The macro is undefined at the end, which leaves
 * the constants as the way to name a path.
 */
#pragma once
// The keys of the program's settings, below the current user's root key (in
// portable mode the INI sections named after the same paths).

#define ZOV_PRODUCT_KEY u"Software\\Nortavel\\Markvane Zaru v6"

// As `inline constexpr` variables these can be included in many source files and still be one
// object each. Editing the macro moves every path below it at once, and values stored under the
// old text are then no longer found.
inline constexpr char16_t kProductKey[] = ZOV_PRODUCT_KEY;
inline constexpr char16_t kEditorKey[] = ZOV_PRODUCT_KEY u"\\Editor";
inline constexpr char16_t kInterfaceKey[] = ZOV_PRODUCT_KEY u"\\Editor\\Interface";
inline constexpr char16_t kOptionsKey[] = ZOV_PRODUCT_KEY u"\\Editor\\Options";
inline constexpr char16_t kToolsKey[] = ZOV_PRODUCT_KEY u"\\Editor\\Tools";
inline constexpr char16_t kReopenKey[] = ZOV_PRODUCT_KEY u"\\Editor\\Reopen";
inline constexpr char16_t kReopenFoldersKey[] = ZOV_PRODUCT_KEY u"\\Editor\\ReopenFolders";
inline constexpr char16_t kLastOpenFilesKey[] = ZOV_PRODUCT_KEY u"\\Editor\\LastOpenFiles";
inline constexpr char16_t kFileFiltersKey[] = ZOV_PRODUCT_KEY u"\\Editor\\Shell\\FileFilters";
inline constexpr char16_t kOpenFromWebUsernamesKey[] = ZOV_PRODUCT_KEY u"\\Editor\\OpenFromWebUsernames";
inline constexpr char16_t kOpenFromWebPasswordsKey[] = ZOV_PRODUCT_KEY u"\\Editor\\OpenFromWebPasswords";
inline constexpr char16_t kOpenFromWebKey[] = ZOV_PRODUCT_KEY u"\\Editor\\OpenFromWeb";
inline constexpr char16_t kOpenFromWebAgentsKey[] = ZOV_PRODUCT_KEY u"\\Editor\\OpenFromWebAgents";
inline constexpr char16_t kOpenFromWebAcceptLanguagesKey[] = ZOV_PRODUCT_KEY u"\\Editor\\OpenFromWebAcceptLanguages";
// The validator engine's own options.
inline constexpr char16_t kValidatorKey[] = ZOV_PRODUCT_KEY u"\\Validator";

#undef ZOV_PRODUCT_KEY
