#pragma once
// toolsclass: the settings of the drag-and-drop tool ("Editor\Tools") and
// the last files it worked on.

#include "foundation/StrStoreW.h"

#include <cstdint>

class toolsclass {
public:
    // Bits of ToolFlags40, named k<word><meaning> as in the other settings
    // records. Bits without a name keep whatever the stored word holds.
    static constexpr uint32_t kToolFlags40ShowToolDialogOnDrop = 0x1;

    toolsclass();
    ~toolsclass();
    toolsclass(const toolsclass&) = delete;
    toolsclass& operator=(const toolsclass&) = delete;

    int32_t DefaultDragAndDropTool = 1;
    // Stored as "Flags40" under "Editor\Tools"; the default holds bit for bit.
    uint32_t ToolFlags40 = 0x3fff0001;
    StrStoreW LastToolFile;
    StrStoreW LastValidateToolFile;
};
