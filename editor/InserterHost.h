#pragma once
// InserterHost: what the inserters need of the main window. The window
// installs its host once it exists; without one (the editor core on its own,
// in tests) the inserters read their configuration but build no toolbar.

#include <QIcon>

#include <cstdint>

class InserterToolbar;
class inserterclass;

class InserterHost {
public:
    virtual ~InserterHost() = default;
    // A new toolbar for the inserter, owned by the window, docked in its
    // inserter row and connected to its handlers; null when none can be made.
    virtual InserterToolbar* CreateInserterToolbar(inserterclass& inserter) = 0;
    // The saved positions of the toolbars and docks, taken or stored.
    virtual void LoadToolbarLayout() = 0;
    virtual void SaveToolbarLayout() = 0;
    // The window's toolbar check marks from the settings.
    virtual void UpdateToolbarChecks() = 0;
    // The image of a main-window item that an entry borrows (ticlass image numbers).
    virtual QIcon InserterImage(int32_t image) = 0;
};

InserterHost* GetInserterHost();
// Installs the host (null withdraws it).
void SetInserterHost(InserterHost* host);
