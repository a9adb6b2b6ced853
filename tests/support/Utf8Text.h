#pragma once
// UTF-16 units as UTF-8, for comparing with "" literals and readable failure
// messages.

#include <QString>

#include <string>
#include <string_view>

inline std::string Utf8(std::u16string_view units)
{
    return QString::fromUtf16(units.data(), qsizetype(units.size())).toStdString();
}
