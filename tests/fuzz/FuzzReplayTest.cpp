// Replays every input the fuzzers found a fault with, and their seeds,
// through the same bodies; a broken invariant aborts the test.

#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

TEST(FuzzReplay, MarkupReaderInputs)
{
    EXPECT_GT(Replay(QStringLiteral(ZOV_FUZZ_DIR "/regressions/markup"), FuzzMarkupReader) +
                  Replay(QStringLiteral(ZOV_TEST_DATA "/markup"), FuzzMarkupReader),
              0);
}

TEST(FuzzReplay, TextFileLoadInputs)
{
    EXPECT_GT(Replay(QStringLiteral(ZOV_FUZZ_DIR "/regressions/load"), FuzzTextFileLoad) +
                  Replay(QStringLiteral(ZOV_TEST_DATA "/encodings"), FuzzTextFileLoad),
              0);
}

TEST(FuzzReplay, EngineWorkerInputs)
{
    EXPECT_GT(Replay(QStringLiteral(ZOV_FUZZ_DIR "/regressions/engine"), FuzzEngineWorker), 0);
}

TEST(FuzzReplay, CssValueSyntaxInputs)
{
    EXPECT_GT(Replay(QStringLiteral(ZOV_FUZZ_DIR "/regressions/css"), FuzzCssValueSyntax) +
                  Replay(QStringLiteral(ZOV_FUZZ_DIR "/seeds/css"), FuzzCssValueSyntax),
              0);
}

TEST(FuzzReplay, UpdateReplyInputs)
{
    EXPECT_GT(Replay(QStringLiteral(ZOV_FUZZ_DIR "/regressions/reply"), FuzzUpdateReply) +
                  Replay(QStringLiteral(ZOV_FUZZ_DIR "/seeds/reply"), FuzzUpdateReply),
              0);
}

} // namespace
