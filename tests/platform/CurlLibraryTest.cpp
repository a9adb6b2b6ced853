// libcurl is opened at the first transfer, not at the program's start, and a
// library that is missing or is not libcurl is told to the user by name.

#include "platform/CurlLibrary.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

bool CurlMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl");
}

} // namespace

// Runs alone in its process (tests/CMakeLists.txt): no transfer may have come first.
TEST(CurlLibrary, IsNotMappedUntilTheFirstTransferAsksForIt)
{
    EXPECT_FALSE(CurlMapped()) << "libcurl and what it brings are mapped at every start";
    QString error;
    const platform::CurlLibrary* library = platform::LoadCurlLibrary(error);
    ASSERT_NE(library, nullptr) << error.toStdString();
    EXPECT_TRUE(CurlMapped());
    EXPECT_EQ(platform::LoadCurlLibrary(error), library) << "opened once for the run";
}

TEST(CurlLibrary, AMissingOrForeignLibraryIsNamedInTheError)
{
    const struct {
        const char* file;
        bool opens;
        const char* said;   // part of the error, or "" when it opens
    } cases[] = {
        {"libzov-absent-curl.so.4", false, "libzov-absent-curl.so.4 could not be loaded"},
        {"libc.so.6", false, "libc.so.6 lacks the function curl_global_init"},
        {platform::kCurlLibraryName, true, ""},
    };
    for (const auto& c : cases) {
        platform::CurlLibrary functions;
        QString error;
        const platform::CurlLibrary* library = platform::OpenCurlLibrary(c.file, functions, error);
        EXPECT_EQ(library != nullptr, c.opens) << c.file;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << c.file << ": " << error.toStdString();
        if (c.opens) {
            EXPECT_NE(functions.multi_socket_action, nullptr);
            EXPECT_NE(functions.easy_setopt, nullptr);
        }
    }
}
