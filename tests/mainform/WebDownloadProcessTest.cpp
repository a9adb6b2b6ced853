// The program started with a web address: the page arrives in an untitled tab
// that keeps its origin, validates, and is fetched again by Reload.

#include "mainform/ZovEditorProcess.h"

#include "support/LocalHttpServer.h"

#include <QJsonArray>
#include <QTimer>

namespace {

const QByteArray kFirstPage = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body><p>first</body></html>\n";
const QByteArray kSecondPage = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body><p>second</p></body></html>\n";

TEST_F(ZovEditorProcess, AWebAddressOnTheCommandLineOpensValidatesAndReloads)
{
    LocalHttpServer server;
    const QList<std::pair<QByteArray, QByteArray>> headers = {{"Content-Type", "text/html; charset=UTF-8"}};
    server.route("/page.html", {200, "OK", headers, kFirstPage});
    // Once the first copy has gone out, the page changes on the server.
    QTimer change;
    QObject::connect(&change, &QTimer::timeout, [&] {
        if (!server.requests().empty()) {
            server.route("/page.html", {200, "OK", headers, kSecondPage});
            change.stop();
        }
    });
    change.start(10);
    const QString address = server.url("/page.html");
    const std::vector<QJsonObject> observed =
        Drive({address}, {},
              {QStringLiteral("wait-tab page.html"), QStringLiteral("record opened"), QStringLiteral("key F6"),
               QStringLiteral("record validated"), QStringLiteral("trigger FileReload"),
               QStringLiteral("record reloaded"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 3u);
    const QJsonObject& opened = observed[0];
    EXPECT_EQ(opened[QStringLiteral("tabs")].toArray(), QJsonArray{QStringLiteral("page.html")});
    EXPECT_TRUE(opened[QStringLiteral("caption")].toString().contains(address))
        << opened[QStringLiteral("caption")].toString().toStdString();
    EXPECT_EQ(RecordedEditorText(opened), QString::fromUtf8(kFirstPage));

    const QJsonObject& validated = observed[1];
    EXPECT_GE(ResultRows(validated).size(), 1) << validated[QStringLiteral("status")].toString().toStdString();

    const QJsonObject& reloaded = observed[2];
    EXPECT_EQ(RecordedEditorText(reloaded), QString::fromUtf8(kSecondPage));
    EXPECT_EQ(reloaded[QStringLiteral("tabs")].toArray(), QJsonArray{QStringLiteral("page.html")});
    EXPECT_EQ(server.requests().size(), 2u);
}

} // namespace
