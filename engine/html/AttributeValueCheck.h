#pragma once
// The values of attributes with a syntax of their own: dates and times,
// numbers, language tags, URLs, boolean attributes, srcset and sizes,
// keywords and names, the legacy declaration of the character encoding, and
// the image maps and data lists other elements name. One lives for one page.

#include "engine/html/FindingSink.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class AttributeValueCheck : public TreeCheck {
public:
    explicit AttributeValueCheck(FindingSink& sink) : sink_(sink) {}

    void CheckAttribute(const GumboElement& element, const std::string& name, const GumboAttribute& attribute,
                        const std::string& attributeName) override;
    // The rules between the attributes of one element, and between elements.
    void Enter(const TreeElement& element) override;
    // The references that need the whole page: the maps of "usemap" and the
    // lists of "list".
    void Finish(const PageIds& ids) override;

    // Why `value` is wrong for the attribute on that element, or nothing;
    // `inputType` is the type of an input element in lower case.
    static std::string Why(std::string_view name, std::string_view attributeName, std::string_view value,
                           std::string_view inputType);

private:
    // An attribute that names an element found elsewhere on the page.
    struct Reference {
        const GumboAttribute* attribute;
        std::string element;
    };

    void CheckElement(const GumboElement& element, const std::string& name);
    void CheckLinkType(const GumboElement& element, const std::string& name);

    void CheckMap(const GumboElement& element);

    FindingSink& sink_;
    bool sawCharset_ = false;     // <meta charset>
    bool sawContentType_ = false; // <meta http-equiv="content-type">
    // Language tags met so far: the error, or else the advice, each may give.
    std::unordered_map<std::string, std::pair<std::string, std::string>> languages_;
    std::unordered_set<std::string> mapNames_;
    std::unordered_set<std::string> datalists_; // their ids
    std::vector<Reference> usemaps_;
    std::vector<Reference> lists_;
};
