// The desktop's opener as the program uses it: every route hands the page to
// the same opener, and only an opener that found nothing to show it is news.

#include "gui/DesktopOpener.h"
#include "platform/ShellOpen.h"
#include "support/ScopedVariable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder for PATH holding an opener that notes what it was given and exits
// with that code; none at all with a negative code.
QString OpenerFolder(const QTemporaryDir& dir, int exitCode)
{
    if (exitCode < 0)
        return dir.path();
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    if (!opener.open(QIODevice::WriteOnly))
        return {};
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                     .arg(dir.filePath(QStringLiteral("opened.txt")))
                     .arg(exitCode)
                     .toUtf8());
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

// Until every opener started has ended and been seen to end; only a hang reaches the bound.
void WaitForOpeners(const DesktopOpener& opener)
{
    const QDeadlineTimer deadline(60000);
    while (!opener.findChildren<QProcess*>().isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

TEST(DesktopOpener, EveryRouteReachesTheOpenerAndOnlyAFailedOpeningIsTold)
{
    struct Case {
        const char* what;
        int exitCode;   // negative: no opener on PATH
        int refusals;   // of the two pages
    };
    const Case cases[] = {
        {"a browser took the pages", 0, 0},
        {"no browser is set up", 3, 2},
        {"no opener is installed", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const ScopedVariable path("PATH", OpenerFolder(dir, c.exitCode).toUtf8());
        int refusals = 0;
        bool shellOpened = false;
        {
            DesktopOpener opener([&refusals] { ++refusals; });
            EXPECT_TRUE(QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.org/a page?x=1"))));
            shellOpened = platform::ShellOpenDocument(QStringLiteral("/tmp/help page.htm"));
            WaitForOpeners(opener);
            // A shell open that could start nothing says so itself; one that started is told later.
            if (!shellOpened)
                ++refusals;
        }
        EXPECT_EQ(shellOpened, c.exitCode >= 0);
        EXPECT_EQ(refusals, c.refusals);
        if (c.exitCode >= 0) {
            QFile opened(dir.filePath(QStringLiteral("opened.txt")));
            ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
            const QByteArray handed = opened.readAll();
            EXPECT_EQ(handed.count('\n'), 2) << handed.constData();
            EXPECT_TRUE(handed.contains("https://example.org/a%20page?x=1\n")) << handed.constData();
            EXPECT_TRUE(handed.contains("/tmp/help page.htm\n")) << handed.constData();
        }
    }
}
