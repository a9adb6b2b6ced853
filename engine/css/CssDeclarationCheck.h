#pragma once
// Checks one declaration of a style sheet ("name: value"): that it has a
// colon, that the property or descriptor exists, and that the value fits
// its syntax in the CSS data; and an at-rule's prelude against its syntax.

#include "engine/css/CssData.h"
#include "engine/css/CssTokenizer.h"
#include "engine/shared/MessageCollector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CssDeclarationCheck {
public:
    // `tokens` are those of the whole sheet `css`, which starts at byte `base` of the document.
    CssDeclarationCheck(std::string_view css, const std::vector<CssToken>& tokens, size_t base,
                        MessageCollector& messages)
        : css_(css), tokens_(tokens), base_(base), messages_(messages)
    {
    }

    // The declaration made of tokens [begin, end).
    void CheckProperty(uint32_t begin, uint32_t end);
    // A declaration in the block of `rule`; `orProperty` lets properties stand there too (@page).
    void CheckDescriptor(uint32_t begin, uint32_t end, const CssData::AtRule& rule, bool orProperty);
    // The prelude after the at-keyword at `atKeyword`, up to `end` (its block or semicolon). `vendor`: the
    // at-rule's name has a vendor prefix, so a mismatch is only a warning.
    void CheckPrelude(uint32_t atKeyword, uint32_t end, std::string_view syntax, bool vendor);

private:
    struct Pieces {
        uint32_t name = 0;       // the name's token
        uint32_t valueBegin = 0; // the value's tokens, white space and "!important" left out
        uint32_t valueEnd = 0;
        bool checkable = false;  // false for hacks, custom properties and faults reported already
        bool legacyIe = false;   // an old IE filter or expression
    };

    bool Split(uint32_t begin, uint32_t end, Pieces& pieces);
    bool ValueHolds(const Pieces& pieces, bool (*test)(std::string_view css, const CssToken& token)) const;
    void CheckValue(const Pieces& pieces, std::string_view syntax, const std::string& what, bool vendor);
    std::string Describe(const std::vector<CssToken>& value, size_t failedAt) const;
    std::string_view Text(const CssToken& token) const { return css_.substr(token.begin, token.end - token.begin); }
    void Report(size_t offset, size_t length, int32_t type, const std::string& text);

    std::string_view css_;
    const std::vector<CssToken>& tokens_;
    size_t base_;
    MessageCollector& messages_;
};
