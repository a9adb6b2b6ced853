// A 50 MB page downloaded from a local server into memory through the HTTP
// client, against curl's command-line tool fetching the same address into
// /dev/null. The server runs on a thread of its own, so the client's side has
// the GUI thread to itself as the tool has its process. The ratio is printed
// at the end; without the tool the comparison is skipped.

#include "BenchFigures.h"
#include "platform/HttpClient.h"
#include "tests/support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <future>
#include <memory>

namespace {

constexpr qsizetype kPageBytes = 50 * 1024 * 1024;

// The server thread, started once: it holds the page and answers until the end.
class ServerThread {
public:
    ServerThread()
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        thread_.reset(QThread::create([&port] {
            LocalHttpServer server;
            QByteArray page(kPageBytes, 'a');
            for (qsizetype i = 0; i < page.size(); i += 80)
                page[i] = '\n';
            server.route("/big.html", {200, "OK", {{"Content-Type", "text/html; charset=UTF-8"}}, page, 0, false});
            port.set_value(server.port());
            QEventLoop loop;
            loop.exec();
        }));
        thread_->start();
        port_ = ready.get();
    }
    ~ServerThread()
    {
        thread_->quit();
        thread_->wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/big.html").arg(port_); }

private:
    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
};

// Made on first use and stopped by main while the application still exists.
std::unique_ptr<ServerThread>& ServerSlot()
{
    static std::unique_ptr<ServerThread> server;
    return server;
}

ServerThread& Server()
{
    if (!ServerSlot())
        ServerSlot() = std::make_unique<ServerThread>();
    return *ServerSlot();
}

void BM_HttpClientIntoMemory(benchmark::State& state)
{
    const QString url = Server().url();
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        platform::HttpClient client;
        client.url = url;
        QEventLoop loop;
        int error = -1;
        client.onRequestDone = [&](int code, const QString&) {
            error = code;
            loop.quit();
        };
        client.getAsync();
        loop.exec();
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        if (error != 0 || client.body().size() != kPageBytes)
            state.SkipWithError("the download failed");
    }
    Record(state, "client", totalMs);
}
BENCHMARK(BM_HttpClientIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CurlTool(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (tool.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const QString url = Server().url();
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(tool, {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
        process.waitForFinished(-1);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        if (process.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    Record(state, "curl", totalMs);
}
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void PrintRatio()
{
    const auto& figures = Figures();
    const auto ours = figures.find("client");
    const auto tool = figures.find("curl");
    if (ours == figures.end())
        return;
    std::printf("\n50 MB page from a local server (target <= 1.5x):\n");
    if (tool == figures.end() || tool->second <= 0)
        std::printf("  client %8.1f ms; the curl tool is missing, no ratio\n", ours->second);
    else
        std::printf("  client into memory %8.1f ms, curl -s -o /dev/null %8.1f ms: %5.2fx\n", ours->second,
                    tool->second, ours->second / tool->second);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ServerSlot().reset();
    PrintRatio();
    return 0;
}
