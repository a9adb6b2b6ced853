/*
 * Converts the print setup to one line of compact JSON and back. The printer object itself holds
 * paper, margins, copies and modes, so ToText reads them from it, and only the two page templates
 * live beside it. FromText first parses and checks, with helpers that throw on a bad value, and
 * only then calls the setters; a new check belongs before the first setter, or a rejected text
 * would leave the printer half changed.
 */
#include "gui/PrinterSettings.h"

#include "gui/TitledPrinter.h"
#include "platform/Exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {

// ToText writes this number and FromText demands the same one, so raising it makes every text
// stored earlier be refused.
constexpr int kFormat = 1;

[[noreturn]] void NotPrinterSettings(const QString& why)
{
    throw Exception((QStringLiteral("PrinterSettings::FromText(): ") + why).toStdU16String());
}

// The inverse of QPageSize::key: tries each id until its key equals the text, so the match is
// exact and case-sensitive. An empty or missing paper entry is looked up like any other key.
QPageSize::PageSizeId PageSizeNamed(const QString& key)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)) == key)
            return QPageSize::PageSizeId(id);
    NotPrinterSettings(QStringLiteral("unknown paper ") + key);
}

double Margin(const QJsonObject& margins, const char* side)
{
    const QJsonValue value = margins.value(QLatin1String(side));
    // A missing side or one stored as a string is no double and is refused; zero is allowed.
    if (!value.isDouble() || value.toDouble() < 0)
        NotPrinterSettings(QStringLiteral("bad margin"));
    return value.toDouble();
}

} // namespace

PrinterSettings::PrinterSettings() : printer_(std::make_unique<TitledPrinter>())
{
    printer_->setPageMargins(QMarginsF(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin),
                             QPageLayout::Inch);
}

PrinterSettings::~PrinterSettings() = default;

QString PrinterSettings::ToText() const
{
    const QPageLayout layout = printer_->pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Inch);
    const QJsonObject text{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("printer"), printer_->printerName()},
        {QStringLiteral("paper"), QPageSize::key(layout.pageSize().id())},
        {QStringLiteral("landscape"), layout.orientation() == QPageLayout::Landscape},
        {QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), margins.left()},
                                                {QStringLiteral("top"), margins.top()},
                                                {QStringLiteral("right"), margins.right()},
                                                {QStringLiteral("bottom"), margins.bottom()}}},
        {QStringLiteral("copies"), printer_->copyCount()},
        {QStringLiteral("grayscale"), printer_->colorMode() == QPrinter::GrayScale},
        {QStringLiteral("duplex"), int(printer_->duplex())},
        {QStringLiteral("header"), headerTemplate},
        {QStringLiteral("footer"), footerTemplate},
    };
    // Compact output adds no line breaks, and JSON escapes those inside the templates, which keeps
    // the text on one line.
    return QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact));
}

void PrinterSettings::FromText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject settings = document.object();
    // Text that fails to parse gives an empty object, and a missing format reads as 0, so both end
    // here.
    if (!document.isObject() || settings.value(QStringLiteral("format")).toInt() != kFormat)
        NotPrinterSettings(QStringLiteral("not printer settings"));
    const QJsonObject margins = settings.value(QStringLiteral("margins")).toObject();
    const QMarginsF inches(Margin(margins, "left"), Margin(margins, "top"), Margin(margins, "right"),
                           Margin(margins, "bottom"));
    const QPageSize::PageSizeId paper = PageSizeNamed(settings.value(QStringLiteral("paper")).toString());
    const int copies = settings.value(QStringLiteral("copies")).toInt();
    const int duplex = settings.value(QStringLiteral("duplex")).toInt();
    // toInt gives 0 for a missing or fractional number: copies of 2.5 are refused, while a missing
    // duplex entry passes as DuplexNone.
    if (copies < 1 || duplex < QPrinter::DuplexNone || duplex > QPrinter::DuplexShortSide)
        NotPrinterSettings(QStringLiteral("bad copies or duplex mode"));

    const QString printerName = settings.value(QStringLiteral("printer")).toString();
    // Qt switches to PDF output when given an empty printer name, so an empty one leaves the
    // current printer in place.
    if (!printerName.isEmpty())
        printer_->setPrinterName(printerName);
    printer_->setPageSize(QPageSize(paper));
    printer_->setPageOrientation(settings.value(QStringLiteral("landscape")).toBool() ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait);
    // Qt checks margins against the current page, so paper and orientation are set before them.
    printer_->setPageMargins(inches, QPageLayout::Inch);
    printer_->setCopyCount(copies);
    printer_->setColorMode(settings.value(QStringLiteral("grayscale")).toBool() ? QPrinter::GrayScale
                                                                                : QPrinter::Color);
    printer_->setDuplex(QPrinter::DuplexMode(duplex));
    // A missing template becomes empty; the default footer is not put back.
    headerTemplate = settings.value(QStringLiteral("header")).toString();
    footerTemplate = settings.value(QStringLiteral("footer")).toString();
}
