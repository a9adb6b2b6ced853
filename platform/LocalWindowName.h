#pragma once
// The local socket name under which a window of this user's desktop session
// can be found by another process, standing in for a lookup by window class:
// "<runtime folder>/zov-<class>-<uid>-<display hash>". The editor's message
// window listens as "TZOVEditorMessageWindow" while the editor runs; the
// engine's options dialog listens as "TValOptionsForm" while it is open and
// raises itself when a connection sends anything (for example "activate").

#include <QDir>
#include <QString>

#include <cstdint>
#include <unistd.h>

inline QString LocalWindowName(const QString& windowClass)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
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
