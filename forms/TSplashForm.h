#pragma once
// TSplashForm: the small status window of the start-up. It names the product
// and its version, carries the copyright line and a link to the maker's home
// page, and shows the text of each start-up step as it runs. It exists only
// while the program starts, and the user may drag it anywhere by any point.
//
// The operations at the end are what the editor core's ShowSplash,
// SplashForm, SetStatusText and DestroySplashForm reach.

#include <QWidget>

class ElidedLabel;
class QFrame;
class QLabel;

class TSplashForm : public QWidget {
public:
    explicit TSplashForm(QWidget* owner = nullptr);

    // Shown and painted now: start-up runs before the event loop does.
    void ShowAndPaint();

    QFrame* Panel1 = nullptr;
    QLabel* LoadingLabel = nullptr;
    ElidedLabel* Copyright = nullptr;
    QLabel* ZOVHomeLinkLabel = nullptr;
    QLabel* StatusLabel = nullptr;

protected:
    // The panel and the labels cover the window: a drag on them moves it too.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // With the left button held the window system moves the window; true then.
    bool FormMouseMove(Qt::MouseButtons buttons);
};

// Makes the splash window when the interface option asks for it and none exists.
void CreateSplashForm();
// The splash window, or null.
TSplashForm* SplashFormWindow();
// The start-up text on the status label, shown and painted at once.
void ShowSplashStatusText(const char16_t* text);
void DestroySplash();
