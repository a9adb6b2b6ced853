#pragma once
// The rules of form controls: the attributes each input type takes, the
// placeholder option a required drop-down list begins with, and the
// autofill tokens of autocomplete.

#include "engine/html/FindingSink.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <string>
#include <string_view>

class FormCheck : public TreeCheck {
public:
    explicit FormCheck(FindingSink& sink) : sink_(sink) {}

    void Enter(const TreeElement& element) override;

    // Why an autocomplete value is wrong on a control, for the end of a "Bad
    // value" message, or nothing. `control` is "textarea", "select" or the
    // input's type.
    static std::string CheckAutocomplete(std::string_view value, std::string_view control);

private:
    void CheckElement(const GumboNode& node, const std::string& name);
    void CheckInput(const GumboElement& element);
    void CheckRequiredSelect(const GumboNode& node);
    void CheckAutocompleteOf(const GumboElement& element, const std::string& name, std::string_view control);

    FindingSink& sink_;
};
