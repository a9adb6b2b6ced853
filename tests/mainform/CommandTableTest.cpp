// The command table: what registering a command wires, the enabling from one
// state, the shared hints, and the one mistake it refuses.

#include "mainform/commands/CommandRules.h"
#include "mainform/commands/CommandTable.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A window's worth of components: each starts disabled, as the inventory makes them.
struct TableComponents {
    QObject owner;
    // The owner is the parent of each action, so it deletes them, and the object name lets a test
    // find one again through findChild or print it when a check fails. Because an item starts
    // disabled, finding it enabled later proves that the table did it.
    QAction* Make(const char* name, const char* hint = "")
    {
        auto* item = new QAction(&owner);
        item->setObjectName(QString::fromLatin1(name));
        item->setStatusTip(QString::fromLatin1(hint));
        item->setEnabled(false);
        return item;
    }
};

} // namespace

TEST(CommandTable, AddingWiresTheComponentsAndTriggeringRunsTheHandlerWithTheOneTriggered)
{
    TableComponents parts;
    CommandTable table(parts.owner);
    QAction* menuItem = parts.Make("Item");
    QAction* button = parts.Make("Button");
    QAction* toggle = parts.Make("Toggle");
    toggle->setCheckable(true);
    QAction* never = parts.Make("Never");
    std::vector<std::pair<QAction*, bool>> runs;
    int plainRuns = 0;
    // The null between the two components must be passed over without harm to those around it.
    // This handler takes no checked state, so it records a fixed false to share one list with the
    // toggle's handler.
    table.Add({menuItem, nullptr, button}, [&](QAction* item) { runs.emplace_back(item, false); });
    table.Add({toggle}, [&](QAction* item, bool checked) { runs.emplace_back(item, checked); });
    // A handler kept elsewhere (another object's member, a plain function) is as good.
    table.Add({parts.Make("Plain")}, [&] { ++plainRuns; });

    // No state has been applied yet, so it is Add itself that enables a component as it wires it.
    for (QAction* item : {menuItem, button, toggle})
        EXPECT_TRUE(item->isEnabled() && CommandTable::IsWired(item)) << item->objectName().toStdString();
    EXPECT_FALSE(CommandTable::IsWired(never));
    button->trigger();
    menuItem->trigger();
    toggle->trigger();
    toggle->trigger();
    // The order is that of the triggers, not of registration: the button ran before the menu item,
    // and each call names the component that was triggered although both share a handler. The
    // toggle starts unchecked, so its first trigger reports true and its second false.
    const std::vector<std::pair<QAction*, bool>> expected = {
        {button, false}, {menuItem, false}, {toggle, true}, {toggle, false}};
    EXPECT_EQ(runs, expected);
    // The action was made inside the Add call and has no variable here, so it is looked up by name
    // among the owner's children.
    parts.owner.findChild<QAction*>(QStringLiteral("Plain"))->trigger();
    EXPECT_EQ(plainRuns, 1);

    // A component no command names stays disabled whatever is asked.
    CommandTable::SetEnabled(never, true);
    EXPECT_FALSE(never->isEnabled());
}

