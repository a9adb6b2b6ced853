// The Options and Drag and Drop menus of the real program, end to end: an
// engine switch and logging switched on from the menus, three files dropped
// on the drag-and-drop window, and the validation log that recorded them
// opened in a tab.

#include "ZovEditorProcess.h"

#include "support/FileLines.h"

#include <QByteArray>

#include <fstream>

namespace {

class ScopedTraceVariable {
public:
    explicit ScopedTraceVariable(const std::filesystem::path& trace)
    {
        qputenv("ZOV_ENGINE_TRACE", QByteArray::fromStdString(trace.string()));
    }
    ~ScopedTraceVariable() { qunsetenv("ZOV_ENGINE_TRACE"); }
    ScopedTraceVariable(const ScopedTraceVariable&) = delete;
    ScopedTraceVariable& operator=(const ScopedTraceVariable&) = delete;
};

} // namespace

TEST_F(ZovEditorProcess, TheMenusReachTheEngineAndDroppedFilesAreValidatedOneByOneIntoTheLog)
{
    const std::filesystem::path folder = root_ / "dropped";
    std::filesystem::create_directories(folder);
    QStringList paths;
    for (const char* name : {"one.html", "two.html", "three.html"}) {
        std::ofstream(folder / name) << "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</body></html>\n";
        paths.append(QString::fromStdString((folder / name).string()));
    }
    const std::filesystem::path trace = root_ / "engine-trace.txt";
    const ScopedTraceVariable engineTrace(trace);

    const std::vector<QJsonObject> observed =
        Drive({}, {},
              {QStringLiteral("wait-status Finishing up..."), QStringLiteral("trigger OptionsEnablePHP"),
               QStringLiteral("trigger OptionsLoggingEnable"), QStringLiteral("trigger DragDropViewDragDropWindow"),
               QStringLiteral("drop-on TDragDropForm ") + paths.join(QLatin1Char(' ')),
               QStringLiteral("trigger OptionsLoggingView"), QStringLiteral("wait-tab ValidatorLog.txt"),
               QStringLiteral("record done"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u);
    const QStringList progress{"[1<>3] one.html", "[2<>3] two.html", "[3<>3] three.html"};
    EXPECT_EQ(observed[0][QStringLiteral("captions")].toVariant().toStringList(), progress);
    EXPECT_EQ(observed[0][QStringLiteral("status")].toVariant().toStringList(), progress);
    EXPECT_FALSE(observed[1][QStringLiteral("caption")].toString().startsWith(QLatin1Char('[')))
        << "the caption comes back after the drop";

    // The switches reached the engine through its own calls, and each file was one run, in the order dropped.
    std::vector<std::string> runs;
    bool php = false;
    bool logging = false;
    for (const std::string& line : FileLines(trace)) {
        php = php || (line.rfind("ZOVSetFlag(", 0) == 0 && line.find(",1031,0x1,1)") != std::string::npos);
        logging = logging || (line.rfind("ZOVSetFlag(", 0) == 0 && line.find(",1006,0x8,1)") != std::string::npos);
        for (const QString& path : paths)
            if (line.rfind("ZOVSetStringW(", 0) == 0 && line.find(path.toStdString()) != std::string::npos)
                runs.push_back(path.toStdString());
    }
    EXPECT_TRUE(php);
    EXPECT_TRUE(logging);
    EXPECT_EQ(runs, (std::vector<std::string>{paths[0].toStdString(), paths[1].toStdString(),
                                              paths[2].toStdString()}));
    // The log that the engine wrote is the document of the tab opened last.
    const QStringList tabs = observed[1][QStringLiteral("tabs")].toVariant().toStringList();
    EXPECT_TRUE(tabs.contains(QStringLiteral("ValidatorLog.txt"))) << tabs.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(observed[1][QStringLiteral("text")].toString().contains(QStringLiteral("three.html")));
}
