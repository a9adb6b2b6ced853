#pragma once
// Text that stays readable on whatever it is drawn on: the marks and
// highlights of the editor put coloured backgrounds under text, and the
// user may choose any pair of colours for them.

#include <QColor>

// The least contrast at which a text colour counts as readable on a
// background. Below it a pair is hard to read (white on pale yellow is
// about 1.1); above it the colours chosen for a scheme stand as they are.
inline constexpr double kReadableContrast = 3.0;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& color);
// Contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// The wanted colour when it reads well on the background; otherwise (also
// when none is wanted) black or white, whichever contrasts more with it.
QColor ReadableTextColor(const QColor& wanted, const QColor& background);

// The contrast a colour that did not read well is moved to: clear of the
// least, since thin strokes of small letters never show their full colour.
inline constexpr double kShadedContrast = 4.5;

// The wanted colour when it reads well on the background; otherwise the
// wanted colour moved towards black or white, whichever contrasts more with
// the background, until it has kShadedContrast: the colours of a scheme stay
// told apart.
QColor ReadableShadeOf(const QColor& wanted, const QColor& background);
