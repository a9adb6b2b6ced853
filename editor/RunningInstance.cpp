#include "editor/RunningInstance.h"

#include "editor/HandOverFrame.h"
#include "platform/FileNames.h"
#include "platform/LocalWindowName.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

std::unique_ptr<QLocalSocket> FindLocalWindow(const QString& windowClass, int timeoutMs)
{
    const QString name = LocalWindowName(windowClass);
    if (name.isEmpty())
        return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name);
    // A socket file left by a crashed process refuses the connection: no window.
    if (!socket->waitForConnected(timeoutMs))
        return nullptr;
    // Whoever listens there as another user is not our window, and must not get our command line.
    if (!SocketPeerIsThisUser(socket->socketDescriptor()))
        return nullptr;
    return socket;
}

bool PostToRunningInstance(QLocalSocket* window, const QStringList& commandLine)
{
    if (!window || window->state() != QLocalSocket::ConnectedState)
        return false;
    HandOverFrame frame;
    frame.arguments = commandLine.isEmpty() ? QStringList{QStringLiteral("-BringToFront")} : commandLine;
    frame.folder = platform::CurrentFolder();
    const QByteArray bytes = frame.Encode();
    if (window->write(bytes) != bytes.size())
        return false;
    const QDeadlineTimer deadline(kHandOverWriteTimeoutMs);
    while (window->bytesToWrite() > 0) {
        if (!window->waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    window->disconnectFromServer();
    return true;
}
