#pragma once
// Where the checks over the parsed tree put what they find: a message at
// the bytes of the page a gumbo node or attribute points into.

#include "engine/html/HtmlFinding.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

class FindingSink {
public:
    FindingSink(std::string_view text, HtmlFindings& findings) : text_(text), findings_(findings) {}

    // A place the parser points past the page (at its end, where it ended
    // what was still open) stands at the page's end; one before it or in no
    // text at all, at its start. A finding never points outside the text,
    // and is never dropped.
    void AddAt(const char* data, size_t length, int32_t type, std::string text)
    {
        findings_.push_back(Placed(data, length, type, std::move(text)));
    }
    void AddAtOffset(size_t offset, size_t length, int32_t type, std::string text)
    {
        findings_.push_back(Clamped(offset, length, type, std::move(text)));
    }
    // At the element's start tag, or where it begins when it has none.
    void Add(const GumboElement& element, int32_t type, std::string text)
    {
        findings_.push_back(At(element, type, std::move(text)));
    }
    // The same finding, made now and added later, or never, with Add.
    HtmlFinding At(const GumboElement& element, int32_t type, std::string text) const
    {
        if (element.original_tag.length > 0)
            return Placed(element.original_tag.data, element.original_tag.length, type, std::move(text));
        return Clamped(element.start_pos.offset, 0, type, std::move(text));
    }
    void Add(HtmlFinding finding) { findings_.push_back(std::move(finding)); }
    // What an element lacks is seen where it ends: at its end tag, or where the parser ended it.
    void AddAtEnd(const GumboElement& element, int32_t type, std::string text)
    {
        if (element.original_end_tag.length > 0)
            AddAt(element.original_end_tag.data, element.original_end_tag.length, type, std::move(text));
        else if (element.original_tag.length > 0 && element.end_pos.offset > element.start_pos.offset)
            AddAtOffset(element.end_pos.offset, 0, type, std::move(text));
        else
            Add(element, type, std::move(text));
    }
    // At the attribute's name.
    void Add(const GumboAttribute& attribute, int32_t type, std::string text)
    {
        AddAt(attribute.original_name.data, attribute.original_name.length, type, std::move(text));
    }

private:
    HtmlFinding Placed(const char* data, size_t length, int32_t type, std::string text) const
    {
        const auto at = reinterpret_cast<uintptr_t>(data);
        const auto begin = reinterpret_cast<uintptr_t>(text_.data());
        if (!data || at < begin)
            return Clamped(0, 0, type, std::move(text));
        return Clamped(at - begin, length, type, std::move(text));
    }
    HtmlFinding Clamped(size_t offset, size_t length, int32_t type, std::string text) const
    {
        offset = std::min(offset, text_.size());
        return {offset, std::min(length, text_.size() - offset), type, std::move(text)};
    }

    std::string_view text_;
    HtmlFindings& findings_;
};
