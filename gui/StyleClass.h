#pragma once
// The kinds of text a syntax scheme tells apart. A syntax scheme maps each
// style number of its lexer to one of them; a colour scheme gives each of them
// its colours, so one colour scheme serves every file type.

#include <QStringView>

#include <cstddef>
#include <optional>

enum class StyleClass : int8_t {
    Text,
    Comment,
    Keyword,
    Keyword2,
    Tag,
    UnknownTag,
    Attribute,
    UnknownAttribute,
    String,
    Number,
    Entity,
    Operator,
    Identifier,
    Preprocessor,
    Variable,
    Regex,
    Cdata,
    ScriptMarker,
    Error,
};

inline constexpr size_t kStyleClassCount = size_t(StyleClass::Error) + 1;

// The name used in scheme files ("comment", "unknowntag", ...).
const char16_t* StyleClassName(StyleClass styleClass);
std::optional<StyleClass> StyleClassFromName(QStringView name);
