#pragma once
// The editor started as the user starts it: a process of its own, with
// private folders, every dialog answered and logged by the dialog script,
// and for end-to-end runs the driver plugin pressing keys inside it.

#include "foundation/SettingsKeys.h"
#include "editor/interfaceclass.h"
#include "platform/Registry.h"
#include "platform/RegistryTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The program's settings key, as a QString for building key paths.
inline const QString kProgramKey = QString::fromUtf16(kProductKey);

struct ProcessRun {
    int exitCode = -1;
    QString standardError;
};

class ZovEditorProcess : public RegistryFolders {
protected:
    // Runs the program to its end. With stopWhenRunning the system asks it to
    // end (SIGTERM) once its settings are on disk, as a logout would.
    ProcessRun Start(const QString& program = QString::fromUtf8(ZOVEDITOR_PATH), const QStringList& arguments = {},
                     bool stopWhenRunning = false, const QProcessEnvironment& extra = {},
                     const QString& workingDirectory = {})
    {
        QProcess process;
        QProcessEnvironment environment = ProgramEnvironment(extra);
        process.setWorkingDirectory(workingDirectory);
        if (realDisplay_) {
            // A display of its own with a window manager, as a desktop has.
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            // The session bus library that the X platform loads keeps a buffer to the end: only leaks of
            // our own count.
            const std::filesystem::path suppressions = root_ / "lsan-x.supp";
            WriteText(suppressions, "leak:libdbus-1.so\n");
            const QString options = environment.value(QStringLiteral("LSAN_OPTIONS"));
            environment.insert(QStringLiteral("LSAN_OPTIONS"),
                               (options.isEmpty() ? QString() : options + QLatin1Char(':')) +
                                   QStringLiteral("suppressions=") + QString::fromStdString(suppressions.string()));
            process.setProcessEnvironment(environment);
            process.start(QStringLiteral("sh"),
                          QStringList{QStringLiteral("-c"), QString::fromLatin1(kOnOwnDisplay), QStringLiteral("sh"),
                                      program} +
                              arguments);
        } else {
            process.setProcessEnvironment(environment);
            process.start(program, arguments);
        }
        if (stopWhenRunning) {
            for (int waited = 0; waited < 30000 && !std::filesystem::exists(UserHive()); waited += 20)
                if (process.waitForFinished(20))
                    break;
            process.terminate();
        }
        // The wait runs the event loop, so that servers of the test process
        // (a local HTTP server, for one) answer the program meanwhile.
        if (process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            // Only a hang reaches this bound, not a busy machine.
            QTimer::singleShot(600000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        ProcessRun run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.standardError = QString::fromUtf8(process.readAllStandardError());
        Restart();   // read the hives as the program left them
        return run;
    }

    // The program's environment: the test's private folders and dialog log, and the extra entries.
    QProcessEnvironment ProgramEnvironment(const QProcessEnvironment& extra = {}) const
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
        environment.insert(QStringLiteral("PATH"), DesktopOpenerFolder() + QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
        // Never the maker's server: the test process names a closed local port, or a
        // test of the update check its own server.
        if (environment.value(QStringLiteral("ZOV_UPDATE_SERVER")).isEmpty())
            environment.insert(QStringLiteral("ZOV_UPDATE_SERVER"), QStringLiteral("http://127.0.0.1:9"));
        environment.remove(QStringLiteral("ZOV_DIALOG_SCRIPT"));
        for (const QString& name : extra.keys())
            environment.insert(name, extra.value(name));
        return environment;
    }

    // Runs the program with the driver pressing keys and recording the window
    // step by step; returns one observation per recorded step. environment:
    // entries added to the program's environment.
    std::vector<QJsonObject> Drive(const QStringList& arguments, const QString& workingDirectory,
                                   const QStringList& steps, const QString& dialogScript = {},
                                   const QProcessEnvironment& environment = {})
    {
        if (!tipsAtStart_)
            TurnStartupTipsOffIfUnset();
        const std::filesystem::path stepsFile = root_ / "driver-steps.txt";
        const std::filesystem::path report = root_ / "driver-report.jsonl";
        WriteText(stepsFile, (steps.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());
        // Only this run's observations: a test may drive the program more than once.
        std::filesystem::remove(report);
        QProcessEnvironment extra = environment;
        extra.insert(QStringLiteral("QT_PLUGIN_PATH"), QString::fromUtf8(ZOV_TEST_PLUGIN_DIR));
        extra.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zovdriver"));
        extra.insert(QStringLiteral("ZOV_DRIVER_STEPS"), QString::fromStdString(stepsFile.string()));
        extra.insert(QStringLiteral("ZOV_DRIVER_REPORT"), QString::fromStdString(report.string()));
        if (!dialogScript.isEmpty()) {
            const std::filesystem::path script = root_ / "dialogs.txt";
            WriteText(script, dialogScript.toStdString());
            extra.insert(QStringLiteral("ZOV_DIALOG_SCRIPT"), QString::fromStdString(script.string()));
        }
        const ProcessRun run = Start(driveProgram_, arguments, false, extra, workingDirectory);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        std::vector<QJsonObject> observed;
        QFile file(QString::fromStdString(report.string()));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    observed.push_back(QJsonDocument::fromJson(line).object());
        if (!observed.empty() && observed.back()[QStringLiteral("label")] == QStringLiteral("timeout"))
            ADD_FAILURE() << "the driver gave up waiting: "
                          << QJsonDocument(observed.back()).toJson(QJsonDocument::Compact).toStdString();
        return observed;
    }

    // The program Drive starts: the editor, or a script that starts it (EditorScript).
    QString driveProgram_ = QString::fromUtf8(ZOVEDITOR_PATH);

    // A bash script that runs the editor with these arguments, given as bytes: a QStringList
    // cannot carry a file name that is not UTF-8. `before` and `after` are shell text around the
    // editor's command. The script's path.
    QString EditorScript(const char* name, const std::vector<std::string>& arguments, const QString& before = {},
                         const QString& after = {}) const
    {
        QString script = QStringLiteral("#!/bin/bash\n") + before + BashWord(ZOVEDITOR_PATH);
        for (const std::string& argument : arguments)
            script += u' ' + BashWord(argument);
        const std::filesystem::path path = root_ / name;
        WriteText(path, (script + after + u'\n').toStdString());
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return QString::fromStdString(path.string());
    }

    // A word of bash that gives exactly these bytes: $'...' with every byte but letters, digits and
    // "./_-" escaped.
    static QString BashWord(const std::string& bytes)
    {
        QString word = QStringLiteral("$'");
        for (const char c : bytes) {
            if (std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("./_-", c)))
                word += QLatin1Char(c);
            else
                word += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
        }
        return word + u'\'';
    }

    // A new profile shows the tips of the day at start, and their window takes
    // the focus whenever it comes up; driven runs go without it unless a test is
    // about the tips.
    bool tipsAtStart_ = false;

    // An X server on a display number it finds free itself (runs beside others may start theirs at the same
    // moment), then a window manager, then the program; each waits for the one before to be up, for ten
    // seconds at most. The server goes with the program.
    static constexpr char kOnOwnDisplay[] =
        "up() { i=0; while [ ! -s \"$1\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; }; "
        "number=$(mktemp); Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>\"$number\" 2>/dev/null & "
        "server=$!; up \"$number\"; export DISPLAY=:$(head -n 1 \"$number\"); rm -f \"$number\"; "
        "if command -v openbox >/dev/null; then ready=$(mktemp -u); "
        "openbox --sm-disable --startup \"sh -c 'echo up > $ready'\" 2>/dev/null & up \"$ready\"; rm -f \"$ready\"; fi; "
        "\"$@\"; code=$?; kill $server; exit $code";

    // A desktop without a web browser, whose opener finds nothing to open a page with (xdg-open's 3):
    // no test ever starts a browser. The folder of that opener, for the front of PATH.
    QString DesktopOpenerFolder() const
    {
        const std::filesystem::path folder = root_ / "bin";
        const std::filesystem::path opener = folder / "xdg-open";
        if (!std::filesystem::exists(opener)) {
            std::filesystem::create_directories(folder);
            WriteText(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (root_ / "opened.txt").string() + "'\nexit 3\n");
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        return QString::fromStdString(folder.string());
    }

    static void TurnStartupTipsOffIfUnset()
    {
        TRegistry registry;
        if (registry.OpenKey(kProgramKey + QStringLiteral("\\Editor\\Interface"), true) &&
            !registry.ValueExists(QStringLiteral("TipFlags")))
            registry.WriteInteger(QStringLiteral("TipFlags"),
                                  int32_t(interfaceclass::kTipFlagsDefault & ~interfaceclass::kTipFlagsStartupTips));
        registry.CloseKey();
    }

    QString LogFile() const { return QString::fromStdString((root_ / "dialogs.jsonl").string()); }

    // What the program handed to the desktop's opener, one document a line.
    std::string OpenedDocuments() const
    {
        return std::filesystem::exists(root_ / "opened.txt") ? ReadText(root_ / "opened.txt") : std::string();
    }

    // The test runs the program on an X server of its own (Xvfb, with
    // openbox when installed) instead of the offscreen platform: focus and
    // the desktop's services behave there as on a desktop.
    bool realDisplay_ = false;

    static bool RealDisplayAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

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


// A copy of the fixture site in the test's own folder, so the run may write
// beside the documents without touching the sources.
inline QString CopySite(const std::filesystem::path& root)
{
    const std::filesystem::path site = root / "site";
    std::filesystem::create_directories(site);
    std::filesystem::copy(std::filesystem::path(ZOV_TEST_DATA) / "site", site,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    return QString::fromStdString(site.string());
}

// A folder "site" in the test's own folder with one document in it; the folder.
inline QString SiteWith(const std::filesystem::path& root, const std::string& name, const std::string& text)
{
    const std::filesystem::path site = root / "site";
    std::filesystem::create_directories(site);
    RegistryFolders::WriteText(site / name, text);
    return QString::fromStdString(site.string());
}

// The editor's text as a recorded step saw it, its line breaks as LF alone.
inline QString RecordedEditorText(const QJsonObject& observed)
{
    return observed[QStringLiteral("text")].toString().remove(QLatin1Char('\r'));
}

inline QJsonArray ResultRows(const QJsonObject& observed)
{
    return observed[QStringLiteral("lists")][QStringLiteral("ResultsListView")][QStringLiteral("rows")].toArray();
}


// Pages in folder whose names Linux allows but a command line joined into one
// text cannot carry: blanks and double quotes, a line feed, a carriage return,
// and bytes that are not UTF-8. Their names, as bytes; the last is plain.
inline std::vector<std::string> WriteAwkwardlyNamedPages(const std::filesystem::path& folder)
{
    const std::vector<std::string> names = {"blank and \"quote\".html", "line\nfeed.html", "carriage\rreturn.html",
                                            "latin1 caf\xE9.html", "cut \xE2\x82 short.html", "last page.html"};
    std::filesystem::create_directories(folder);
    for (size_t index = 0; index < names.size(); ++index)
        RegistryFolders::WriteText(folder / names[index], "<p>page " + std::to_string(index) + "</p>\n");
    return names;
}

// Once the last page is open: every tab in turn gets an "x" at its end, is saved with Ctrl+S and recorded.
inline QStringList SaveEachTabSteps(size_t tabs)
{
    QStringList steps{QStringLiteral("wait-tab last page.html")};
    for (size_t tab = 0; tab < tabs; ++tab)
        steps << QStringLiteral("key Ctrl+End") << QStringLiteral("type x") << QStringLiteral("key Ctrl+S")
              << QStringLiteral("record saved") << QStringLiteral("key Ctrl+Tab");
    return steps << QStringLiteral("quit");
}

// After SaveEachTabSteps: each page showed its own text and went back into its own file, and the folder
// holds no other file.
inline void ExpectEachPageSavedInPlace(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                       const std::vector<QJsonObject>& observed)
{
    QStringList shown;
    for (const QJsonObject& saved : observed)
        shown << RecordedEditorText(saved);
    shown.sort();
    QStringList expected;
    for (size_t index = 0; index < names.size(); ++index) {
        const std::string text = "<p>page " + std::to_string(index) + "</p>\nx";
        expected << QString::fromStdString(text);
        EXPECT_EQ(RegistryFolders::ReadText(folder / names[index]), text) << names[index];
    }
    EXPECT_EQ(shown, expected);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> sortedNames = names;
    std::sort(sortedNames.begin(), sortedNames.end());
    EXPECT_EQ(files, sortedNames);
}
