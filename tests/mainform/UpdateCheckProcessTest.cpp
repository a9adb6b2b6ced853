// The manual update check as a user starts it from the Help menu of the real
// program, answered by an update server of this test.

#include "ZovEditorProcess.h"

#include "support/FileLines.h"
#include "support/ScopedVariable.h"
#include "support/LocalHttpServer.h"

#include <QByteArray>

TEST_F(ZovEditorProcess, TheUpdateCheckShowsTheServersMessageAndOpensNoLocalFile)
{
    LocalHttpServer server;
    LocalHttpRoute answer;
    answer.body = "DISPLAYINFOMESSAGE=Markvane Zaru 11.02 is the latest version.\r\nGOTOURL=file:///etc/passwd\r\n";
    server.route("/php/updatechecklite.php3?version=11%2e0230&configversion=11%2e0230&flags=6660", answer);
    // The user turned the secure-server notice off in an earlier run.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kProgramKey, true));
    registry.WriteInteger(QStringLiteral("ACTipFlags"), 0);
    registry.CloseKey();
    const std::filesystem::path trace = root_ / "engine-trace.txt";
    const ScopedVariable updateServer("ZOV_UPDATE_SERVER", server.url(QString()).toUtf8());
    const ScopedVariable engineTrace("ZOV_ENGINE_TRACE", QByteArray::fromStdString(trace.string()));

    const std::vector<QJsonObject> observed =
        Drive({}, {},
              {QStringLiteral("trigger HelpCheckVersion"), QStringLiteral("wait-status Update check complete."),
               QStringLiteral("record done"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);

    bool shown = false;
    for (const QJsonObject& dialog : LoggedDialogs())
        shown = shown ||
                (dialog[QStringLiteral("caption")] == QStringLiteral("Markvane: Update Check Information Message") &&
                 dialog[QStringLiteral("text")] == QStringLiteral("Markvane Zaru 11.02 is the latest version."));
    EXPECT_TRUE(shown);
    bool asked = false;
    for (const LocalHttpRequest& request : server.requests())
        asked = asked || (request.line.startsWith("GET /php/updatechecklite.php3?") &&
                          request.header("User-Agent") == "Markvane Update Check");
    EXPECT_TRUE(asked);
    // The engine heard of the answer, and was asked to open nothing.
    bool told = false;
    for (const std::string& line : FileLines(trace)) {
        EXPECT_NE(line.rfind("ZOVDisplayHelp", 0), 0u) << line;
        told = told || line.rfind("ZOVSetInteger3(16017", 0) == 0;
    }
    EXPECT_TRUE(told);
}
