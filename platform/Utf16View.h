#pragma once
// QString holds UTF-16 units; the text code works on char16_t views of them.

#include <QString>

#include <string_view>

inline std::u16string_view Utf16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}
