#pragma once
// A tab strip for documents, of which there may be thousands: the strip
// lays out every tab again for each tab added or renamed, and asking the
// style for a tab's size is the costly part of that, so the sizes are kept
// by what decides them.

#include <QHash>
#include <QSize>
#include <QTabBar>

class DocumentTabBar : public QTabBar {
public:
    explicit DocumentTabBar(QWidget* parent = nullptr);

    // While held, the strip lays out its current tab alone (the others, and
    // those added, stay hidden until it is released): adding many tabs then
    // costs each one alike, however many there are. Meant for a strip that is
    // not shown meanwhile.
    void Hold(bool held);
    bool Held() const { return held_; }

protected:
    QSize tabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;
    void tabInserted(int index) override;

private:
    struct SizeKey {
        QString text;
        bool icon = false;
        bool current = false;
        int position = 0;   // first, last, only or in between
        friend bool operator==(const SizeKey&, const SizeKey&) = default;
        friend size_t qHash(const SizeKey& key, size_t seed)
        {
            return qHashMulti(seed, key.text, key.icon, key.current, key.position);
        }
    };
    // What the sizes were taken for: a change of any of it makes them void.
    struct Setting {
        Shape shape = RoundedNorth;
        bool documentMode = false;
        QSize iconSize;
        friend bool operator==(const Setting&, const Setting&) = default;
    };

    Setting CurrentSetting() const;

    bool held_ = false;
    mutable QHash<SizeKey, QSize> sizes_;
    mutable Setting setting_;
};
