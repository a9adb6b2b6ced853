// The editing component measures runs of text for wrapping and for the
// caret's place. Here its measuring, at the seam where the view hands it a
// run, is compared with a full text layout of the same run, which is what the
// painter draws: they must agree to the last 64th of a pixel, in the editor's
// default font and in a proportional font that kerns and joins letters.

#include "support/CpuTime.h"

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <Platform.h>

#include <memory>
#include <vector>

namespace {

// As the component makes a style's font.
struct MeasuringFont {
    const char* family;
    int weight;
    bool italic;
};

const MeasuringFont kMeasuringFonts[] = {
    {"Monospace", 400, false},  // the editor's default
    {"Monospace", 700, false},
    {"DejaVu Sans", 400, false},
    {"DejaVu Sans", 700, true},
    {"DejaVu Serif", 400, false},
};

// Each of these is one run as the view hands it over (the view cuts lines at
// tabs and changes of style, but the measuring must not rely on it).
const char* const kMeasuredRuns[] = {
    "  <li class=\"text\">the list of entries with a longer word</li>",
    "AVATAR To Tw Ty Yo P. V, W. LT fi fl ffi ffl office affluent",
    "x -> y => z != w == v <= u >= t <!-- a --> /* b */ // c :: d ||| e &&",
    "caf\u00e9 na\u00efve d\u00e9j\u00e0 \u00c5ngstr\u00f6m \u00a0\u00bfqu\u00e9? \u00df\u00ff",
    "soft\u00adhyphen \u00ab\u00bb \u00b0 \u00b1 \u00d7 \u00f7",
    "CJK \u6f22\u5b57\u304b\u306a mixed with text",
    "Arabic \u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 and Latin",
    "emoji \U0001F600 and \U0001F44D\U0001F3FD outside the plane",
    "combining e\u0301 a\u0308 n\u0303 marks",
    "tab\there\tand\tthere",
    "control \x01 and \x7f characters",
    "\u2014 dashes \u2013 and \u201cquotes\u201d",
};

// The positions a full layout of the run gives, one per byte of its UTF-8
// (each byte of a character has the character's end).
std::vector<float> LaidOutPositions(const QByteArray& run, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(QString::fromUtf8(run), font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<float> positions;
    int units = 0;
    for (int byte = 0; byte < run.size();) {
        const auto lead = static_cast<unsigned char>(run[byte]);
        const int bytes = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0x80 ? 2 : 1;
        units += bytes == 4 ? 2 : 1;
        const auto x = static_cast<float>(line.cursorToX(units));
        for (int i = 0; i < bytes && byte < run.size(); ++i, ++byte)
            positions.push_back(x);
    }
    return positions;
}

// More than the characters a font lays out before it is measured from advances.
constexpr int kBigPageOfText = 60000;

// A style's font and the surface a view measures on, over a widget.
class MeasuringSurface {
public:
    explicit MeasuringSurface(const MeasuringFont& face)
    {
        font_.Create(Scintilla::FontParameters(face.family, 10, face.weight, face.italic));
        surface_->Init(Scintilla::WindowID(&widget_));
        surface_->SetUnicodeMode(true);
        // A font is measured from its advances only once it has laid out a
        // big page's worth of text; before, every run takes the full layout.
        Measured(QByteArray(kBigPageOfText, 'x'));
    }
    ~MeasuringSurface() { font_.Release(); }
    MeasuringSurface(const MeasuringSurface&) = delete;
    MeasuringSurface& operator=(const MeasuringSurface&) = delete;

    std::vector<float> Measured(const QByteArray& run)
    {
        std::vector<float> positions(size_t(run.size()));
        surface_->MeasureWidths(font_, run.constData(), int(run.size()), positions.data());
        return positions;
    }

    std::vector<float> LaidOut(const QByteArray& run)
    {
        return LaidOutPositions(run, *static_cast<QFont*>(font_.GetID()), &widget_);
    }

private:
    QWidget widget_;
    Scintilla::Font font_;
    std::unique_ptr<Scintilla::Surface> surface_{Scintilla::Surface::Allocate(0)};
};

class TextMeasuring : public testing::TestWithParam<MeasuringFont> {};

TEST_P(TextMeasuring, EveryRunIsMeasuredAsTheFullLayoutPlacesIt)
{
    MeasuringSurface surface(GetParam());
    std::vector<QByteArray> runs;
    for (const char* run : kMeasuredRuns)
        runs.push_back(QByteArray(run));
    // Every pair of printable ASCII characters and of a few accented
    // letters, in runs of a common length: a kerned or joined pair anywhere
    // shows here.
    const QByteArray letters = QString::fromUtf16(u"\u00e0\u00e9\u00ee\u00f5\u00fc\u00c9\u00c5\u00e7").toUtf8();
    QByteArray pairs;
    for (char first = ' '; first < 0x7f; ++first) {
        for (char second = ' '; second < 0x7f; ++second)
            pairs.append(first).append(second).append(' ');
        pairs += letters + first;
    }
    for (qsizetype start = 0; start < pairs.size(); start += 60)
        runs.push_back(pairs.mid(start, 60));
    // A run cut in the middle of a character (the view never does) keeps
    // the full layout's answer too.
    runs.push_back(QByteArray("caf\xc3"));

    for (const QByteArray& run : runs)
        ASSERT_EQ(surface.Measured(run), surface.LaidOut(run)) << run.constData();
}

// In the editor's default font, which neither kerns nor joins letters. (A
// font that kerns gets the full layout for the runs that hold a kerned pair,
// which most runs of prose do.)
TEST(TextMeasuringCost, PlainRunsInTheDefaultFontCostAFractionOfTheirLayout)
{
    MeasuringSurface surface(kMeasuringFonts[0]);
    // Prose as a page has it, in runs as the view cuts a wrapped paragraph.
    const QByteArray run("the markup of a list entry with some longer words to wrap at the edge of the view, ");
    constexpr int kRuns = 2000;
    surface.Measured(run);  // the font's first use
    const auto measuredStart = testsupport::ThreadCpuTime();
    for (int i = 0; i < kRuns; ++i)
        surface.Measured(run);
    const auto measured = testsupport::ThreadCpuTime() - measuredStart;
    const auto laidOutStart = testsupport::ThreadCpuTime();
    for (int i = 0; i < kRuns; ++i)
        surface.LaidOut(run);
    const auto laidOut = testsupport::ThreadCpuTime() - laidOutStart;
    EXPECT_LT(measured * 4, laidOut) << "measured " << measured.count() / 1000 << " us, laid out "
                                     << laidOut.count() / 1000 << " us";
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextMeasuring, testing::ValuesIn(kMeasuringFonts),
                         [](const testing::TestParamInfo<MeasuringFont>& info) {
                             QString name = QString::fromLatin1(info.param.family).remove(u' ');
                             name += info.param.weight > 400 ? u"Bold" : u"";
                             name += info.param.italic ? u"Italic" : u"";
                             return name.toStdString();
                         });

} // namespace
