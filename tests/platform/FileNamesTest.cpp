// File names as bytes and as text: every name the file system can hold comes
// back as its own bytes, and a UTF-8 name reads as Qt reads it.

#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

std::string FileNameUnits(const QString& text)
{
    std::string units;
    for (const QChar c : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04x ", c.unicode());
        units += unit;
    }
    return units;
}

} // namespace

TEST(FileNames, EveryNameComesBackAsItsOwnBytes)
{
    struct Case {
        QByteArray bytes;
        QString text;   // what the program shows and compares
    };
    const Case cases[] = {
        {"", QString()},
        {"plain.html", QStringLiteral("plain.html")},
        {"blank \"quote\"\n\r\t.html", QStringLiteral("blank \"quote\"\n\r\t.html")},
        {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", QStringLiteral(u"gr\u00fc\u00df \u20ac \U0001F600")},
        // A Latin-1 name: each byte that is no UTF-8 stands for itself.
        {"caf\xE9.html", QString::fromStdU16String(u"caf\xDCE9.html")},
        // A sequence cut short, an overlong form, a surrogate, a value above U+10FFFF, a lone continuation.
        {"\xE2\x82", QString::fromStdU16String(u"\xDCE2\xDC82")},
        {"\xC0\xAF", QString::fromStdU16String(u"\xDCC0\xDCAF")},
        {"\xED\xA0\x80", QString::fromStdU16String(u"\xDCED\xDCA0\xDC80")},
        {"\xF4\x90\x80\x80x", QString::fromStdU16String(u"\xDCF4\xDC90\xDC80\xDC80x")},
        {"\x80", QString::fromStdU16String(u"\xDC80")},
        // U+10080, whose low surrogate lies among the escaped bytes, followed by an escaped byte.
        {"\xF0\x90\x82\x80\x80", QString::fromStdU16String(u"\xD800\xDC80\xDC80")},
    };
    for (const Case& c : cases) {
        const QString text = DecodeFileName(c.bytes);
        EXPECT_EQ(FileNameUnits(text), FileNameUnits(c.text)) << c.bytes.toHex().toStdString();
        EXPECT_EQ(EncodeFileName(text), c.bytes) << c.bytes.toHex().toStdString();
        if (c.bytes.isValidUtf8()) {
            EXPECT_EQ(text, QFile::decodeName(c.bytes)) << c.bytes.toHex().toStdString();
        }
    }
    // Any bytes at all; every other round only bytes above 0x7F, the leads and continuations.
    QRandomGenerator random(7);
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        for (int i = int(random.bounded(12)); i > 0; --i)
            bytes += char(round % 2 ? random.bounded(256) : 0x80 + random.bounded(0x80));
        ASSERT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes) << bytes.toHex().toStdString();
    }
    // Units that no name decodes to: a lone high surrogate, a low one outside the escaped bytes.
    EXPECT_EQ(EncodeFileName(QString::fromStdU16String(u"\xD800" u"a" u"\xDC10")),
              QByteArray("\xEF\xBF\xBD" "a\xEF\xBF\xBD"));
}

TEST(FileNames, AFolderThatIsNoUtf8NameIsTheCurrentFolderAndItsFilesAreFound)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray folder = QFile::encodeName(root.path()) + "/caf\xE9 \n";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QString own = QDir::currentPath();
    ASSERT_EQ(::chdir(folder.constData()), 0);
    const QString current = CurrentFolder();
    ASSERT_TRUE(QDir::setCurrent(own));
    EXPECT_EQ(EncodeFileName(current), folder);
    std::FILE* file = std::fopen((folder + "/\xFF.html").constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(FileExists(current + u'/' + DecodeFileName("\xFF.html")));
    EXPECT_FALSE(FileExists(QFile::decodeName(folder + "/\xFF.html")));
    // The temporary folder's own clean-up cannot name them.
    EXPECT_EQ(::unlink((folder + "/\xFF.html").constData()), 0);
    EXPECT_EQ(::rmdir(folder.constData()), 0);
}
