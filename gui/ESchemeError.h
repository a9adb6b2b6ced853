#pragma once
// Raised when a syntax or colour scheme cannot be loaded or activated. Its
// message names the file (and line) or the scheme, for "More info" texts.

#include "platform/Exception.h"

class ESchemeError : public Exception {
public:
    using Exception::Exception;
    const char16_t* ClassName() const override { return u"ESchemeError"; }
};
