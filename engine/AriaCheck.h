#pragma once
// The ARIA rules for HTML elements: role values and the roles each element
// may take, the states and properties each role needs and takes, their
// values, and the roles that must contain an element of a given role.

#include "engine/AriaData.h"
#include "engine/FindingSink.h"
#include "engine/HtmlNodeTools.h"

#include <gumbo.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AriaCheck {
public:
    AriaCheck(std::string_view text, HtmlFindings& findings) : sink_(text, findings), findings_(findings) {}

    // An HTML element of the page with its lower-case name.
    void CheckElement(const GumboNode& node, const std::string& name);
    // The references that need every id of the page: `ids` holds them all.
    void Finish(const std::unordered_map<std::string, std::string>& ids);

private:
    // A finding that stands unless an element names `id` in its "aria-owns".
    struct Unowned {
        std::string id;
        HtmlFinding finding;
    };
    struct Reference {
        const GumboAttribute* attribute;
        std::string name;
    };

    const AriaData::RoleEntry* CheckRole(const GumboNode& node, const std::string& name,
                                         const GumboAttribute& role, const AriaData::ElementEntry* info);
    void CheckStates(const GumboElement& element, const std::string& name, const AriaData::RoleEntry* role,
                     bool explicitRole, const AriaData::ElementEntry* info);
    void CheckValue(const GumboAttribute& attribute, const std::string& attributeName, const std::string& name,
                    const AriaData::AttributeEntry& entry);
    void CheckRequired(const GumboElement& element, const std::string& name, const AriaData::RoleEntry& role);
    void CheckContext(const GumboNode& node, const std::string& name, const AriaData::RoleEntry& role);

    FindingSink sink_;
    HtmlFindings& findings_;
    std::vector<Unowned> unowned_;
    std::unordered_set<std::string> owned_; // ids named by aria-owns
    std::vector<Reference> references_;     // aria-activedescendant
};
