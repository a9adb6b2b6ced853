#include "gui/DesktopOpener.h"

#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace {

constexpr char kOpenerProgram[] = "xdg-open";
const char* const kRoutedSchemes[] = {"http", "https", "mailto", "file"};

} // namespace

DesktopOpener::DesktopOpener(std::function<void()> refused) : refused_(std::move(refused))
{
    for (const char* scheme : kRoutedSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    platform::SetShellOpenHandler([this](const QString& document) { return Start(document); });
}

DesktopOpener::~DesktopOpener()
{
    platform::SetShellOpenHandler({});
    for (const char* scheme : kRoutedSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void DesktopOpener::Open(const QUrl& url)
{
    const QString document = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    if (!Start(document) && refused_)
        refused_();
}

bool DesktopOpener::Start(const QString& document)
{
    const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpenerProgram));
    if (opener.isEmpty())
        return false;
    // The opener exits 0 once a program took the document, and non-zero when
    // it found none (3 when no browser is set up): that exit is the only news
    // of a desktop that cannot show the page. Its process is a child of the
    // opener object, so that the watch never outlives the one told.
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if ((status != QProcess::NormalExit || exitCode != 0) && refused_)
            refused_();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (refused_)
            refused_();
    });
    process->start(opener, QStringList{document});
    return true;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_DesktopOpener.cpp"
