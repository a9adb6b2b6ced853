#pragma once
// NOT YET BUILT: operations of the editor core and of the secondary windows
// that the pending-command queue runs but whose parts come later. Each keeps
// its name and arguments so its callers are final, and does nothing until
// its part replaces it.

#include <cstdint>

class QWidget;

// Flag of AddFileAssociations.
inline constexpr uint32_t kAskFirst = 0x1;
// The program's per-user file associations.
int AddFileAssociations(QWidget* owner, uint32_t flags);
int RemoveFileAssociations(QWidget* owner, uint32_t flags);
// Makes the program the View Source editor; noLaterHint leaves out the hint
// that it can be undone later.
int MakeSourceViewer(QWidget* owner, bool noLaterHint);
// Flag of RestoreSourceViewer.
inline constexpr uint32_t kRestoreQuietly = 0x1;
// Gives the View Source editor back to the system's own.
int RestoreSourceViewer(QWidget* owner, uint32_t flags);
