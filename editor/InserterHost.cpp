/*
 * Keeps the one registered host pointer, unowned, null until set.
 */
#include "editor/InserterHost.h"

namespace {
InserterHost* installedHost = nullptr;
}

InserterHost* GetInserterHost()
{
    return installedHost;
}

void SetInserterHost(InserterHost* host)
{
    installedHost = host;
}
