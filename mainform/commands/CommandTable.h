#pragma once
// CommandTable: the commands of a window, each registered in one statement
// that names the components triggering it, what it does and when it is
// enabled:
//
//     commands.Add({EditCopy, EditCopyBtn}, [this](QAction* item) { EditCopyClick(item); }, commandrules::CanCopy);
//
// Adding wires the components: they are enabled from then on and trigger the
// handler, which is any callable taking nothing, the triggering component, or
// the component and its checked state. A component that no command names
// stays disabled. Apply enables every command with a rule from one
// CommandState; CopyHints gives the later components of a command the hint
// of the first (or of the component HintFrom names). Where the components of
// a command and its captions are placed is the inventory's business
// (MainFormInventory.cpp).
//
// A component named by two commands is a mistake in the table: Add throws
// std::logic_error, so that any test that builds the window finds it.

#include "mainform/commands/CommandState.h"

#include <QAction>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QMenu;

class CommandTable {
public:
    using Handler = std::function<void(QAction* item, bool checked)>;
    // True or false enables or disables the command; no answer leaves it as it is.
    using Rule = std::function<std::optional<bool>(const CommandState& state)>;

    class Command {
    public:
        // The components take the hint of source instead of the first one's.
        Command& HintFrom(QAction* source);

    private:
        friend class CommandTable;
        std::vector<QPointer<QAction>> components_;
        Rule rule_;
        QPointer<QAction> hintSource_;
        // A submenu's own item, enabled by the rule without being wired.
        bool submenu_ = false;
    };

    explicit CommandTable(QObject& context) : context_(context) {}
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // Components that the build lacks (null) are left out.
    template <class F>
    Command& Add(std::initializer_list<QAction*> components, F&& handler, Rule rule = {})
    {
        return AddCommand(components, MakeHandler(std::forward<F>(handler)), std::move(rule));
    }
    // Each component a command of its own (keeping its own hint) with the same handler and rule.
    template <class F>
    void AddEach(std::initializer_list<QAction*> components, const F& handler, const Rule& rule = {})
    {
        for (QAction* item : components)
            Add({item}, handler, rule);
    }
    // A submenu whose items are reachable only when rule allows.
    Command& AddSubmenu(QMenu* submenu, Rule rule);
    // Components that trigger nothing in this build but show the hint of source.
    void ShareHint(QAction* source, std::initializer_list<QAction*> components);

    void Apply(const CommandState& state) const;
    void CopyHints() const;

    // Enables a wired component; one not wired stays disabled.
    static void SetEnabled(QAction* item, bool enabled);
    static bool IsWired(const QAction* item);
    // Marks item wired and enabled; a command added by the table is wired this way.
    static void MarkWired(QAction* item);

private:
    template <class F>
    static Handler MakeHandler(F&& handler)
    {
        using Callable = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Callable&, QAction*, bool>)
            return Handler(std::forward<F>(handler));
        else if constexpr (std::is_invocable_v<Callable&, QAction*>)
            return [run = Callable(std::forward<F>(handler))](QAction* item, bool) mutable { run(item); };
        else
            return [run = Callable(std::forward<F>(handler))](QAction*, bool) mutable { run(); };
    }
    Command& AddCommand(std::initializer_list<QAction*> components, Handler handler, Rule rule);
    Command& NewCommand(std::initializer_list<QAction*> components, Rule rule);

    QObject& context_;
    std::vector<std::unique_ptr<Command>> commands_;
};
