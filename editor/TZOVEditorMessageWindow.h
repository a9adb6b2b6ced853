#pragma once
// The running instance's ear for second starts: a local server under the
// message window's name that takes hand-over messages from any number of
// connections and queues their command lines. Owned by the main window.

#include <QLocalServer>
#include <QObject>
#include <QPointer>

struct HandOverFrame;
class QLocalSocket;

class TZOVEditorMessageWindow : public QObject {
public:
    explicit TZOVEditorMessageWindow(QObject* owner);
    ~TZOVEditorMessageWindow() override;
    TZOVEditorMessageWindow(const TZOVEditorMessageWindow&) = delete;
    TZOVEditorMessageWindow& operator=(const TZOVEditorMessageWindow&) = delete;

    // False when another live instance keeps the name (the user chose to run
    // a second one): second starts then reach that instance, not this one.
    bool Listening() const { return server_.isListening(); }

    // A second start's command line: queued at the end of the command queue,
    // its relative names taken in the sender's folder, unless the program is
    // closing. Other messages are passed over.
    void HandleCommandLineMessage(const HandOverFrame& frame);

private:
    void Listen();
    void AcceptConnections();
    void ReadFrames(QLocalSocket& peer, QByteArray& pending);

    QLocalServer server_;
};

// The message window while it exists.
extern QPointer<TZOVEditorMessageWindow> ZOVEditorMessageWindow;
