// The program started with a web address: the page arrives in an untitled tab
// that keeps its origin, validates, and is fetched again by Reload.

#include "mainform/ZovEditorProcess.h"

#include "support/LocalHttpServer.h"

#include <filesystem>

#include <QJsonArray>
#include <QProcess>
#include <QTest>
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

// Asked to end (SIGTERM) while a reply without end pours in, the program
// ends in order, and neither the part nor its private folder is left.
TEST_F(ZovEditorProcess, ADownloadCutShortBySigtermLeavesNothingInTheTemporaryFolder)
{
    LocalHttpServer server;
    server.route("/endless.html", EndlessRoute(false));
    const std::filesystem::path temporary = root_ / "tmp";
    std::filesystem::create_directories(temporary);
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.string()));
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment(extra));
    process.start(QString::fromUtf8(ZOVEDITOR_PATH), {server.url("/endless.html")});
    // The download is under way once its file has bytes; the wait lets the server answer.
    std::filesystem::path part;
    const bool arriving = QTest::qWaitFor(
        [&] {
            // The program makes and removes files meanwhile: no step may throw.
            std::error_code error;
            for (auto entry = std::filesystem::recursive_directory_iterator(temporary, error);
                 !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
                std::error_code sizeError;
                const auto size = entry->is_regular_file(sizeError) ? entry->file_size(sizeError) : 0;
                if (!sizeError && size > 0)
                    part = entry->path();
            }
            return !part.empty();
        },
        60000);
    EXPECT_TRUE(arriving);
    if (arriving) {
        EXPECT_EQ(std::filesystem::canonical(part.parent_path().parent_path()), std::filesystem::canonical(temporary));
        EXPECT_EQ(std::filesystem::status(part.parent_path()).permissions(), std::filesystem::perms::owner_all);
    }
    process.terminate();
    const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
    EXPECT_TRUE(ended);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << (arriving ? part.string() : std::string());
}

} // namespace
