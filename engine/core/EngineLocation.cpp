/*
 * Finds the engine's files by asking the dynamic loader which file contains this code; the other
 * paths build on that folder, except the user's data folder outside portable mode.
 */
#include "engine/core/EngineLocation.h"

#include "engine/ZovEngineApi.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace EngineLocation {

QString LibraryFolder()
{
    // The address of a function in this library makes dladdr name the library, not the program
    // that loaded it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QString WorkerPath()
{
    return LibraryFolder() + QLatin1Char('/') + QLatin1String(zovengine::kWorkerName);
}

QString PortableIniPath()
{
    const QString path = LibraryFolder() + QStringLiteral("/zovoptions.ini");
    return QFileInfo::exists(path) ? path : QString();
}

QString DataFolder()
{
    if (!PortableIniPath().isEmpty())
        return LibraryFolder() + QStringLiteral("/PortableUserData");
    QString base;
    // Without a data folder for the user, the same subfolders are placed under the temporary
    // folder.
    if (!platform::GetAppDataFolder(base))
        base = QDir::tempPath();
    return base + QStringLiteral("/Nortavel/Markvane Zaru/11.0");
}

QString DocumentationFolder()
{
    return LibraryFolder() + QStringLiteral("/Documentation");
}

} // namespace EngineLocation
