#pragma once
// inserterclass: one inserter, a menu bar of prepared snippets read from a
// configuration file. This is the part that the run-time state and the
// settings need: identity, stored position values and the configuration
// path; the menus and the toolbar come with the inserter menus themselves.

#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreW.h"

#include <cstdint>

class inserterclass {
public:
    // Flags of SetPathsAndUpdateAll.
    enum : uint32_t {
        kDefaultPaths = 0x01,
        kShowOrHideToolbars = 0x02,    // each inserter's toolbar as the visible-inserter mask says
        kNoToolbarUpdate = 0x08,       // overrides kShowOrHideToolbars and kHideToolbars
        kHideToolbars = 0x10,
        kKeepToolbarLayout = 0x20,     // a toolbar built now does not load the saved layout again
    };
    // Flag of FindByType; without it nothing is found.
    static constexpr uint32_t kFindInserter = 0x1;

    inserterclass();
    ~inserterclass();
    inserterclass(const inserterclass&) = delete;
    inserterclass& operator=(const inserterclass&) = delete;

    // The inserter with that type bit, or null (also without a list).
    static inserterclass* FindByType(PointerArrayManagerW* list, int32_t type, uint32_t flags);
    // kDefaultPaths: every inserter whose configuration path is empty or a bare
    // separator gets its default file in the user data folder. The toolbars
    // come with the inserter menus; until then the other flags do nothing.
    static void SetPathsAndUpdateAll(PointerArrayManagerW* list, uint32_t flags);

    // The configuration file an inserter of this type has by default, or null.
    static const char16_t* DefaultFileName(int32_t type);

    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 200;
    StrStoreW configPath;
    StrStoreW keyName;
    StrStoreW caption;
    StrStoreW toolbarName;
    int32_t type = -1;
    PointerArrayManagerW* list = nullptr;   // the list that holds this inserter
};

// The delete callback of the inserter list.
bool DeleteInserterItem(void* item);
