#pragma once
// The one shape of a check over the parsed tree. The conformance walk holds
// the checks in one list and tells each, in the order of the page, every
// element it enters and leaves, then the end of the page; a check keeps
// what it needs of the elements before and puts what it finds into the
// walk's FindingSink, so no check walks the tree again.

#include <gumbo.h>

#include <string>
#include <unordered_map>

// An element as the walk enters it.
struct TreeElement {
    enum class Kind {
        Current, // an HTML element written in the page and in the current vocabulary
        Other,   // an HTML element the parser made, or one unknown, obsolete or custom
        Foreign, // an element in the SVG or MathML namespace
    };
    const GumboNode& node;
    const std::string& name; // in lower case; empty below the root of foreign content
    Kind kind;

    const GumboElement& Element() const { return node.v.element; }
};

// Every id of the page, with the line it was first used on.
using PageIds = std::unordered_map<std::string, std::string>;

class TreeCheck {
public:
    virtual ~TreeCheck() = default;

    // Before the element's children.
    virtual void Enter(const TreeElement& element) = 0;
    // After them; every element entered is left.
    virtual void Leave(const GumboNode&) {}
    // An attribute of a current element that the vocabulary allows there
    // and whose value the walk's own rules accept; both names in lower case.
    virtual void CheckAttribute(const GumboElement&, const std::string& /*name*/, const GumboAttribute&,
                                const std::string& /*attributeName*/)
    {
    }
    // After the last element, for the rules that need the whole page.
    virtual void Finish(const PageIds&) {}
};
