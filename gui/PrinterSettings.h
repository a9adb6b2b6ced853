#pragma once
// The printer the editor prints with, and its settings in a text form that
// the settings store keeps: the printer, paper, orientation, margins (inches),
// copies, colour and duplex mode, and the page header and footer templates.

#include "gui/TitledPrinter.h"

#include <QString>

#include <memory>

class PrinterSettings {
public:
    static constexpr char16_t kDefaultFooter[] = u"Page [Page] of [PagesCount] - [Title]";
    static constexpr double kDefaultMargin = 0.5;   // inches, on every side

    // The system's default printer with the defaults above.
    PrinterSettings();
    ~PrinterSettings();
    PrinterSettings(const PrinterSettings&) = delete;
    PrinterSettings& operator=(const PrinterSettings&) = delete;

    TitledPrinter& printer() { return *printer_; }
    const TitledPrinter& printer() const { return *printer_; }

    QString headerTemplate;
    QString footerTemplate = QString::fromUtf16(kDefaultFooter);

    // One line of text (it holds no line break).
    QString ToText() const;
    // Takes the settings of a ToText text; throws Exception, changing
    // nothing, when the text is not such a text.
    void FromText(const QString& text);

private:
    std::unique_ptr<TitledPrinter> printer_;
};
