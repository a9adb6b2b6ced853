// The Options and Drag and Drop menus of the real program, end to end: an
// engine switch and logging switched on from the menus, three files dropped
// on the drag-and-drop window, and the validation log that recorded them
// opened in a tab.

#include "ZovEditorProcess.h"

#include "support/FileLines.h"
#include "support/ScopedVariable.h"

#include <QByteArray>

#include <fstream>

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
    const ScopedVariable engineTrace("ZOV_ENGINE_TRACE", QByteArray::fromStdString(trace.string()));

    const std::vector<QJsonObject> observed =
        Drive({}, {},
              {QStringLiteral("wait-command DynamicHelpItem"), QStringLiteral("trigger OptionsEnablePHP"),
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

namespace {

QJsonObject Look(const QJsonObject& observed) { return observed[QStringLiteral("editor")].toObject(); }

// The steps that change the options in the dialog as a user would: each page
// picked in the tree, each value set through its own control.
QStringList EditorOptionSteps(const QString& closeWith)
{
    return {QStringLiteral("trigger OptionsEditorOptions"),
            QStringLiteral("pick EditorOptionsForm Fonts and Colors"),
            QStringLiteral("click-button EditorOptionsForm Change Font..."),
            QStringLiteral("choose-font 13 DejaVu Sans Mono"),
            QStringLiteral("click-button EditorOptionsForm Font Color..."),
            QStringLiteral("choose-color #102030"),
            QStringLiteral("click-button OlmTipForm OK"),   // the notice about the font colour
            QStringLiteral("click-button EditorOptionsForm Background Color..."),
            QStringLiteral("choose-color #fff8e0"),
            QStringLiteral("click-button EditorOptionsForm Line Number Color..."),
            QStringLiteral("choose-color #806040"),
            QStringLiteral("pick EditorOptionsForm Other Editor"),
            QStringLiteral("fill EditorOptionsForm TabWidthEdit 7"),
            QStringLiteral("fill EditorOptionsForm RightMarginEdit 72"),
            QStringLiteral("pick EditorOptionsForm File Options"),
            QStringLiteral("click-button EditorOptionsForm Automatically reload from disk without prompting"),
            QStringLiteral("click-button EditorOptionsForm ") + closeWith};
}

} // namespace

TEST_F(ZovEditorProcess, EditorOptionsSetInTheDialogShapeTheWindowAfterARestartAndCancelChangesNothing)
{
    const std::filesystem::path page = root_ / "page.html";
    WriteText(page, "<p>\tbefore</p>\n");
    const QString path = QString::fromStdString(page.string());
    const QString optionsKey = kProgramKey + QStringLiteral("\\Editor\\Interface");

    // Cancel first: the window and the stored options stay as they were.
    QStringList steps{QStringLiteral("wait-tab page.html"), QStringLiteral("record before")};
    steps << EditorOptionSteps(QStringLiteral("Cancel")) << QStringLiteral("record cancelled") << QStringLiteral("quit");
    // The dialog itself is shown and worked by the driver; the boxes it raises are answered as usual.
    const QString showTheDialog =
        QStringLiteral("caption~Editor Options => show\ncaption~Font => show\ncaption~Color => show\n");
    std::vector<QJsonObject> observed = Drive({path}, {}, steps, showTheDialog);
    ASSERT_EQ(observed.size(), 2u);
    const QJsonObject before = Look(observed[0]);
    EXPECT_EQ(Look(observed[1]), before);
    const std::optional<int32_t> tabWidthBefore = Integer(optionsKey, QStringLiteral("TabWidth"));
    EXPECT_NE(tabWidthBefore, 7);

    // OK: applied at once, stored, and the next run draws the text the same way.
    steps = QStringList{QStringLiteral("wait-tab page.html")};
    steps << EditorOptionSteps(QStringLiteral("OK")) << QStringLiteral("record applied") << QStringLiteral("quit");
    observed = Drive({path}, {}, steps, showTheDialog);
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(Integer(optionsKey, QStringLiteral("TabWidth")), 7);
    EXPECT_EQ(Integer(optionsKey, QStringLiteral("RightMargin")), 72);
    EXPECT_EQ(Integer(optionsKey, QStringLiteral("EditorFontSize")), 13);

    observed = Drive({path}, {},
                     {QStringLiteral("wait-tab page.html"), QStringLiteral("record restarted"),
                      QStringLiteral("run sleep 0.05; printf '<p>changed on disk</p>\\n' > ") + path,
                      QStringLiteral("activate"), QStringLiteral("sleep 300"), QStringLiteral("record reloaded"),
                      QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u);
    for (const QJsonObject& look : {Look(observed[0]), Look(observed[1])}) {
        EXPECT_EQ(look[QStringLiteral("font")].toString(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_EQ(look[QStringLiteral("size")].toInt(), 13);
        EXPECT_EQ(look[QStringLiteral("text")].toString(), QStringLiteral("#102030"));
        EXPECT_EQ(look[QStringLiteral("background")].toString(), QStringLiteral("#fff8e0"));
        EXPECT_EQ(look[QStringLiteral("lineNumbers")].toString(), QStringLiteral("#806040"));
        EXPECT_EQ(look[QStringLiteral("tabWidth")].toInt(), 7);
        EXPECT_EQ(look[QStringLiteral("edgeColumn")].toInt(), 72);
    }
    EXPECT_NE(Look(observed[0]), before);
    // Reloaded without a question: the option for changes on disk took effect too.
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("<p>changed on disk</p>\n"));
    for (const QJsonObject& dialog : LoggedDialogs())
        EXPECT_FALSE(dialog[QStringLiteral("instruction")].toString().contains(QStringLiteral("Reload")));
}
