// Replays every input the fuzzers found a fault with, and their seeds,
// through the same bodies; a broken invariant aborts the test.

#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <initializer_list>

namespace {

int Replay(const QString& folder, void (*body)(const uint8_t*, size_t))
{
    int count = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(entry.filePath().toStdString());
        body(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        ++count;
    }
    return count;
}

// The inputs of every folder; a test that finds none replays nothing and fails.
int ReplayAll(void (*body)(const uint8_t*, size_t), std::initializer_list<const char*> folders)
{
    int count = 0;
    for (const char* folder : folders)
        count += Replay(QString::fromUtf8(folder), body);
    return count;
}

TEST(FuzzReplay, MarkupReaderInputs)
{
    EXPECT_GT(ReplayAll(FuzzMarkupReader, {ZOV_FUZZ_DIR "/regressions/markup", ZOV_TEST_DATA "/markup"}), 0);
}

TEST(FuzzReplay, TextFileLoadInputs)
{
    EXPECT_GT(ReplayAll(FuzzTextFileLoad, {ZOV_FUZZ_DIR "/regressions/load", ZOV_TEST_DATA "/encodings"}), 0);
}

TEST(FuzzReplay, EngineWorkerInputs)
{
    EXPECT_GT(ReplayAll(FuzzEngineWorker, {ZOV_FUZZ_DIR "/regressions/engine"}), 0);
}

TEST(FuzzReplay, CssValueSyntaxInputs)
{
    EXPECT_GT(ReplayAll(FuzzCssValueSyntax, {ZOV_FUZZ_DIR "/regressions/css", ZOV_FUZZ_DIR "/seeds/css"}), 0);
}

TEST(FuzzReplay, UpdateReplyInputs)
{
    EXPECT_GT(ReplayAll(FuzzUpdateReply, {ZOV_FUZZ_DIR "/regressions/reply", ZOV_FUZZ_DIR "/seeds/reply"}), 0);
}

} // namespace
