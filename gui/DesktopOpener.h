#pragma once
// Hands web pages, help pages and folders to the desktop's opener and watches
// how it ends, so that a desktop where nothing can show them is told to the
// user instead of leaving them waiting. While it lives it is the program's one
// route to the desktop: QDesktopServices (which the engine library and the
// boxes' links call) and the platform layer's shell open both lead here.

#include <QObject>
#include <QUrl>

#include <functional>

class DesktopOpener : public QObject {
    Q_OBJECT
public:
    // refused: told on the GUI thread when the opener could not be started or
    // ended without having opened the document.
    explicit DesktopOpener(std::function<void()> refused);
    ~DesktopOpener() override;
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

public slots:
    void Open(const QUrl& url);

private:
    // False only when there is no opener to start; its outcome comes later.
    bool Start(const QString& document);

    std::function<void()> refused_;
};
