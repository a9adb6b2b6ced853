#pragma once
// A forgiving tokenizer for HTML, XHTML and documents with server-side
// blocks: it cuts a text into tags, comments, declarations, processing
// instructions and text, and never fails. Script and style contents come as
// one raw text token each, so nothing inside them is taken for markup.
//
// Offsets are byte offsets into the UTF-8 text given to the constructor.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct MarkupAttribute {
    std::string_view name;
    size_t nameOffset = 0;
    bool hasValue = false;
    char quote = 0;           // '"', '\'' or 0 for an unquoted value
    bool quoteClosed = true;  // false when a quoted value runs to the end of the tag or text
    std::string_view value;   // without its quotes
    size_t valueOffset = 0;   // of the value's first character, after a quote

    // One past the attribute, its closing quote included.
    size_t End() const
    {
        return !hasValue ? nameOffset + name.size() : valueOffset + value.size() + (quote && quoteClosed ? 1 : 0);
    }
};

struct MarkupToken {
    enum Kind {
        Text,
        RawText,       // the content of a script, style, textarea or title element
        StartTag,
        EndTag,
        Comment,
        Declaration,   // <!DOCTYPE ...> and other <!...>
        CData,
        Instruction,   // <?php...?>, <?=...?>, <%...%>, which hold server-side code, and other <?...>
    };
    Kind kind = Text;
    size_t begin = 0;
    size_t end = 0;         // one past the token
    std::string_view name;  // tag name as written; the element of RawText
    size_t nameOffset = 0;
    bool selfClosing = false; // "/>"
    bool closed = true;       // the token's terminator was found before the text ended
    std::vector<MarkupAttribute> attributes;
};

class MarkupScanner {
public:
    explicit MarkupScanner(std::string_view text) : text_(text) {}

    // The next token; false at the end. The token's vectors are reused.
    bool Next(MarkupToken& token);

    std::string_view Text() const { return text_; }

    static bool EqualsNoCase(std::string_view a, std::string_view b);
    static std::string Lower(std::string_view text);

private:
    void ReadText(MarkupToken& token);
    void ReadRawText(MarkupToken& token);
    void ReadTag(MarkupToken& token, bool endTag);
    void ReadAttributes(MarkupToken& token);
    void ReadDelimited(MarkupToken& token, MarkupToken::Kind kind, std::string_view terminator, size_t skip);
    bool IsTagStart(size_t offset) const;
    void SkipSpace();

    std::string_view text_;
    size_t pos_ = 0;
    std::string rawElement_;    // lower-case name of the element whose raw content comes next
    std::string_view rawName_;  // the same name as written
};
