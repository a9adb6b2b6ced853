#pragma once
// Where the checks over the parsed tree put what they find: a message at
// the bytes of the page a gumbo node or attribute points into.

#include "engine/HtmlFinding.h"

#include <gumbo.h>

#include <algorithm>
#include <string>
#include <string_view>

class FindingSink {
public:
    FindingSink(std::string_view text, HtmlFindings& findings) : text_(text), findings_(findings) {}

    void AddAt(const char* data, size_t length, int32_t type, std::string text)
    {
        const bool inside = data && data >= text_.data() && data <= text_.data() + text_.size();
        findings_.push_back({inside ? size_t(data - text_.data()) : 0, length, type, std::move(text)});
    }
    // At the element's start tag, or where it begins when it has none.
    void Add(const GumboElement& element, int32_t type, std::string text)
    {
        if (element.original_tag.length > 0)
            AddAt(element.original_tag.data, element.original_tag.length, type, std::move(text));
        else
            findings_.push_back({std::min<size_t>(element.start_pos.offset, text_.size()), 0, type, std::move(text)});
    }
    // What an element lacks is seen where it ends: at its end tag, or where the parser ended it.
    void AddAtEnd(const GumboElement& element, int32_t type, std::string text)
    {
        if (element.original_end_tag.length > 0)
            AddAt(element.original_end_tag.data, element.original_end_tag.length, type, std::move(text));
        else if (element.original_tag.length > 0 && element.end_pos.offset > element.start_pos.offset)
            findings_.push_back({std::min<size_t>(element.end_pos.offset, text_.size()), 0, type, std::move(text)});
        else
            Add(element, type, std::move(text));
    }
    void Add(const GumboAttribute& attribute, int32_t type, std::string text)
    {
        AddAt(attribute.original_name.data, attribute.original_name.length, type, std::move(text));
    }

private:
    std::string_view text_;
    HtmlFindings& findings_;
};
