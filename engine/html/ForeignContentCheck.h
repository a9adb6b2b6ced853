#pragma once
// SVG and MathML inside HTML: the elements each vocabulary has, the
// attributes SVG elements take, the namespace declarations, the path data of
// SVG paths and the values of the MathML attributes browsers act on.

#include "engine/html/FindingSink.h"
#include "engine/html/HtmlNodeTools.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <string>
#include <string_view>

class ForeignContentCheck : public TreeCheck {
public:
    static constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
    static constexpr std::string_view kMathNamespace = "http://www.w3.org/1998/Math/MathML";
    static constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";

    explicit ForeignContentCheck(FindingSink& sink) : sink_(sink) {}

    void Enter(const TreeElement& element) override;

private:
    void CheckElement(const GumboElement& element);
    void CheckSvgAttributes(const GumboElement& element, const std::string& name, const char* own);
    void CheckMathAttributes(const GumboElement& element, const std::string& name);
    void CheckNamespace(const GumboAttribute& attribute, const std::string& qualified, const std::string& name,
                        std::string_view wanted);

    FindingSink& sink_;
};
