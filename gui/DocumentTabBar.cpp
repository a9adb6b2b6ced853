#include "gui/DocumentTabBar.h"

#include <QEvent>

namespace {

// Sizes kept beyond the tabs there are: names of closed documents, captions
// of the past. Past this the store starts afresh.
constexpr qsizetype kSpareSizes = 256;

enum Position { kMiddle, kFirst, kLast, kOnly };

} // namespace

DocumentTabBar::DocumentTabBar(QWidget* parent) : QTabBar(parent) {}

DocumentTabBar::Setting DocumentTabBar::CurrentSetting() const
{
    return {shape(), documentMode(), iconSize()};
}

QSize DocumentTabBar::tabSizeHint(int index) const
{
    // A tab with widgets of its own is sized by them as well.
    if (tabButton(index, LeftSide) || tabButton(index, RightSide))
        return QTabBar::tabSizeHint(index);
    const Setting setting = CurrentSetting();
    if (!(setting == setting_) || sizes_.size() > count() + kSpareSizes) {
        sizes_.clear();
        setting_ = setting;
    }
    const int last = count() - 1;
    const int position = last == 0 ? kOnly : index == 0 ? kFirst : index == last ? kLast : kMiddle;
    const SizeKey key{tabText(index), !tabIcon(index).isNull(), index == currentIndex(), position};
    if (const auto found = sizes_.constFind(key); found != sizes_.constEnd())
        return *found;
    const QSize size = QTabBar::tabSizeHint(index);
    sizes_.insert(key, size);
    return size;
}

void DocumentTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        sizes_.clear();
    QTabBar::changeEvent(event);
}

void DocumentTabBar::Hold(bool held)
{
    if (held == held_)
        return;
    held_ = held;
    // The strip hides no tab of its own: while it is held, all but the
    // current tab are hidden, so that a tab added costs the same however many
    // there are.
    const int current = currentIndex();
    for (int index = 0; index < count(); ++index)
        if (held ? index != current && isTabVisible(index) : !isTabVisible(index))
            setTabVisible(index, !held);
}

void DocumentTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    if (held_ && index != currentIndex())
        setTabVisible(index, false);
}
