#include "support/OpenedUrls.h"

#include <QDesktopServices>

namespace {

constexpr const char* kCaughtSchemes[] = {"http", "https", "file", "mailto", "javascript"};

} // namespace

OpenedUrls::OpenedUrls()
{
    for (const char* scheme : kCaughtSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char* scheme : kCaughtSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void OpenedUrls::Open(const QUrl& url) { urls.push_back(url); }

// The meta-object code, compiled with what this file has already parsed.
#include "moc_OpenedUrls.cpp"
