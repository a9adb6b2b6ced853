// A second process for the document crash test. It loads two files as
// documents once, then for each byte read on standard input starts a saver:
// a child process that saves the two documents in turn over one target, the
// way a document is saved, until it is killed. The saver prints its pid on a
// line once its first save is complete; when it has ended, the tool prints
// "ended" and waits for the next byte.
//
// Children of our own keep each round free of the start-up of a widget
// application, and the next saver is made while the present one runs: it
// saves once to a scratch file, so that the copying of memory that follows a
// fork is done before its turn, and then waits for it.
//
//   document_saver_tool TARGET SCRATCH FIRST SECOND [named]
//
// "named" saves with a temporary that is named from the start, as on file
// systems without unnamed files. Exit code 0 at the end of the input, 1 on a
// failed load or save, 2 on bad arguments.

#include "editor/DocumentFiles.h"
#include "gui/EditDocument.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <deque>
#include <cstring>
#include <memory>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int32_t kCodePage = platform::CodePages::kUtf8;
// Savers made ahead, so that one is always ready when asked for.
constexpr int kSpareSavers = 2;

void Save(const EditDocument& document, const QString& target, bool named)
{
    if (!named) {
        SaveDocumentText(document, target, kCodePage, false, u"\n");
        return;
    }
    platform::AtomicFile file(QFile::encodeName(target).toStdString(), 0666, platform::AtomicFile::kNamedTemporary);
    WriteDocumentText(document, file, kCodePage, false, u"\n");
    file.Commit();
}

bool Say(const std::string& line) { return ::write(STDOUT_FILENO, line.data(), line.size()) == ssize_t(line.size()); }

struct Documents {
    std::unique_ptr<EditDocument> texts[2];
    QString target;
    QString scratch;
    bool named = false;
};

[[noreturn]] void Fail(const Exception& error)
{
    std::fprintf(stderr, "document_saver_tool: %s\n", error.what());
    _exit(1);
}

// A saver waiting for its turn: its pid and the pipe that starts it.
struct Saver {
    pid_t pid = -1;
    int start = -1;
};

// The child saves once to the scratch file, waits for a byte on the pipe,
// then saves until it is killed, beginning with text first.
Saver PrepareSaver(const Documents& documents, int first)
{
    int start[2];
    if (::pipe(start) != 0)
        return {};
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(start[0]);
        return {child, start[1]};
    }
    ::close(start[1]);
    // Ends with the tool, so that no saver outlives a test that died.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        Save(*documents.texts[first], documents.scratch, documents.named);
        char go = 0;
        if (::read(start[0], &go, 1) != 1)
            _exit(0);
        for (long round = 0;; ++round) {
            Save(*documents.texts[(first + round) % 2], documents.target, documents.named);
            if (round == 0 && !Say(std::to_string(::getpid()) + "\n"))
                _exit(1);
        }
    } catch (const Exception& error) {
        Fail(error);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "named") == 0)) {
        std::fputs("usage: document_saver_tool TARGET SCRATCH FIRST SECOND [named]\n", stderr);
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // ends with the test that started it
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Documents documents;
    documents.target = QFile::decodeName(argv[1]);
    documents.scratch = QFile::decodeName(argv[2]);
    documents.named = argc == 6;
    try {
        for (int i = 0; i < 2; ++i) {
            documents.texts[i] = std::make_unique<EditDocument>();
            LoadDocumentText(*documents.texts[i], QFile::decodeName(argv[3 + i]), kCodePage);
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "document_saver_tool: %s\n", error.what());
        return 1;
    }
    std::deque<Saver> spares;
    for (int saver = 0; saver < kSpareSavers; ++saver)
        spares.push_back(PrepareSaver(documents, saver % 2));
    char request = 0;
    for (int saver = kSpareSavers; spares.front().pid > 0 && ::read(STDIN_FILENO, &request, 1) == 1; ++saver) {
        const Saver current = spares.front();
        spares.pop_front();
        const bool started = ::write(current.start, "g", 1) == 1;
        ::close(current.start);
        spares.push_back(PrepareSaver(documents, saver % 2));
        int status = 0;
        if (!started || ::waitpid(current.pid, &status, 0) != current.pid || !Say("ended\n"))
            return 1;
    }
    // A spare also holds the pipes of those made before it, so it is ended, not told.
    for (const Saver& spare : spares) {
        if (spare.pid > 0) {
            ::kill(spare.pid, SIGKILL);
            ::waitpid(spare.pid, nullptr, 0);
        }
    }
    return 0;
}
