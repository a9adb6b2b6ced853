#include "editor/TZOVEditorMessageWindow.h"

#include "editor/HandOverFrame.h"
#include "editor/MainFormServices.h"
#include "editor/RunningInstance.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "platform/LocalWindowName.h"

#include <QLocalSocket>

#include <memory>

QPointer<TZOVEditorMessageWindow> ZOVEditorMessageWindow;

TZOVEditorMessageWindow::TZOVEditorMessageWindow(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ZOV Editor Message Window"));
    connect(&server_, &QLocalServer::newConnection, this, &TZOVEditorMessageWindow::AcceptConnections);
    Listen();
}

TZOVEditorMessageWindow::~TZOVEditorMessageWindow()
{
    // The connections go with the server, after this object: none may call back into it then.
    for (QLocalSocket* peer : server_.findChildren<QLocalSocket*>())
        peer->disconnect(this);
}

void TZOVEditorMessageWindow::Listen()
{
    // Listening under a name in use would silently take it from the live
    // instance that has it, so that instance is looked for first.
    if (FindLocalWindow(kMessageWindowClass))
        return;
    const QString name = LocalWindowName(kMessageWindowClass);
    if (name.isEmpty())
        return;
    // Nobody answered: a socket file still there was left by a crash.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name);
}

void TZOVEditorMessageWindow::AcceptConnections()
{
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
        // Only this user's own starts may queue commands here.
        if (!SocketPeerIsThisUser(peer->socketDescriptor())) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        // Each connection collects its own bytes until a message is whole.
        auto pending = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, pending] { ReadFrames(*peer, *pending); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer, pending] {
            ReadFrames(*peer, *pending);
            peer->deleteLater();
        });
    }
}

void TZOVEditorMessageWindow::ReadFrames(QLocalSocket& peer, QByteArray& pending)
{
    pending += peer.readAll();
    // The messages read now leave the buffer together, not one shift each.
    qsizetype start = 0;
    for (;;) {
        HandOverFrame frame;
        qsizetype used = 0;
        switch (frame.Decode(QByteArrayView(pending).sliced(start), used)) {
        case HandOverFrame::Status::Incomplete:
            pending.remove(0, start);
            return;
        case HandOverFrame::Status::Bad:
            // Nothing after a broken message can be trusted to start a message.
            pending.clear();
            peer.abort();
            return;
        case HandOverFrame::Status::Complete:
            start += used;
            HandleCommandLineMessage(frame);
            break;
        }
    }
}

void TZOVEditorMessageWindow::HandleCommandLineMessage(const HandOverFrame& frame)
{
    if (!prg || !prg->Volatile || prg->Volatile->Closing)
        return;
    const std::u16string folder = frame.folder.toStdU16String();
    if (frame.message == HandOverFrame::kArgumentsMessage)
        prg->Volatile->AddCommand(frame.arguments, 0, folder.c_str());
    else if (frame.message == HandOverFrame::kCommandLineMessage)
        prg->Volatile->AddCommand(frame.commandLine.toStdU16String().c_str(), 0, folder.c_str());
    else
        return;
    // The queue runs at the next idle call, which nothing else may bring soon.
    if (MainFormServices* form = MainForm())
        form->RequestIdle();
}
