#pragma once
// A string's text in the forms the tests compare it with.

#include "foundation/StrStoreW.h"
#include "support/Utf8Text.h"

#include <QString>

#include <string>

// Its UTF-16 units, for comparing with u"" literals.
inline std::u16string Units(const StrStoreW& text) { return std::u16string(text.getString(), text.getLength()); }

// As UTF-8, for comparing with "" literals and readable failure messages.
inline std::string Utf8(const StrStoreW& text) { return text.toQString().toStdString(); }
