#pragma once
// What the program hands to the desktop (web pages, help pages, folders),
// caught for the life of the object instead of reaching a browser or a file
// manager.

#include <QObject>
#include <QUrl>

#include <vector>

class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl& url);
};
