// A 50 MB page downloaded from a local server into memory through the HTTP
// client, and into a document as the program opens a page from the web (the
// transfer into its file, then the file loaded and decoded into an untitled
// document that keeps its web origin), against curl's command-line tool
// fetching the same address into /dev/null. The server runs on a thread of its
// own, so the program's side has the GUI thread to itself as the tool has its
// process. The ratios are printed at the end; without the tool the comparison
// is skipped.

#include "BenchFigures.h"
#include "BenchProgram.h"
#include "editor/fileinfoextraclass.h"
#include "gui/EditDocument.h"
#include "platform/HttpClient.h"
#include "tests/support/LocalHttpServer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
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

// The main window's part of a finished download: the page opened untitled
// from the transfer's file, the record attached, the file removed.
class DownloadOpeningForm : public BenchMainForm {
public:
    int OpenDownloadedDocument(fileinfoextraclass* record) override
    {
        transferEnded.start();
        if (!record || record->Result < 0) {
            delete record;
            return -2;
        }
        const StrStoreW target = record->TargetFile;
        document = std::make_unique<fileinfoclass>(prg->Volatile->Documents.get());
        document->AttachWebInfo(record, 0);
        loaded = document->LoadFile(target, fileinfoclass::kLoadFromPath) == 0;
        QFile::remove(target.toQString());
        return 0;
    }

    std::unique_ptr<fileinfoclass> document;
    bool loaded = false;
    QElapsedTimer transferEnded;   // started when the page is in its file
};

void BM_DownloadIntoDocument(benchmark::State& state)
{
    const QString url = Server().url();
    StartBenchProgram(false);
    DownloadOpeningForm form;
    SetMainForm(&form);
    QTemporaryDir folder;
    double totalMs = 0;
    double openingMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto record = std::make_unique<fileinfoextraclass>();
        record->URL = StrStoreW(url);
        record->TargetFile = StrStoreW(folder.filePath(QStringLiteral("ZOVOpenFromWeb.txt")));
        record->TransferFlags = fileinfoextraclass::kOpenAsNewTab;
        form.loaded = false;
        if (record->Download() < 0) {
            state.SkipWithError("the download did not start");
            break;
        }
        record.release();   // the transfer owns it now, then the document
        QEventLoop loop;
        while (fileinfoextraclass::RunningTransferCount() > 0)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        openingMs += double(form.transferEnded.nsecsElapsed()) / 1e6;
        // The document may keep its own line ends: at least the page's characters.
        if (!form.loaded || form.document->EditDocument->length() < kPageBytes)
            state.SkipWithError("the document did not open with the whole page");
        form.document.reset();
    }
    SetMainForm(nullptr);
    Record(state, "document", totalMs);
    Figures()["transfer"] = (totalMs - openingMs) / double(state.iterations());
}
BENCHMARK(BM_DownloadIntoDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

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
    const auto tool = figures.find("curl");
    std::printf("\n50 MB page from a local server (target <= 1.5x):\n");
    for (const auto& [name, label] : {std::pair{"client", "client into memory"},
                                      std::pair{"transfer", "download into its file"},
                                      std::pair{"document", "download into a document"}}) {
        const auto ours = figures.find(name);
        if (ours == figures.end())
            continue;
        if (tool == figures.end() || tool->second <= 0)
            std::printf("  %-26s %8.1f ms; the curl tool is missing, no ratio\n", label, ours->second);
        else
            std::printf("  %-26s %8.1f ms, curl -s -o /dev/null %8.1f ms: %5.2fx\n", label, ours->second,
                        tool->second, ours->second / tool->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndBenchProgram();
    ServerSlot().reset();
    PrintRatio();
    return 0;
}
