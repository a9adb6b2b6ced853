/*
 * Checks a text, turns it into a URL and hands that to the desktop, with negative results for what
 * is refused before the handover. OpenAddress takes web addresses and local files, while
 * OpenHelpTopic takes bare page names and looks them up in the documentation folder. In both, 1
 * means only that the desktop accepted the request, not that a page was shown.
 */
#include "engine/core/EngineHelp.h"

#include "engine/core/EngineLocation.h"
#include "engine/core/EngineMessageBoxes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace EngineHelp {

int OpenAddress(const QString& text, bool localFile)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return -1;
    QUrl url;
    if (localFile) {
        if (!QFileInfo(trimmed).isFile())
            return -1;
        url = QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
    } else {
        // Addresses can come from a server's reply: only web and mail
        // addresses are opened, never a local file or another program's scheme.
        url = QUrl(trimmed, QUrl::StrictMode);
        if (url.scheme().isEmpty())
            url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                               scheme != QLatin1String("mailto")))
            return -1;
        // A mailto address has no host part, so only the web schemes must have one.
        if (scheme != QLatin1String("mailto") && url.host().isEmpty())
            return -1;
    }
    return QDesktopServices::openUrl(url) ? 1 : 0;
}

int OpenHelpTopic(QWidget* owner, const QString& topic)
{
    const QString name = topic.trimmed();
    // Without separators the name can only mean an entry directly in the documentation folder:
    // "sub/page.htm" gives -1.
    const bool plainName = !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                           name != QLatin1String("..") &&
                           (name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
                            name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive));
    if (!plainName)
        return -1;
    const QString folder = EngineLocation::DocumentationFolder();
    const QFileInfo page(folder + QLatin1Char('/') + name);
    if (!page.isFile()) {
        EngineMessageBoxes::ShowMissingHelpTopic(owner, name, folder);
        return -2;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page.absoluteFilePath())) ? 1 : 0;
}

} // namespace EngineHelp
