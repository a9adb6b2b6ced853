#pragma once
// Puts schemes into effect. Scintilla keeps the lexer, its keywords and
// properties with the document, but the colours and fonts of the styles with
// each view, so the two halves are applied separately: the lexer once on the
// document, the styles on every view that shows it.

#include <QColor>
#include <QFont>

class ColorScheme;
class QsciScintillaBase;
class SyntaxScheme;

// The colours of an editor view that come from the settings, not from a scheme.
struct EditColors {
    QColor text = Qt::black;
    QColor background = Qt::white;
    QColor lineNumbers = Qt::black;
    QColor selectedLineBackground = QColor(0xE8, 0xF2, 0xFE);
    QColor foldLines = Qt::black;
};

// Sets the document's lexer, keyword lists and properties (none for a null
// scheme) and marks the whole text for restyling, which happens lazily as
// views need it.
void ApplyLexer(QsciScintillaBase& editor, const SyntaxScheme* syntax);

// Sets every style of the view: the font and settings colours for the default
// style, then each style number's class from the colour scheme (either scheme
// may be null).
void ApplyStyles(QsciScintillaBase& view, const SyntaxScheme* syntax, const ColorScheme* colors, const QFont& font,
                 const EditColors& editColors);
