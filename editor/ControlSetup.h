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

// Flag 1 (a document tab strip at construction): no tabs, tabs movable and
// at the bottom, hot tracking, no focus, a context menu of the owner's, tab
// tooltips; flag 1 implies 2, which gives the strip the light button colour.
// The owner connects its own handlers (tab change, mouse, context menu).
void SetupDocumentTabControl(QTabBar* tabs, uint32_t flags);
// Flag 8: tabs on top (the results pages); flags 8 or 0x10: the light button
// colour, slanted tabs with 0x10 (the main pages) and rounded ones otherwise. -1 without a control.
int SetTabControlStyle(QTabWidget* pages, uint32_t flags);
// Flags 1 or 2: the tool bar holds the menu bar: movable, not floating, shrinking to its items.
void SetupMenuToolbar(QToolBar* toolbar, uint32_t flags);
// The result trees of this build are removed with their pages, so flag 0x10
// (all three) finds none. -1 for a missing tree view, else 0.
int SetupResultsTreeView(QTreeView* tree, uint32_t flags, int itemHeight);
void DisableListViewHotTrack(QAbstractItemView* list);

// Kind 1: whether the current document is written in XHTML; false for other kinds.
bool IsXHTMLDocument(fileinfoclass* currentDocument, int kind);
