#pragma once
// What elements may hold, in which order and what they must hold, checked
// from the generated content model of every element in one walk of the
// tree: the walk tells each element as it enters and leaves it, and the
// check keeps what the open ancestors forbid or allow in counts and stacks,
// so no element looks further up than its grandparent.

#include "engine/html/ContentModel.h"
#include "engine/html/FindingSink.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <array>
#include <string>
#include <vector>

class ContentModelCheck : public TreeCheck {
public:
    explicit ContentModelCheck(FindingSink& sink);

    // Every element, foreign content too.
    void Enter(const TreeElement& entered) override;
    void Leave(const GumboNode& node) override;

private:
    struct Open {
        const GumboNode* node;
        int row;           // -1: not an element of the standard, or inside foreign content
        int model;         // the row whose content model its children follow, -1 for any
        bool excludes;     // pushed onto the exclusion stacks
        int controls = 0;  // labelable descendants of a label
    };

    bool CheckExcluded(const GumboElement& element, const std::string& name, int row, uint16_t categories);
    bool CheckAncestors(const GumboElement& element, const std::string& name, int row);
    void CheckContent(const GumboElement& element, const std::string& name, int row, uint16_t categories);
    void CheckOwnRules(const GumboElement& element, const std::string& name, uint16_t categories);
    void CheckChildren(const GumboElement& element, int row);
    void CheckDefinitionList(const GumboElement& list);
    void CheckTextOf(const GumboElement& element, const std::string& name);
    void PushExclusions(const GumboNode& node, int row, int delta);

    FindingSink& sink_;
    std::vector<Open> open_;
    std::vector<int> openRows_;                                        // open elements per row
    std::array<std::vector<const GumboNode*>, ContentModel::kCategoryCount> excludedCategory_;
    std::vector<std::vector<const GumboNode*>> excludedRow_;           // per row: the ancestors that forbid it
    std::vector<const GumboNode*> excludedTabindex_;
    int divRow_;
    int dlRow_;
    std::vector<size_t> labels_;                                       // indices into open_ of open labels
    int visibleMains_ = 0;
    bool sawLinkOrScript_ = false;
    bool sawMetaCharset_ = false;
};
