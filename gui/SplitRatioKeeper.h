#pragma once
// SplitRatioKeeper: keeps the first pane of a two-pane splitter at a fraction
// of the splitter's length. The user's drag sets the fraction; a resize of
// the splitter, a turn of its orientation or the second pane coming back
// applies it again, so the panes keep their proportion rather than the
// second one taking every pixel gained or lost.

#include <QObject>

class QSplitter;

class SplitRatioKeeper : public QObject {
    Q_OBJECT

public:
    // The fraction lives in ratio (the settings' own field), which must outlive the keeper.
    SplitRatioKeeper(QSplitter* splitter, float* ratio);

    // The first pane's length from the fraction (nothing while the second pane is hidden).
    void Apply();
    // The fraction from the first pane's length; a splitter of no length leaves it as it is.
    void TakeFromPanes();

    // The fraction the panes of a splitter that long show; the fallback when the length is 0.
    static float RatioOf(int firstLength, int totalLength, float fallback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter* splitter_;
    float* ratio_;
    bool applying_ = false;
};
