#include "forms/RaisedVerticalLabel.h"

#include <QPainter>

namespace {

constexpr int kMargin = 2;

} // namespace

RaisedVerticalLabel::RaisedVerticalLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

QSize RaisedVerticalLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Turned, the text's width is the label's height.
    return {metrics.height() + 2 * kMargin, metrics.horizontalAdvance(text_) + 2 * kMargin};
}

void RaisedVerticalLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The text reads upwards from the label's top end, next to what stands above it.
    const auto draw = [&](int dx, int dy, QPalette::ColorRole role) {
        painter.save();
        painter.translate(dx, height() + dy);
        painter.rotate(-90);
        painter.setPen(palette().color(role));
        painter.drawText(QRect(kMargin, 0, height() - 2 * kMargin, width()), Qt::AlignRight | Qt::AlignVCenter,
                         text_);
        painter.restore();
    };
    // Lit from the top left: the light edge up and left, the shadow down and right.
    draw(-1, -1, QPalette::Light);
    draw(1, 1, QPalette::Dark);
    draw(0, 0, QPalette::Mid);
}
