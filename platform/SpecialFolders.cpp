#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString ExecutableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

bool GetAppDataFolder(QString& folder)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.startsWith(u'/')) {
        folder = data;
        return true;
    }
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return false;
    folder = home + QStringLiteral("/.local/share");
    return true;
}

QString TemporaryFolder()
{
    // Not QDir::tempPath(): it answers nothing for a folder that does not
    // exist, and the caller must be able to name that folder.
    const QString folder = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(folder.isEmpty() ? QStringLiteral("/tmp") : folder);
}

} // namespace platform
