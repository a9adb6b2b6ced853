/*
 * Runs the start-up argument handling on whole command lines, then checks what happens when an
 * event handler throws. Each command line passes through three steps in a fixed order: the
 * arguments are gathered into a list, the quiet-start switch is taken out of it, and the batch
 * switches are read from what remains. The two switch steps share one list and one state object,
 * so the first decides what the second can see.
 */
#include "mainform/ProgramEntry.h"

#include "mainform/MainFormTestSupport.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProgramEntry, StartSwitchesMakeTheStartQuietAndDecideWhetherTheLineIsProcessed)
{
    // argv after the program, as bytes; the arguments left, as bytes again.
    struct Case {
        std::vector<QByteArray> argv;
        bool quiet;
        // Whether a command line is still waiting to be processed after both switch steps.
        bool pending;
        std::vector<QByteArray> after;
    };
    // The quiet-start switch takes itself and the argument after it: from "a.htm -quietstart x
    // b.htm" only "a.htm" and "b.htm" remain. That is why "-b" directly after it is swallowed. The
    // batch switch stays in the list. Both must be a whole argument, in either case, so
    // "-quietstartX", "x-b" and "-b10" count as names.
    const Case cases[] = {
        {{"-QuietStart", "a.htm"}, true, false, {}},
        {{"-quietstart"}, true, false, {}},
        {{"a.htm", "-quietstart", "x", "b.htm"}, true, false, {"a.htm", "b.htm"}},
        {{"-quietstartX", "a.htm"}, false, true, {"-quietstartX", "a.htm"}},
        {{"-b3", "a.htm"}, true, true, {"-b3", "a.htm"}},
        {{"a.htm", "-B"}, true, true, {"a.htm", "-B"}},
        {{"-quietstart", "-b"}, true, false, {}},
        {{"x-b", "a.htm"}, false, true, {"x-b", "a.htm"}},
        {{"-b10", "a.htm"}, false, true, {"-b10", "a.htm"}},
        {{}, false, false, {}},
        {{""}, false, true, {""}},
        // The words inside a file name are no switches, and every name stays as its bytes.
        {{"my -quietstart page.htm", "a -b3 b.htm"}, false, true, {"my -quietstart page.htm", "a -b3 b.htm"}},
        {{"-v", "blank and \"quote\".html", "line\nfeed.html", "carriage\rreturn.html", "caf\xE9.html", "\xE2\x82"},
         false,
         true,
         {"-v", "blank and \"quote\".html", "line\nfeed.html", "carriage\rreturn.html", "caf\xE9.html", "\xE2\x82"}},
    };
    DialogRecorder dialogs;
    for (const Case& c : cases) {
        std::vector<const char*> argv{"zoveditor"};
        std::string name;
        for (const QByteArray& argument : c.argv) {
            // Borrows the bytes held by the case table, which outlives this vector.
            argv.push_back(argument.constData());
            name += '[' + argument.toStdString() + ']';
        }
        volatileclass state;
        QStringList line = CommandLineArguments(int(argv.size()), argv.data());
        ApplyQuietStartSwitch(line, state);
        ApplyBatchSwitches(line, state);
        EXPECT_EQ((state.StateFlags & volatileclass::StateQuietStart) != 0, c.quiet) << name;
        EXPECT_EQ(state.CommandLinePending != 0, c.pending) << name;
        std::vector<QByteArray> after;
        for (const QString& argument : line)
            after.push_back(platform::EncodeFileName(argument));
        // Compared as bytes, so a name that is not valid UTF-8, such as a lone "\xE9", must
        // survive the trip through QString unchanged.
        EXPECT_EQ(after, c.after) << name;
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
    // The exception must be caught before sendEvent returns; if it got through, the test would
    // fail here. The event then counts as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, u"Markvane Zaru");
    // The shown text ends in a full stop that the thrown message lacks.
    EXPECT_EQ(boxes.boxes()[0].text, u"volatileclass::GetPrinter(): printer error.");
    EXPECT_EQ(boxes.boxes()[0].style, platform::MB_ICONERROR);
}
