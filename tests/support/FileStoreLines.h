#pragma once
// A loaded text file's lines as UTF-16 strings, for comparing with u"" literals.

#include "foundation/FileStoreW.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::u16string> LinesOf(const FileStoreW& store)
{
    std::vector<std::u16string> lines;
    for (uint32_t i = 0; i < store.getLineCount(); ++i)
        lines.emplace_back(store.getLine(i)->getString(), store.getLine(i)->getLength());
    return lines;
}
