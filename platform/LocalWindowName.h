#pragma once
// The local socket name under which a window of this user's desktop session
// can be found by another process, standing in for a lookup by window class:
// "<runtime folder>/zov-<class>-<uid>-<display hash>". The editor's message
// window listens as "TZOVEditorMessageWindow" while the editor runs; the
// engine's options dialog listens as "TValOptionsForm" while it is open and
// raises itself when a connection sends anything (for example "activate").
//
// The runtime folder is $XDG_RUNTIME_DIR. Without it, a folder of the user's
// own in the temporary folder stands in (PrivateRuntimeFolder): a name in a
// folder every user may write to could be taken first by another user, who
// would then be handed this user's command lines.

#include <QString>

#include <cstdint>

// "<temporary folder>/zov-runtime-<uid>": the stand-in runtime folder, made on demand.
QString PrivateRuntimeFolder();

// The socket name, or an empty text when there is no folder this user alone
// may write to (the stand-in exists but is not a folder of this user with
// mode 0700): then nothing listens and nothing is looked for, and each start
// runs alone.
QString LocalWindowName(const QString& windowClass);

// True when the process at the other end of the connected local socket runs
// as this user. Both ends ask: a listener of another user is no running
// instance, and a sender of another user hands nothing over.
bool SocketPeerIsThisUser(intptr_t descriptor);
