#pragma once
// A colour scheme: how each style class looks. A class without a colour of
// its own takes the editor's font colour or background from the settings.

#include "gui/StyleClass.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

struct ClassStyle {
    std::optional<QColor> fore;
    std::optional<QColor> back;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool eolFill = false; // the background runs on to the window's edge
};

class ColorScheme {
public:
    QString name;
    std::array<ClassStyle, kStyleClassCount> classes;

    const ClassStyle& style(StyleClass styleClass) const { return classes[size_t(styleClass)]; }
};
