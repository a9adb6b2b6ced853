#pragma once
// Pieces of the texts the reload commands and questions show, shared by the
// window's reload commands and the documents' reload work.

#include "editor/fileinfoclass.h"
#include "foundation/StrStoreW.h"

#include <initializer_list>

namespace reloadtexts {

inline StrStoreW QuotedName(const fileinfoclass* document)
{
    StrStoreW quoted;
    document->GetQuotedName(quoted, fileinfoclass::kQuoteName);
    return quoted;
}

inline StrStoreW Joined(std::initializer_list<const char16_t*> parts)
{
    StrStoreW text;
    for (const char16_t* part : parts)
        text.appendString(part);
    return text;
}

} // namespace reloadtexts
