#pragma once
// The rules of the HTML standard checked over the parsed tree: elements and
// attributes, required attributes, ids, the doctype, the character encoding
// and the values of common attributes. Its walk of the tree also drives the
// checks of one concern each (TreeCheck), held in one list.

#include "engine/html/FindingSink.h"
#include "engine/html/HtmlFinding.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class HtmlConformance {
public:
    // `text` is the buffer the output was parsed from; `xml` when the page is
    // read by XML rules, where the doctype is not HTML's to judge.
    HtmlConformance(const GumboOutput& output, std::string_view text, bool xml, HtmlFindings& findings);

    void Run();
    // Findings past the first `count` in the order of the page are dropped
    // while the tree is walked: a page with a great many does not hold them
    // all beside its tree.
    void KeepAtMost(size_t count) { kept_ = count; }

private:
    struct LabelAttribute {
        size_t offset;
        size_t length;
        std::string name;
    };
    struct Label {
        size_t offset;
        size_t length;
        std::string target;
        std::vector<LabelAttribute> aria; // its role and aria-* attributes
    };

    void CheckDoctype();
    void Walk();
    bool Enter(const GumboNode& node);
    void Leave(const GumboNode& node);
    bool CheckElement(const GumboNode& node, const std::string& name);
    void CheckPlace(const GumboNode& node);
    void CheckAttributes(const GumboElement& element, const std::string& name);
    void CheckAttributeValue(const GumboElement& element, const std::string& name, const GumboAttribute& attribute,
                             const std::string& attributeName);
    void CheckRequired(const GumboElement& element, const std::string& name);
    void CheckChildren(const GumboNode& node, const std::string& name);
    static bool TermWithoutDescription(const GumboElement& group);
    void CheckId(const GumboAttribute& attribute);
    void CheckHeadingAndLabel(const GumboElement& element, const std::string& name);
    void CheckLabels();

    std::string NameOf(const GumboElement& element) const;
    size_t OffsetOf(const char* data) const { return size_t(data - text_.data()); }
    void Add(const GumboElement& element, int32_t type, std::string text);
    void AddAt(const char* data, size_t length, int32_t type, std::string text);

    const GumboOutput& output_;
    std::string_view text_;
    bool xml_;
    HtmlFindings& findings_;
    size_t kept_ = SIZE_MAX;
    FindingSink sink_;
    std::vector<std::unique_ptr<TreeCheck>> checks_;
    PageIds ids_;
    std::vector<Label> labels_;
    std::unordered_set<std::string> labelable_; // ids of form controls
    int lastHeading_ = 0;
};
