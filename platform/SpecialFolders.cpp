#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString ExecutableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

namespace {

// A folder of the desktop's base-directory rules: the variable when it holds an
// absolute path, else its default below the home folder.
bool GetBaseFolder(const char* variable, const char* belowHome, QString& folder)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.startsWith(u'/')) {
        folder = value;
        return true;
    }
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return false;
    folder = home + u'/' + QLatin1String(belowHome);
    return true;
}

} // namespace

bool GetAppDataFolder(QString& folder) { return GetBaseFolder("XDG_DATA_HOME", ".local/share", folder); }

bool GetConfigFolder(QString& folder) { return GetBaseFolder("XDG_CONFIG_HOME", ".config", folder); }

QString TemporaryFolder()
{
    // Not QDir::tempPath(): it answers nothing for a folder that does not
    // exist, and the caller must be able to name that folder.
    const QString folder = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(folder.isEmpty() ? QStringLiteral("/tmp") : folder);
}

} // namespace platform
