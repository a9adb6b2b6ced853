#pragma once
// Reaching a window of another process of this user's desktop session: each
// such window listens on a local socket named after its class
// (LocalWindowName), so "the window exists" means a connection is accepted.

#include <QString>
#include <QStringList>

#include <memory>

class QLocalSocket;

// The class names under which the windows are found.
inline const QString kMessageWindowClass = QStringLiteral("TZOVEditorMessageWindow");
inline const QString kEngineOptionsWindowClass = QStringLiteral("TValOptionsForm");

inline constexpr int kFindWindowTimeoutMs = 500;
// How long a hand-over may take to be written before the start goes on alone.
inline constexpr int kHandOverWriteTimeoutMs = 2000;

// A connection to the window of that class, or null when none answers.
std::unique_ptr<QLocalSocket> FindLocalWindow(const QString& windowClass, int timeoutMs = kFindWindowTimeoutMs);

// Hands the command line's arguments ("-BringToFront" when there are none)
// and the current folder to the running instance found as window. True only
// when the whole message was written: a start that could not hand over must
// not end as if it had.
bool PostToRunningInstance(QLocalSocket* window, const QStringList& commandLine);
