#include "platform/LocalWindowName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder may be used when it is a folder (not a link to one) of this user
// that nobody else can enter: only then is a name in it ours alone.
bool IsPrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 077) == 0;
}

} // namespace

QString PrivateRuntimeFolder()
{
    return QStringLiteral("%1/zov-runtime-%2").arg(QDir::tempPath()).arg(::geteuid());
}

QString LocalWindowName(const QString& windowClass)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        folder = PrivateRuntimeFolder();
        if (!IsPrivateFolder(folder))
            return {};
    }
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    uint32_t hash = 2166136261u; // FNV-1a: the same in every process, unlike qHash
    for (const QChar c : display) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return QStringLiteral("%1/zov-%2-%3-%4").arg(folder, windowClass).arg(getuid()).arg(hash, 8, 16, QLatin1Char('0'));
}

bool SocketPeerIsThisUser(intptr_t descriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}