TEST(CommandTable, ApplyEnablesEachCommandByItsRuleFromOneState)
{
    TableComponents parts;
    CommandTable table(parts.owner);
    QAction* cut = parts.Make("Cut");
    QAction* cutButton = parts.Make("CutButton");
    QAction* save = parts.Make("Save");
    QAction* always = parts.Make("Always");
    QAction* hintOnly = parts.Make("HintOnly");
    QMenu submenu;
    table.Add({cut, cutButton}, [] {}, commandrules::CanCut);
    // A rule without an answer leaves its command as it stands.
    table.Add({save}, [] {}, [](const CommandState& state) -> std::optional<bool> {
        // The test uses currentView to decide whether there is an answer at all, and writable for
        // the answer itself.
        if (!state.currentView)
            return std::nullopt;
        return state.writable;
    });
    // Without a rule, a command stays enabled in each of the states below.
    table.Add({always}, [] {});
    table.AddSubmenu(&submenu, commandrules::Selection);
    // Sharing a hint gives the component neither the handler nor the enabling of the cut command,
    // so it stays disabled even where cut is enabled.
    table.ShareHint(cut, {hintOnly});

    struct Case {
        const char* what;
        CommandState state;
        bool cut;
        bool save;
        bool submenu;
    };
    // The order matters, because the save rule gives no answer in the second case and the result
    // of the first remains. Save goes true from writable, stays true without a current view, turns
    // false in the read-only view and true again in the last case. With the second and third cases
    // swapped, the one without an answer would have to expect false.
    const Case cases[] = {
        {"selection in the writable current view",
         {.editorFocused = true, .currentView = true, .selection = true, .writable = true}, true, true, true},
        {"another view, read-only, without a selection", {.editorFocused = true}, false, true, false},
        {"selection in the read-only current view", {.editorFocused = true, .currentView = true, .selection = true},
         false, false, true},
        {"the focus outside the views", {.currentView = true, .writable = true}, true, true, false},
    };
    for (const Case& entry : cases) {
        table.Apply(entry.state);
        EXPECT_EQ(cut->isEnabled(), entry.cut) << entry.what;
        EXPECT_EQ(cutButton->isEnabled(), entry.cut) << entry.what;
        EXPECT_EQ(save->isEnabled(), entry.save) << entry.what;
        // A submenu is enabled through its menu action, which is the entry that the parent menu
        // shows.
        EXPECT_EQ(submenu.menuAction()->isEnabled(), entry.submenu) << entry.what;
        EXPECT_TRUE(always->isEnabled()) << entry.what;
        EXPECT_FALSE(hintOnly->isEnabled()) << entry.what;
    }
}

TEST(CommandTable, TheLaterComponentsOfACommandShowTheHintOfTheFirstOrOfTheOneNamed)
{
    TableComponents parts;
    CommandTable table(parts.owner);
    QAction* find = parts.Make("Find", "Find text.");
    QAction* findButton = parts.Make("FindButton");
    QAction* popup = parts.Make("Popup", "Its own hint.");
    QAction* dropDown = parts.Make("DropDown");
    QAction* hidden = parts.Make("Hidden");
    table.Add({find, findButton}, [] {});
    table.Add({popup}, [] {});
    // This action is the first of its own command and has no hint to pass on, so HintFrom names a
    // component of another command as the source.
    table.Add({dropDown}, [] {}).HintFrom(find);
    table.ShareHint(find, {hidden});
    // The hints are copied after all registrations, so that each source and each receiver is known
    // by then.
    table.CopyHints();
    for (QAction* item : {findButton, dropDown, hidden}) {
        EXPECT_EQ(item->statusTip(), QStringLiteral("Find text.")) << item->objectName().toStdString();
        // Make sets only the status tip, so a matching tool tip shows that copying fills both
        // texts.
        EXPECT_EQ(item->toolTip(), QStringLiteral("Find text.")) << item->objectName().toStdString();
    }
    EXPECT_EQ(popup->statusTip(), QStringLiteral("Its own hint."));
}

TEST(CommandTable, AComponentNamedByTwoCommandsIsRefused)
{
    TableComponents parts;
    CommandTable table(parts.owner);
    QAction* save = parts.Make("Save");
    QAction* wiredElsewhere = parts.Make("WiredElsewhere");
    QMenu submenu;
    table.Add({save}, [] {});
    table.AddSubmenu(&submenu, commandrules::Writable);
    // This claims a component without adding a command, and Add must respect the mark just as it
    // does its own wiring.
    CommandTable::MarkWired(wiredElsewhere);
    EXPECT_THROW(table.Add({save}, [] {}), std::logic_error);
    // One component already taken is enough to refuse the whole list, even when a new one stands
    // before it.
    EXPECT_THROW(table.Add({parts.Make("New"), save}, [] {}), std::logic_error);
    EXPECT_THROW(table.ShareHint(save, {save}), std::logic_error);
    QAction* twice = parts.Make("Twice");
    // The duplicate here is within a single list. The same action is added once further down,
    // which works only if this refusal did not leave it wired.
    EXPECT_THROW(table.Add({twice, twice}, [] {}), std::logic_error);
    EXPECT_THROW(table.AddSubmenu(&submenu, commandrules::Writable), std::logic_error);
    EXPECT_THROW(table.Add({wiredElsewhere}, [] {}), std::logic_error);
    // A refused command leaves nothing behind; another table refuses a component too.
    EXPECT_NO_THROW(table.Add({twice}, [] {}));
    // The mark belongs to the component and not to the table, which is why IsWired needs no table
    // to ask.
    CommandTable other(parts.owner);
    EXPECT_THROW(other.Add({save}, [] {}), std::logic_error);
}
