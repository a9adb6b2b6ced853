#include "platform/ShellOpen.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

namespace platform {
namespace {

// The launch is detached, so a document type without an associated program
// cannot be detected here: only a missing xdg-open counts as failure.
bool StartXdgOpen(const QString& document)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{document});
}

ShellOpenHandler& CurrentHandler()
{
    static ShellOpenHandler handler = StartXdgOpen;
    return handler;
}

} // namespace

bool ShellOpenDocument(const QString& document)
{
    return CurrentHandler()(document);
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler)
{
    if (!handler)
        handler = StartXdgOpen;
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace platform
