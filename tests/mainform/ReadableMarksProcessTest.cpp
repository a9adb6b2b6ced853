// The lines that validation marks stay readable: on the screen where the
// caret stands after the jump to the first error, and on paper.

#include "ZovEditorProcess.h"

#include "gui/ReadableColors.h"
#include "support/PdfText.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

namespace {

class ReadableMarksProcess : public ZovEditorProcess {};

constexpr char kMarkedPage[] = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Marks</title>\n</head>\n<body>\n"
                               "<p><blinker>firstmarked words</blinker></p>\n<p>plain words</p>\n"
                               "<p><blinker>secondmarked words</blinker></p>\n</body>\n</html>\n";

// The strongest contrast between a pixel of the band where the letters stand
// (the middle of the line, clear of underlines and frames at its edges) and
// the colour most of that band has, its background: text that can be read
// stands out from it.
QRect LetterBand(const QImage& line) { return {4, line.height() * 3 / 10, line.width() - 8, line.height() * 4 / 10}; }

QRgb MostCommonColor(const QImage& line, const QRect& band, QHash<QRgb, int>& counts)
{
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ++counts[line.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    return background;
}

double TextContrast(const QImage& line)
{
    QHash<QRgb, int> counts;
    const QRgb background = MostCommonColor(line, LetterBand(line), counts);
    double strongest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = std::max(strongest, ContrastRatio(QColor(it.key()), QColor(background)));
    return strongest;
}

// The strongest contrast with white inside the box (in points) of each word of
// the first page that holds `part`, the page drawn at one pixel a point; only
// the upper part of the box, where the letters are and no underline is.
std::vector<double> WordContrastsOnPaper(const QString& pdf, const QString& part, const QString& folder)
{
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    words.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(words.readAllStandardOutput());
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-png"), pdf, folder + QStringLiteral("/page")});
    render.waitForFinished(30000);
    const QStringList pages = QDir(folder).entryList({QStringLiteral("page*.png")});
    std::vector<double> contrasts;
    if (pages.isEmpty())
        return contrasts;
    const QImage page(folder + QLatin1Char('/') + pages.front());
    static const QRegularExpression word(
        QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch& match : word.globalMatch(boxes)) {
        if (!match.captured(5).contains(part))
            continue;
        const double top = match.captured(2).toDouble();
        const double bottom = match.captured(4).toDouble();
        const QRect box(QPoint(int(match.captured(1).toDouble()), int(top)),
                        QPoint(int(match.captured(3).toDouble()), int(top + (bottom - top) * 0.6)));
        double strongest = 1.0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (page.valid(x, y))
                    strongest = std::max(strongest, ContrastRatio(QColor(page.pixel(x, y)), QColor(Qt::white)));
        contrasts.push_back(strongest);
    }
    return contrasts;
}

// For each letter of the line (each run of columns with ink in the band of
// the letters, the runs being split by columns of background only), the
// strongest contrast of its pixels with the background: the weakest letter
// tells whether all can be read.
double WeakestLetterContrast(const QImage& line)
{
    const QRect band = LetterBand(line);
    QHash<QRgb, int> counts;
    const QColor background(MostCommonColor(line, band, counts));
    double weakest = 21.0;
    double letter = 0.0;
    for (int x = band.left(); x <= band.right() + 1; ++x) {
        double column = 1.0;
        for (int y = band.top(); x <= band.right() && y <= band.bottom(); ++y)
            column = std::max(column, ContrastRatio(QColor(line.pixel(x, y)), background));
        if (column > 1.0) {
            letter = std::max(letter, column);
        } else if (letter > 0.0) {
            weakest = std::min(weakest, letter);
            letter = 0.0;
        }
    }
    return weakest;
}

} // namespace

TEST_F(ReadableMarksProcess, TagsAndAttributesCanBeReadOnADarkBackground)
{
    const std::filesystem::path page = root_ / "dark.html";
    WriteText(page, "<p class>\n");
    const QString picture = QString::fromStdString((root_ / "dark-line.png").string());
    const std::vector<QJsonObject> observed = Drive(
        {QString::fromStdString(page.string())}, {},
        {QStringLiteral("wait-tab dark.html"), QStringLiteral("trigger OptionsEditorOptions"),
         QStringLiteral("pick EditorOptionsForm Fonts and Colors"),
         QStringLiteral("click-button EditorOptionsForm Font Color..."), QStringLiteral("choose-color #e0e0e0"),
         QStringLiteral("click-button OlmTipForm OK"),
         QStringLiteral("click-button EditorOptionsForm Background Color..."),
         QStringLiteral("choose-color #1e1e1e"), QStringLiteral("click-button EditorOptionsForm OK"),
         QStringLiteral("record dark"), QStringLiteral("grab-line ") + picture, QStringLiteral("quit")},
        QStringLiteral("caption~Editor Options => show\ncaption~Color => show\n"));
    ASSERT_EQ(observed.size(), 1u);
    ASSERT_EQ(observed[0][QStringLiteral("editor")].toObject()[QStringLiteral("background")].toString(),
              QStringLiteral("#1e1e1e"));
    const QImage line(picture);
    ASSERT_FALSE(line.isNull());
    EXPECT_GE(WeakestLetterContrast(line), kReadableContrast);
}

TEST_F(ReadableMarksProcess, TheLineJumpedToAfterValidatingCanBeRead)
{
    const QString site = SiteWith(root_, "marks.html", kMarkedPage);
    const QString picture = QString::fromStdString((root_ / "caret-line.png").string());
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("marks.html")}, site,
              {QStringLiteral("wait-tab marks.html"), QStringLiteral("key F6"), QStringLiteral("sleep 1500"),
               QStringLiteral("record jumped"), QStringLiteral("grab-line ") + picture, QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);
    ASSERT_EQ(observed[0][QStringLiteral("caretLine")].toInt(), 7);
    const QImage line(picture);
    ASSERT_FALSE(line.isNull());
    EXPECT_GE(TextContrast(line), kReadableContrast);
}

TEST_F(ReadableMarksProcess, MarkedLinesArePrintedReadably)
{
    const QString site = SiteWith(root_, "marks.html", kMarkedPage);
    const QString pdf = QString::fromStdString((root_ / "marks.pdf").string());
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("marks.html")}, site,
              {QStringLiteral("wait-tab marks.html"), QStringLiteral("key F6"), QStringLiteral("record validated"),
               QStringLiteral("trigger FilePrint"), QStringLiteral("record printed"), QStringLiteral("quit")},
              QStringLiteral("caption~Print => 1 fields=") + pdf + QLatin1Char('\n'));
    ASSERT_EQ(observed.size(), 2u);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("firstmarked words"))) << text.toStdString();
    const std::vector<double> marked =
        WordContrastsOnPaper(pdf, QStringLiteral("marked"), QString::fromStdString(root_.string()));
    ASSERT_EQ(marked.size(), 2u);
    for (const double contrast : marked)
        EXPECT_GE(contrast, kReadableContrast);
}
