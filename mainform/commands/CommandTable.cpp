// CommandTable: wiring, enabling and hints of the registered commands.

#include "mainform/commands/CommandTable.h"

#include <QMenu>

#include <algorithm>
#include <stdexcept>

namespace {

// Dynamic properties hold both marks, so the static functions can test a component without a table
// at hand.
const char kWiredProperty[] = "zovWired";
// Kept on the component itself, so that a new component at a freed one's address starts afresh.
const char kRegisteredProperty[] = "zovCommand";

// Refuses before anything is registered, so that a refused command leaves no part behind.
void CheckUnregistered(std::initializer_list<QAction*> components)
{
    // Null entries are passed over, even several of them. The search from the start catches a
    // repeat within one list: in {A, B, A} the third entry finds the first A, which is not itself,
    // and throws.
    for (auto item = components.begin(); item != components.end(); ++item)
        if (*item && ((*item)->property(kRegisteredProperty).toBool() || (*item)->property(kWiredProperty).toBool() ||
                      std::find(components.begin(), item, *item) != item))
            throw std::logic_error("a component is registered twice: " + (*item)->objectName().toStdString());
}

void ShowCommandHint(QAction* item, const QString& hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

} // namespace

CommandTable::Command& CommandTable::Command::HintFrom(QAction* source)
{
    hintSource_ = source;
    return *this;
}

// Asking to enable a component that was never wired disables it, so a rule cannot bring an item
// without a handler to life.
void CommandTable::SetEnabled(QAction* item, bool enabled)
{
    if (item)
        item->setEnabled(enabled && IsWired(item));
}

bool CommandTable::IsWired(const QAction* item) { return item && item->property(kWiredProperty).toBool(); }

void CommandTable::MarkWired(QAction* item)
{
    item->setProperty(kWiredProperty, true);
    item->setEnabled(true);
}

// The command lives behind a unique_ptr, so the returned reference stays valid when later
// registrations make the vector grow.
CommandTable::Command& CommandTable::NewCommand(std::initializer_list<QAction*> components, Rule rule)
{
    CheckUnregistered(components);
    auto command = std::make_unique<Command>();
    command->rule_ = std::move(rule);
    for (QAction* item : components)
        if (item) {
            item->setProperty(kRegisteredProperty, true);
            command->components_.emplace_back(item);
        }
    commands_.push_back(std::move(command));
    return *commands_.back();
}

CommandTable::Command& CommandTable::AddCommand(std::initializer_list<QAction*> components, Handler handler, Rule rule)
{
    Command& command = NewCommand(components, std::move(rule));
    // The first component present gives the hint. HintFrom, called on the returned command,
    // replaces it.
    if (!command.components_.empty())
        command.hintSource_ = command.components_.front();
    // The components share one handler object, so state kept in a mutable callable is common to
    // them all.
    const auto run = std::make_shared<Handler>(std::move(handler));
    for (QAction* item : components)
        if (item) {
            MarkWired(item);
            // With context_ as the receiver, Qt drops the connection when either the item or the
            // context is destroyed.
            QObject::connect(item, &QAction::triggered, &context_,
                             [run, item](bool checked) { (*run)(item, checked); });
        }
    return command;
}

CommandTable::Command& CommandTable::AddSubmenu(QMenu* submenu, Rule rule)
{
    // A null submenu still yields a command, one without components, so callers can chain on the
    // result.
    Command& command = NewCommand({submenu ? submenu->menuAction() : nullptr}, std::move(rule));
    command.submenu_ = true;
    return command;
}

void CommandTable::ShareHint(QAction* source, std::initializer_list<QAction*> components)
{
    // The empty rule makes Apply skip this command, and nothing here wires its components.
    NewCommand(components, {}).HintFrom(source);
}

void CommandTable::Apply(const CommandState& state) const
{
    for (const auto& command : commands_) {
        if (!command->rule_)
            continue;
        // The rule runs once per command, so its components all get the same answer.
        const std::optional<bool> enabled = command->rule_(state);
        if (!enabled)
            continue;
        for (QAction* item : command->components_) {
            // A submenu's item has no handler and is not wired; SetEnabled would keep it disabled
            // whatever the rule says.
            if (command->submenu_ && item)
                item->setEnabled(*enabled);
            else
                SetEnabled(item, *enabled);
        }
    }
}

void CommandTable::CopyHints() const
{
    for (const auto& command : commands_) {
        const QAction* source = command->hintSource_;
        if (!source)
            continue;
        // The hint is copied, not linked: a status tip changed on the source later needs another
        // call.
        const QString hint = source->statusTip();
        for (QAction* item : command->components_)
            if (item && item != source)
                ShowCommandHint(item, hint);
    }
}
