#pragma once
// The image candidates of srcset and the slot widths of sizes.

#include <string>
#include <string_view>

class SrcsetSyntax {
public:
    // Why a srcset value is wrong, or nothing. `withSizes` when the element
    // has sizes, which asks for a width ("100w") on every candidate.
    static std::string CheckSrcset(std::string_view value, bool withSizes);
    // Whether any candidate gives a width.
    static bool HasWidths(std::string_view value);
    // Why a sizes value is wrong, or nothing; `lazy` when loading="lazy"
    // allows a first entry "auto".
    static std::string CheckSizes(std::string_view value, bool lazy);
};
