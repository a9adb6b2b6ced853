/*
 * Measures contrast from relative luminance and uses it to replace text colours that read badly.
 * ReadableTextColor jumps straight to black or white, while ReadableShadeOf keeps as much of the
 * wanted hue as it can.
 */
#include "gui/ReadableColors.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextColor(const QColor& wanted, const QColor& background)
{
    if (!background.isValid())
        return wanted;
    // An invalid wanted colour skips this test and always ends as black or white.
    if (wanted.isValid() && ContrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableShadeOf(const QColor& wanted, const QColor& background)
{
    if (!wanted.isValid() || !background.isValid() || ContrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    const QColor from = wanted.toRgb();
    // The invalid colour passed as wanted forces the black or white answer.
    const QColor to = ReadableTextColor(QColor(), background);
    constexpr int kSteps = 16;
    for (int step = 1; step < kSteps; ++step) {
        // Whole-number mix: from 200 towards 0, step 4 of 16 gives 200 - 50 = 150.
        const auto mix = [step](int a, int b) { return a + (b - a) * step / kSteps; };
        const QColor shade(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
        if (ContrastRatio(shade, background) >= kShadedContrast)
            return shade;
    }
    // Step 16 would be this end colour itself, so the loop stops one short.
    return to;
}
