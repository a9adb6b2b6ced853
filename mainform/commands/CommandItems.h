#pragma once
// CommandItems: the main window's items (menu items, toolbar buttons, hidden
// short-cut items) by their component names, as the classes that register
// commands for the window receive them; the window fills it from its fields.

#include "mainform/MainFormComponents.h"

class QAction;

struct CommandItems {
#define ZOV_COMMAND_ITEM_FIELD(name) QAction* name = nullptr;
    ZOV_ITEMS(ZOV_COMMAND_ITEM_FIELD)
#undef ZOV_COMMAND_ITEM_FIELD
};
