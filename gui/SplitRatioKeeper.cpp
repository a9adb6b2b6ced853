#include "gui/SplitRatioKeeper.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QSplitter>

#include <algorithm>

SplitRatioKeeper::SplitRatioKeeper(QSplitter* splitter, float* ratio)
    : QObject(splitter), splitter_(splitter), ratio_(ratio)
{
    splitter_->installEventFilter(this);
    connect(splitter_, &QSplitter::splitterMoved, this, &SplitRatioKeeper::TakeFromPanes);
}

float SplitRatioKeeper::RatioOf(int firstLength, int totalLength, float fallback)
{
    // A splitter not laid out yet has no length: no fraction can be read from it.
    if (totalLength <= 0)
        return fallback;
    return std::clamp(float(firstLength) / float(totalLength), 0.0f, 1.0f);
}

void SplitRatioKeeper::TakeFromPanes()
{
    if (applying_ || splitter_->count() < 2 || splitter_->widget(1)->isHidden())
        return;
    const QList<int> sizes = splitter_->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    *ratio_ = RatioOf(sizes.value(0), total, *ratio_);
}

void SplitRatioKeeper::Apply()
{
    if (splitter_->count() < 2 || splitter_->widget(1)->isHidden())
        return;
    const QScopedValueRollback<bool> applying(applying_, true);
    const int length = splitter_->orientation() == Qt::Horizontal ? splitter_->width() : splitter_->height();
    const int available = std::max(0, length - splitter_->handleWidth());
    // A fraction out of range (a damaged setting) would give a pane a negative length.
    const float ratio = std::clamp(*ratio_, 0.0f, 1.0f);
    const int first = int(ratio * float(available));
    splitter_->setSizes({first, available - first});
}

bool SplitRatioKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == splitter_ && event->type() == QEvent::Resize)
        Apply();
    return QObject::eventFilter(watched, event);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_SplitRatioKeeper.cpp"
