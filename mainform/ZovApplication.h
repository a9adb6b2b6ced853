#pragma once
// The application object. Exceptions of the program's own Exception class
// never cross the event loop: the one catch point in notify() shows them in
// an error box, and the loop goes on with the next event.

#include <QApplication>

class Exception;

class ZovApplication : public QApplication {
public:
    ZovApplication(int& argc, char** argv);
    ~ZovApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // How many events are being handled at once: 1 while the event loop
    // handles one, more inside an event loop nested in that handling (a
    // dialog's), 0 outside every event.
    static int HandlingDepth();
};

// The standard display of an exception: an error box captioned with the
// application's title, holding the exception's message as a sentence.
void ShowException(const Exception& exception);
