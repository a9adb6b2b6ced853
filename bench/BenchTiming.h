#pragma once
// What the window benchmarks share: wall-clock milliseconds, the median of a
// few runs, and a private, offscreen environment in which no dialog waits.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <vector>

inline double Milliseconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Private settings and data folders inside folder, offscreen, and no dialog waiting for an answer.
inline void PrepareEnvironment(const QTemporaryDir& folder)
{
    for (const char* variable : {"ZOV_REGISTRY_USER_DIR", "ZOV_REGISTRY_SYSTEM_DIR", "XDG_DATA_HOME",
                                 "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = folder.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(variable, path.toLocal8Bit().constData(), 1);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZOV_DIALOG_LOG", "/dev/null");
}
