/*
 * Sends syntax and colour schemes to Scintilla as messages. ApplyLexer picks no lexer, styling by
 * the container or a lexer chosen by name, then hands over properties and keywords. ApplyStyles
 * gives all styles the default look first and then overrides the style numbers to which the syntax
 * scheme assigns a class.
 */
#include "gui/SchemeStyling.h"

#include "gui/ColorScheme.h"
#include "gui/ReadableColors.h"
#include "gui/SyntaxScheme.h"

#include <Qsci/qsciscintillabase.h>

namespace {

using Sci = QsciScintillaBase;

void SetStyleFont(QsciScintillaBase& view, unsigned long style, const QFont& font)
{
    view.SendScintilla(Sci::SCI_STYLESETFONT, style, font.family().toUtf8().constData());
    // pointSizeF is -1 for a font sized in pixels, so such a font gets 10 points. Scintilla takes
    // hundredths of a point here: 10.5 is sent as 1050.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    view.SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, style, long(points * int(Sci::SC_FONT_SIZE_MULTIPLIER)));
    view.SendScintilla(Sci::SCI_STYLESETBOLD, style, long(font.bold()));
    view.SendScintilla(Sci::SCI_STYLESETITALIC, style, long(font.italic()));
}

// Schemes are made for light backgrounds: on a dark one the user chose, their
// dark colours (navy tags, purple attributes) would vanish.
bool IsDarkBackground(const QColor& background)
{
    // A background counts as dark when white contrasts with it more than black does; a tie counts
    // as light.
    return ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
}

} // namespace

void ApplyLexer(QsciScintillaBase& editor, const SyntaxScheme* syntax)
{
    if (!syntax)
        editor.SendScintilla(Sci::SCI_SETLEXER, Sci::SCLEX_NULL);
    else if (syntax->usesKeywordLexer())
        editor.SendScintilla(Sci::SCI_SETLEXER, Sci::SCLEX_CONTAINER);
    else
        editor.SendScintilla(Sci::SCI_SETLEXERLANGUAGE, uintptr_t(0), syntax->lexer.constData());
    if (syntax) {
        for (const auto& [name, value] : syntax->properties)
            editor.SendScintilla(Sci::SCI_SETPROPERTY, name.constData(), value.constData());
        // Empty sets are sent too, so that words from an earlier scheme do not linger in a set
        // this one leaves out.
        for (int set = 0; set < SyntaxScheme::kKeywordSets; ++set)
            editor.SendScintilla(Sci::SCI_SETKEYWORDS, uintptr_t(set), syntax->keywords[size_t(set)].constData());
    }
    // A new lexer does not by itself discard the styles of the old one.
    editor.SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0xFFL);
}

void ApplyStyles(QsciScintillaBase& view, const SyntaxScheme* syntax, const ColorScheme* colors, const QFont& font,
                 const EditColors& editColors)
{
    SetStyleFont(view, Sci::STYLE_DEFAULT, font);
    view.SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, editColors.text);
    view.SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, editColors.background);
    // Copies the default style to all the others, so it must follow the default's font and colours
    // and precede each individual style, which it would wipe out.
    view.SendScintilla(Sci::SCI_STYLECLEARALL);
    view.SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_LINENUMBER, editColors.lineNumbers);
    if (!syntax)
        return;
    const bool dark = IsDarkBackground(editColors.background);
    for (unsigned long style = 0; style < syntax->styleClasses.size(); ++style) {
        const std::optional<StyleClass> styleClass = syntax->styleClasses[style];
        if (!styleClass)
            continue;
        const ClassStyle plain;
        const ClassStyle& look = colors ? colors->style(*styleClass) : plain;
        const QColor back = look.back.value_or(editColors.background);
        const QColor fore = look.fore.value_or(editColors.text);
        // Whether to adjust depends on the view's background, but the shade is fitted to this
        // style's own back colour, which the scheme may have set.
        view.SendScintilla(Sci::SCI_STYLESETFORE, style, dark ? ReadableShadeOf(fore, back) : fore);
        view.SendScintilla(Sci::SCI_STYLESETBACK, style, back);
        // This replaces the value copied from the default style, so the font's own weight has to
        // be included; a scheme can add bold but not take it away.
        view.SendScintilla(Sci::SCI_STYLESETBOLD, style, long(font.bold() || look.bold));
        view.SendScintilla(Sci::SCI_STYLESETITALIC, style, long(font.italic() || look.italic));
        view.SendScintilla(Sci::SCI_STYLESETUNDERLINE, style, long(look.underline));
        view.SendScintilla(Sci::SCI_STYLESETEOLFILLED, style, long(look.eolFill));
    }
}
