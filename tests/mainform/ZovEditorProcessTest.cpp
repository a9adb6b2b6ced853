// The editor started as the user starts it: a process of its own, with
// private folders, every dialog answered and logged by the dialog script.

#include "platform/Registry.h"
#include "platform/RegistryTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kProductKey = QStringLiteral("Software\\Nortavel\\Markvane Zaru v6");

struct ProcessRun {
    int exitCode = -1;
    QString standardError;
};

class ZovEditorProcess : public RegistryFolders {
protected:
    // Runs the program to its end. With stopWhenRunning the system asks it to
    // end (SIGTERM) once its settings are on disk, as a logout would.
    ProcessRun Start(const QString& program = QStringLiteral(ZOVEDITOR_PATH), const QStringList& arguments = {},
                     bool stopWhenRunning = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const auto folder = [&](const char* name) {
            const std::filesystem::path path = root_ / name;
            std::filesystem::create_directories(path);
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            return QString::fromStdString(path.string());
        };
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder("data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder("runtime"));
        environment.insert(QStringLiteral("ZOV_DIALOG_LOG"), LogFile());
        environment.remove(QStringLiteral("ZOV_DIALOG_SCRIPT"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (stopWhenRunning) {
            for (int waited = 0; waited < 30000 && !std::filesystem::exists(UserHive()); waited += 20)
                if (process.waitForFinished(20))
                    break;
            process.terminate();
        }
        EXPECT_TRUE(process.waitForFinished(30000));
        ProcessRun run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.standardError = QString::fromUtf8(process.readAllStandardError());
        Restart();   // read the hives as the program left them
        return run;
    }

    QString LogFile() const { return QString::fromStdString((root_ / "dialogs.jsonl").string()); }

    std::vector<QJsonObject> LoggedDialogs() const
    {
        std::vector<QJsonObject> dialogs;
        QFile log(LogFile());
        if (!log.open(QIODevice::ReadOnly))
            return dialogs;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty())
                dialogs.push_back(QJsonDocument::fromJson(line).object());
        return dialogs;
    }

    static std::optional<int32_t> Integer(const QString& key, const QString& name)
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
            return std::nullopt;
        return registry.ReadInteger(name);
    }
};

} // namespace

TEST_F(ZovEditorProcess, TheFirstStartCreatesTheSettingsAndEndsWithZero)
{
    const ProcessRun run = Start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("-quietstart")}, true);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_TRUE(std::filesystem::exists(UserHive()));
    EXPECT_EQ(Integer(kProductKey, QStringLiteral("FirstTimeAfterInstallEditorV110")), 0);
    // The orderly exit stores the run just ended.
    EXPECT_EQ(Integer(kProductKey + QStringLiteral("\\Editor"), QStringLiteral("ProgramRuns")), 1);
    EXPECT_EQ(Integer(kProductKey + QStringLiteral("\\Editor\\Interface"), QStringLiteral("Flags40")), 0x2dc2018f);
    EXPECT_EQ(Integer(kProductKey + QStringLiteral("\\Editor\\Options"), QStringLiteral("SaveFileFormat")), 1);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kProductKey));
    EXPECT_EQ(registry.ReadString(QStringLiteral("InstallDirV110")).toStdString(),
              std::filesystem::path(ZOVEDITOR_PATH).parent_path().string());
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(ZovEditorProcess, ASettingsHiveThatCannotBeWrittenEndsWithOneAndSaysWhichFile)
{
    ForceReadOnly("HKCU");
    const ProcessRun run = Start();
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][QStringLiteral("kind")].toString(), QStringLiteral("plain"));
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("Error - Cannot Read Settings"));
    const QString hive = QString::fromStdString(UserHive().string());
    EXPECT_TRUE(dialogs[0][QStringLiteral("text")].toString().contains(hive));
    EXPECT_TRUE(run.standardError.contains(hive));
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
}

TEST_F(ZovEditorProcess, APortableCopyKeepsItsSettingsBesideItself)
{
    const std::filesystem::path folder = root_ / "portable";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZOVEDITOR_PATH, folder / "zoveditor");
    WriteText(folder / "zovoptions.ini", "");
    const ProcessRun run = Start(QString::fromStdString((folder / "zoveditor").string()));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const std::string ini = ReadText(folder / "zovoptions.ini");
    EXPECT_NE(ini.find("[HCU_Software\\Nortavel\\Markvane Zaru v6]"), std::string::npos);
    EXPECT_NE(ini.find("FirstTimeAfterInstallEditorV110=0"), std::string::npos);
    EXPECT_NE(ini.find("Flags40=767689103"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
}

TEST_F(ZovEditorProcess, AFileOfTheCommandLineThatCannotBeOpenedIsReportedAndTheProgramGoesOn)
{
    const QString missing = QString::fromStdString((root_ / "missing.html").string());
    const ProcessRun run = Start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("-b"), missing}, true);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("Markvane: Error Opening File"));
    EXPECT_TRUE(dialogs[0][QStringLiteral("text")].toString().contains(missing));
}

TEST_F(ZovEditorProcess, ALineBeginningWithMinusXRemovesTheAssociationsAndEndsWithSix)
{
    const ProcessRun run = Start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("-X")});
    EXPECT_EQ(run.exitCode, 6) << run.standardError.toStdString();
    EXPECT_TRUE(LoggedDialogs().empty());
}
