#pragma once
// The editor's own version as it tells it to the engine and the maker's
// servers.

inline constexpr char16_t kEditorVersionText[] = u"11.0230";
inline constexpr char16_t kEditorEditionWord[] = u"Zaru";
// kEditorVersionText as a number: major * 10000 + minor.
inline constexpr int kEditorVersionNumber = 110230;
