#pragma once
// The printer the editor prints with: a QsciPrinter whose pages carry a header
// and a footer line made from templates, in which "[Page]", "[PagesCount]" and
// "[Title]" stand for the page's number, the number of pages and the
// document's title (the printer's document name).

#include <Qsci/qsciprinter.h>

#include <QString>

class TitledPrinter : public QsciPrinter {
public:
    TitledPrinter();
    ~TitledPrinter() override;

    // Empty templates leave their line out, and its room goes to the text.
    void setTemplates(const QString& header, const QString& footer);
    const QString& headerTemplate() const { return header_; }
    const QString& footerTemplate() const { return footer_; }

    // The template with its placeholders filled in.
    static QString ExpandTemplate(const QString& text, int page, int pages, const QString& title);

    // The pages of the range are counted first, so that every page can name their number.
    int printRange(QsciScintillaBase* qsb, QPainter& painter, int from = -1, int to = -1) override;
    using QsciPrinter::printRange;
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;

    // The number of pages the last printRange laid out (0 before the first).
    int pageCount() const { return pages_; }

private:
    // The pages that the text from line from to line to fills, each page starting with pageArea.
    int countPages(QsciScintillaBase* qsb, QPainter& painter, const QRect& pageArea, int from, int to);
    // Reserves one line at the top (header) or bottom of area, drawing text there when drawing.
    void reserveLine(QPainter& painter, bool drawing, QRect& area, const QString& text, bool top);

    // What the printRange under way prints, for the count at its first page.
    struct Range {
        QsciScintillaBase* view = nullptr;
        int from = -1;
        int to = -1;
    };
    QString header_;
    QString footer_;
    Range countFor_;
    bool counted_ = false;
    int pages_ = 0;
};
