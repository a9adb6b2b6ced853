/*
 * Prints an editor's text with one optional line above and one below it on each page. printRange
 * notes what is to be printed and hands over to the base class, whose calls to formatPage shrink
 * the page area before the text is laid out. At page 1 formatPage runs countPages, a dry run that
 * calls formatPage again for each page, so counting and printing reserve the same room.
 */
#include "gui/TitledPrinter.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Between a header or footer line and the text.
constexpr int kLineGapPoints = 6;
constexpr int kTemplateFontPoints = 9;

QFont TemplateFont()
{
    QFont font(QStringLiteral("Sans Serif"), kTemplateFontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

TitledPrinter::TitledPrinter() : QsciPrinter(QPrinter::HighResolution) {}

TitledPrinter::~TitledPrinter() = default;

void TitledPrinter::setTemplates(const QString& header, const QString& footer)
{
    header_ = header;
    footer_ = footer;
}

QString TitledPrinter::ExpandTemplate(const QString& text, int page, int pages, const QString& title)
{
    // With page 2 of 5, "[Page]/[PagesCount]" becomes "2/5"; the closing bracket keeps "[Page]"
    // from matching inside "[PagesCount]".
    QString expanded = text;
    // The title goes in last: a title that holds "[Page]" is printed as it stands.
    expanded.replace(QStringLiteral("[PagesCount]"), QString::number(pages), Qt::CaseInsensitive);
    expanded.replace(QStringLiteral("[Page]"), QString::number(page), Qt::CaseInsensitive);
    expanded.replace(QStringLiteral("[Title]"), title, Qt::CaseInsensitive);
    return expanded;
}

int TitledPrinter::printRange(QsciScintillaBase* qsb, QPainter& painter, int from, int to)
{
    if (!qsb)
        return false;
    counted_ = false;
    pages_ = 0;
    countFor_ = {qsb, from, to};
    const int result = QsciPrinter::printRange(qsb, painter, from, to);
    // Once the range is cleared, a formatPage call made outside printRange starts no count.
    countFor_ = {};
    return result;
}

int TitledPrinter::countPages(QsciScintillaBase* qsb, QPainter& painter, const QRect& pageArea, int from, int to)
{
    const long length = qsb->SendScintilla(Sci::SCI_GETLENGTH);
    long position = from > 0 ? qsb->SendScintilla(Sci::SCI_POSITIONFROMLINE, from) : 0;
    long end = length;
    if (to >= 0 && qsb->SendScintilla(Sci::SCI_POSITIONFROMLINE, to + 1) >= 0)
        end = qsb->SendScintilla(Sci::SCI_POSITIONFROMLINE, to + 1);
    int pages = 0;
    while (position < end) {
        // A fresh copy for each page, because formatPage shrinks the area it is given.
        QRect area = pageArea;
        ++pages;
        formatPage(painter, false, area, pages);
        const long next = qsb->SendScintilla(Sci::SCI_FORMATRANGE, false, &painter, area, position, end);
        // A page that takes nothing (no room for a single line) would never end the count.
        if (next <= position)
            break;
        position = next;
    }
    return std::max(pages, 1);
}

void TitledPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr)
{
    // The first page's untouched area is the one every page starts from, so
    // the count is made here, with exactly the room the text will have.
    if (pagenr == 1 && countFor_.view && !counted_) {
        // Set before counting: countPages calls formatPage for page 1 too, and would otherwise
        // recurse without end.
        counted_ = true;
        pages_ = countPages(countFor_.view, painter, area, countFor_.from, countFor_.to);
    }
    const QString title = docName();
    if (!header_.isEmpty())
        reserveLine(painter, drawing, area, ExpandTemplate(header_, pagenr, pages_, title), true);
    if (!footer_.isEmpty())
        reserveLine(painter, drawing, area, ExpandTemplate(footer_, pagenr, pages_, title), false);
}

void TitledPrinter::reserveLine(QPainter& painter, bool drawing, QRect& area, const QString& text, bool top)
{
    const QFont font = TemplateFont();
    const QFontMetrics metrics(font, painter.device());
    // Points become device pixels: at 600 dpi the gap is 6 * 600 / 72 = 50.
    const int gap = kLineGapPoints * painter.device()->logicalDpiY() / 72;
    const int height = metrics.height();
    // QRect's bottom is the last row inside it, hence the + 1: with bottom 999 and height 100 the
    // footer covers rows 900 to 999.
    const QRect line(area.left(), top ? area.top() : area.bottom() - height + 1, area.width(), height);
    if (drawing) {
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideMiddle, area.width()));
        painter.restore();
    }
    if (top)
        area.setTop(area.top() + height + gap);
    else
        area.setBottom(area.bottom() - height - gap);
}
