#pragma once
// The main window's menus, menu items and toolbar buttons as one table, in the
// order they appear: every row names its container (a menu, a toolbar or a
// drop-down button, by objectName), its own objectName and window field,
// caption, short cut and hints. The window builds itself from the table.

#include <cstdint>
#include <span>

class QAction;
class QMenu;
class TZOVQEForm;

namespace inventory {

// The window's fields that rows fill: a row names its field by member, so a
// row whose field does not exist, or holds another kind, does not build.
using MenuField = QMenu* TZOVQEForm::*;
using ItemField = QAction* TZOVQEForm::*;

enum class Kind : uint8_t {
    Menu,       // a menu or submenu (a top-level menu when the container is the menu bar)
    PopupMenu,  // a pop-up menu of its own (no container)
    Item,       // a command
    Separator,
    DropDown,   // a toolbar button with a drop-down menu of its own
    Link,       // the named menu appears as a submenu of the container too
    Mirror,     // the container shows the items of the named menu
};

enum Flag : uint32_t {
    kCheckable = 0x01,
    // Hidden in the layout itself and never shown.
    kLayoutHidden = 0x02,
    // An item that exists for its short cut only: it is on no menu.
    kShortcutOnly = 0x04,
    // The toolbar shows the button's caption beside its icon.
    kTextBesideIcon = 0x08,
};

// Icons of toolbar buttons and menu items, from the style's standard set.
enum class Icon : uint8_t {
    None,
    New,
    Open,
    Web,
    Save,
    Reload,
    Close,
    Print,
    Validate,
    Help,
    Undo,
    Redo,
    Find,
    PreviousMessage,
    NextMessage,
    FirstTab,
    LastTab,
    FullScreen,
    LineNumbers,
    SplitView,
    External,
};

struct Entry {
    Kind kind;
    const char* container;  // objectName of the container; null for a pop-up menu
    const char* name;       // objectName (the field's name); null for an unnamed row
    MenuField menu;         // a menu's field; for a link or mirror, the menu it shows
    ItemField item;         // the field of a named item, button or separator
    const char16_t* caption;
    const char* shortcut;   // portable key-sequence text, or null
    const char16_t* hint;
    uint32_t flags;
    Icon icon;
    const char16_t* iconText;  // what a toolbar shows for a button without an icon
    // The hint the item takes at the deferred start-up, in place of the one it was built with; or null.
    const char16_t* startupHint;
};

std::span<const Entry> MainFormEntries();

} // namespace inventory
