#pragma once
// The sizes the main window's panels take: the results window's height
// within the area it shares with the editors, and the size a panel is given
// when it is docked somewhere new. All of them are whole pixels, truncated.

#include <QSize>

// The results window is never lower than this.
inline constexpr int kResultsMinimumHeight = 150;
// Nor higher than this share of the area it shares with the editors.
inline constexpr double kResultsMostOfArea = 0.85;

// The highest the results window may be in an area of that height: the
// truncated share, or the minimum when the share comes out below it.
int ResultsHeightLimit(int areaHeight);
// A wanted height brought within the bounds: first raised to the minimum,
// then cut to the truncated share of the area (an area of no height yet
// leaves the upper bound out).
int ClampResultsHeight(int height, int areaHeight);

// Where a dockable panel lands.
enum class DockPlace {
    EditorTop,
    EditorBottom,
    EditorLeft,
    EditorRight,
    BesideResults,   // left or right of the results window
    Floating,
};
// The size (height for top and bottom, width otherwise) a panel gets when it
// docks there; 0 when it keeps its own (floating). editors is the editor
// area's client size, resultsWidth the results window's width.
int DockedPanelSize(DockPlace place, bool messagePanel, QSize editors, int resultsWidth);
