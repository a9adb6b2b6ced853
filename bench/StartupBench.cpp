// Start-up time of the editor against a bare Qt main window with one
// QScintilla view: each program is started as a new process and timed from
// the start until it reports that it is running with its window shown. Both
// then get the system's request to end. The median of several starts counts.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;

// Milliseconds from the start of the process to its "Running..." line; -1 when it never came.
double TimeToRunning(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments({QStringLiteral("-quietstart")});
    QElapsedTimer clock;
    clock.start();
    process.start();
    double elapsed = -1;
    while (process.waitForReadyRead(30000)) {
        if (process.readAllStandardOutput().contains("Running...")) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished(5000);
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MedianStart(const char* name, const QString& program, const QProcessEnvironment& environment)
{
    TimeToRunning(program, environment);   // the first start also writes the settings
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
        times.push_back(TimeToRunning(program, environment));
    const double median = Median(times);
    std::printf("%-22s median %8.1f ms over %d starts (min %.1f, max %.1f)\n", name, median, kRuns,
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
    return median;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZOV_STARTUP_PROBE"), QStringLiteral("1"));
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "ZOV_REGISTRY_USER_DIR",
                                 "ZOV_REGISTRY_SYSTEM_DIR"}) {
        const QString path = folder.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(variable), path);
    }
    environment.insert(QStringLiteral("ZOV_DIALOG_LOG"), folder.filePath(QStringLiteral("dialogs.jsonl")));
    environment.insert(QStringLiteral("ZOV_UPDATE_SERVER"), QStringLiteral("http://127.0.0.1:9"));

    const double baseline = MedianStart("bare main window", QStringLiteral(ZOV_STARTUP_BASELINE), environment);
    const double editor = MedianStart("editor", QStringLiteral(ZOV_EDITOR), environment);
    if (baseline <= 0 || editor <= 0) {
        std::printf("a program did not report that it runs\n");
        return 1;
    }
    const double ratio = editor / baseline;
    std::printf("start-up ratio editor / bare window: %.2f (target: no more than 2.5)\n", ratio);
    return 0;
}
