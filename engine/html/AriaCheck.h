#pragma once
// The ARIA rules for HTML elements: role values and the roles each element
// may take, the states and properties each role needs and takes, their
// values, and the roles that must contain an element of a given role.

#include "engine/html/AriaData.h"
#include "engine/html/FindingSink.h"
#include "engine/html/HtmlNodeTools.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AriaCheck : public TreeCheck {
public:
    explicit AriaCheck(FindingSink& sink) : sink_(sink) {}

    void Enter(const TreeElement& element) override;
    // The references that need every id of the page.
    void Finish(const PageIds& ids) override;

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

    void CheckElement(const GumboNode& node, const std::string& name);
    const AriaData::RoleEntry* CheckRole(const GumboNode& node, const std::string& name,
                                         const GumboAttribute& role, const AriaData::ElementEntry* info);
    void CheckStates(const GumboElement& element, const std::string& name, const AriaData::RoleEntry* role,
                     bool explicitRole, const AriaData::ElementEntry* info);
    void CheckValue(const GumboAttribute& attribute, const std::string& attributeName, const std::string& name,
                    const AriaData::AttributeEntry& entry);
    void CheckRequired(const GumboElement& element, const std::string& name, const AriaData::RoleEntry& role);
    void CheckContext(const GumboNode& node, const std::string& name, const AriaData::RoleEntry& role);

    FindingSink& sink_;
    std::vector<Unowned> unowned_;
    std::unordered_set<std::string> owned_; // ids named by aria-owns
    std::vector<Reference> references_;     // aria-activedescendant
};
