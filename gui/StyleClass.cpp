/*
 * Translates between StyleClass values and the names that scheme files use, in both directions,
 * through one table.
 */
#include "gui/StyleClass.h"

#include <QString>

namespace {

// Indexed by the enum's value, so a name must stand at its StyleClass's number: comment is 1.
constexpr const char16_t* kNames[kStyleClassCount] = {
    u"text",     u"comment",    u"keyword",      u"keyword2",     u"tag",
    u"unknowntag", u"attribute", u"unknownattribute", u"string",  u"number",
    u"entity",   u"operator",   u"identifier",   u"preprocessor", u"variable",
    u"regex",    u"cdata",      u"scriptmarker", u"error",
};

} // namespace

const char16_t* StyleClassName(StyleClass styleClass)
{
    return kNames[size_t(styleClass)];
}

std::optional<StyleClass> StyleClassFromName(QStringView name)
{
    for (size_t i = 0; i < kStyleClassCount; ++i) {
        if (name == QStringView(kNames[i]))
            return StyleClass(i);
    }
    return std::nullopt;
}
