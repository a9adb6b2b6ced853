// Tab and the indent commands on a selection become block indents, and a
// clipboard operation that throws is tried again before it is given up.

#include "gui/BlockCommands.h"
#include "gui/ClipboardRetry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(BlockCommands, ASelectionTurnsTabAndTheIndentsIntoBlockIndentsAndLeavesTheRestAlone)
{
    using C = EditCommand;
    struct Case {
        C command;
        bool selection;
        bool smart;
        C expected;
    };
    const Case cases[] = {
        {C::Tab, true, true, C::IndentToPrevIndent},
        {C::Tab, true, false, C::Indent},
        {C::TabOrIndent, true, false, C::Indent},
        {C::Indent, true, true, C::IndentToPrevIndent},
        {C::IndentToPrevIndent, true, false, C::Indent},
        {C::UnIndent, true, true, C::UnIndentToPrevIndent},
        {C::UnIndentToPrevIndent, true, false, C::UnIndent},
        {C::Tab, false, true, C::Tab},                  // without a selection Tab types a tab
        {C::UnIndent, false, true, C::UnIndent},
        {C::NewLine, true, true, C::NewLine},
        {C::Paste, true, false, C::Paste},
        {C::BackspaceOrUnindent, true, true, C::BackspaceOrUnindent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command) * 4 + c.selection * 2 + c.smart);
        EXPECT_EQ(BlockCommandForSelection(c.command, c.selection, c.smart), c.expected);
    }
    EXPECT_EQ(IndentCommand(true, true), C::IndentToPrevIndent);
    EXPECT_EQ(IndentCommand(false, false), C::UnIndent);
}

TEST(ClipboardRetry, ALockedClipboardIsTriedElevenTimesAHundredMillisecondsApart)
{
    struct Case {
        int failures;        // tries that throw before one succeeds
        int firstAttempt;
        bool done;
        int tries;
    };
    const Case cases[] = {
        {0, 0, true, 1},
        {3, 0, true, 4},
        {10, 0, true, 11},     // the eleventh try is still made
        {100, 0, false, 11},
        {100, 9, false, 2},    // a call that starts late has fewer tries left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures * 100 + c.firstAttempt);
        int tries = 0;
        std::vector<int> waits;
        const bool done = RunClipboardOperation(
            [&] {
                if (tries++ < c.failures)
                    throw std::runtime_error("clipboard locked");
            },
            c.firstAttempt, [&](int milliseconds) { waits.push_back(milliseconds); });
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(waits, std::vector<int>(size_t(c.tries - 1), 100));
    }
}
