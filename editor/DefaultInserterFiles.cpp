/*
 * Gives the user data folder its own editable copy of each default inserter file it lacks. The
 * type list decides which names are asked for, and a failed copy is not counted but does not stop
 * the others.
 */
#include "editor/DefaultInserterFiles.h"

#include "editor/FolderPaths.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr uint32_t kInserterTypes[] = {
    interfaceclass::kTextInserterFlagsHtml, interfaceclass::kTextInserterFlagsCss,
    interfaceclass::kTextInserterFlagsUser, interfaceclass::kTextInserterFlagsJavaScript,
    interfaceclass::kTextInserterFlagsPhp,
};

bool CopyAsUserFile(const QString& source, const QString& target, const QString& folder)
{
    if (!QDir().mkpath(folder) || !QFile::copy(source, target))
        return false;
    // QFile::copy carries the source's permissions over, so a read-only shipped file would give a
    // copy the user could not change.
    QFile copy(target);
    copy.setPermissions(copy.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace

int InstallDefaultInserterFiles(const StrStoreW& programFolder, const StrStoreW& dataFolder)
{
    if (dataFolder.isEmpty())
        return 0;
    const QString folder = dataFolder.toQString();
    int copied = 0;
    for (uint32_t type : kInserterTypes) {
        const char16_t* fileName = inserterclass::DefaultFileName(int32_t(type));
        const QString source = JoinPath(programFolder, {kDefaultInserterFolder, fileName}).toQString();
        // exists() follows links and is false for a dangling one, which is why isSymLink() is
        // asked as well.
        const QString target = JoinPath(dataFolder, {fileName}).toQString();
        // A dangling link or anything else at the target is the user's: leave it.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink() || !QFileInfo(source).isFile())
            continue;
        if (CopyAsUserFile(source, target, folder))
            ++copied;
    }
    return copied;
}
