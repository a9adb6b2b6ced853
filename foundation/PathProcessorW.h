#pragma once
// Free functions on file paths and URLs. Each takes its output string first;
// the output may be the same object that holds an input text.

#include "foundation/StrStoreW.h"

// The last path segment of a URL: before a query ("?") when there is one,
// otherwise the text after the last "/" that is not the final unit (so
// "s://h/dir/" gives "dir/"). Flag 2 also drops a "#" fragment from it.
void GetLastUrlSegment(StrStoreW& out, const char16_t* url, unsigned flags);

// out = url without the part from its last "#" on.
void StripFragment(StrStoreW& out, const char16_t* url);
