#pragma once
// The look and behaviour of the main window's tab strips, page controls,
// menu bar and result lists, set from code in one place.

#include <cstdint>

class QAbstractItemView;
class QTabBar;
class QTabWidget;
class QToolBar;
class QTreeView;
class fileinfoclass;

// Flags of SetupDocumentTabControl.
// A document tab strip at construction: no tabs, tabs movable and at the
// bottom, hot tracking, no focus, a context menu of the owner's, tab tooltips;
// implies kTabStripColour.
inline constexpr uint32_t kNewDocumentTabStrip = 0x1;
inline constexpr uint32_t kTabStripColour = 0x2;   // the light button colour
// The owner connects its own handlers (tab change, mouse, context menu).
void SetupDocumentTabControl(QTabBar* tabs, uint32_t flags);
// Flags of SetTabControlStyle; either gives the light button colour.
inline constexpr uint32_t kRoundedTabsOnTop = 0x8;   // the results pages
inline constexpr uint32_t kSlantedTabs = 0x10;       // the main pages
// -1 without a control.
int SetTabControlStyle(QTabWidget* pages, uint32_t flags);
// Flags of SetupMenuToolbar, either of them: the tool bar holds the menu
// bar: movable, not floating, shrinking to its items.
inline constexpr uint32_t kMenuBarToolbar = 0x1;
inline constexpr uint32_t kMenuBarToolbarToo = 0x2;
void SetupMenuToolbar(QToolBar* toolbar, uint32_t flags);
// Flags of SetupResultsTreeView: one of the main window's result trees, or all three.
inline constexpr uint32_t kNewResultsTree = 0x1;
inline constexpr uint32_t kStyleMessagesTree = 0x2;
inline constexpr uint32_t kAccessibilityTree = 0x8;
inline constexpr uint32_t kAllResultsTrees = 0x10;
// The result trees of this build are removed with their pages, so
// kAllResultsTrees finds none. -1 for a missing tree view, else 0.
int SetupResultsTreeView(QTreeView* tree, uint32_t flags, int itemHeight);
void DisableListViewHotTrack(QAbstractItemView* list);

// Kind of IsXHTMLDocument: whether the current document is written in XHTML.
inline constexpr int kXhtmlSyntax = 1;
// False for other kinds.
bool IsXHTMLDocument(fileinfoclass* currentDocument, int kind);
