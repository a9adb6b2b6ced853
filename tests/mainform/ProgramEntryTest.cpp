#include "mainform/ProgramEntry.h"

#include "mainform/MainFormTestSupport.h"
#include "platform/Exception.h"

#include <QEvent>

#include <gtest/gtest.h>

TEST(ProgramEntry, TheCommandLineQuotesEmptyArgumentsAndArgumentsWithWhiteSpace)
{
    struct Case {
        QStringList arguments;
        QString line;
    };
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("a.htm")}, QStringLiteral("a.htm")},
        {{QStringLiteral("-b3"), QStringLiteral("/tmp/my page.htm"), QString()},
         QStringLiteral("-b3 \"/tmp/my page.htm\" \"\"")},
        {{QStringLiteral("tab\there"), QStringLiteral("x")}, QStringLiteral("\"tab\there\" x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildCommandLine(c.arguments).toQString(), c.line) << c.line.toStdString();
}

TEST(ProgramEntry, StartSwitchesMakeTheStartQuietAndDecideWhetherTheLineIsProcessed)
{
    struct Case {
        const char16_t* line;
        bool quiet;
        bool pending;
        QString after;
    };
    const Case cases[] = {
        {u"-QuietStart a.htm", true, false, QString()},
        {u"-quietstartX a.htm", false, true, QStringLiteral("-quietstartX a.htm")},
        {u"-b3 a.htm", true, true, QStringLiteral("-b3 a.htm")},
        {u"a.htm -B", true, true, QStringLiteral("a.htm -B")},
        {u"-quietstart -b", true, false, QString()},
        {u"x-b a.htm", false, true, QStringLiteral("x-b a.htm")},
        {u"-b10 a.htm", false, true, QStringLiteral("-b10 a.htm")},
        {u"", false, false, QString()},
    };
    DialogRecorder dialogs;
    for (const Case& c : cases) {
        volatileclass state;
        StrStoreW line(c.line);
        ApplyQuietStartSwitch(line, state);
        ApplyBatchSwitches(line, state);
        const QString name = QString::fromUtf16(c.line);
        EXPECT_EQ((state.StateFlags & volatileclass::StateQuietStart) != 0, c.quiet) << name.toStdString();
        EXPECT_EQ(state.CommandLinePending != 0, c.pending) << name.toStdString();
        EXPECT_EQ(line.toQString(), c.after) << name.toStdString();
    }
}

TEST(ProgramEntry, AnExceptionInAnEventHandlerIsShownAndTheLoopGoesOn)
{
    class Thrower : public QObject {
    public:
        bool event(QEvent*) override { throw Exception(u"volatileclass::GetPrinter(): printer error"); }
    };
    MessageBoxRecorder boxes;
    QCoreApplication::setApplicationName(QStringLiteral("Markvane Zaru"));
    Thrower thrower;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, u"Markvane Zaru");
    EXPECT_EQ(boxes.boxes()[0].text, u"volatileclass::GetPrinter(): printer error.");
    EXPECT_EQ(boxes.boxes()[0].style, platform::MB_ICONERROR);
}
