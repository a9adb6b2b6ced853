#pragma once
// inserterclass: one inserter, a menu bar of prepared snippets read from a
// configuration file and shown as a dockable toolbar of the main window
// while its bit of TextInserterFlags is set.

#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreW.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class ErrorStoreW;
class InserterToolbar;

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
    // Flags of Update2.
    enum : uint32_t {
        kUpdateShow = 0x01,          // shown (built on first show) when its bit is set, else hidden
        kUpdateDestroy = 0x04,       // the toolbar goes (the layout is saved first); with kUpdateShow a
                                     // shown toolbar goes only once its file has loaded again
        kUpdateHide = 0x10,
        kUpdateKeepLayout = 0x20,    // a toolbar built now does not load the saved layout again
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
    // separator gets its default file in the user data folder. Then, unless
    // kNoToolbarUpdate, every inserter's toolbar is shown or hidden as the flags say.
    static void SetPathsAndUpdateAll(PointerArrayManagerW* list, uint32_t flags);
    void Update2(uint32_t flags);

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
    std::unique_ptr<PointerArrayManagerW> items;   // the entries read (ticlass), or null
    PointerArrayManagerW* list = nullptr;   // the list that holds this inserter
    QPointer<InserterToolbar> toolbar;      // owned: the window only parents it

private:
    bool BitSet() const;
    int ReadConfiguration(std::unique_ptr<PointerArrayManagerW>& into, ErrorStoreW& errors) const;
    void Show(uint32_t flags);
    void Reload(uint32_t flags);
    void DestroyToolbar();
    void ReportLoadFailure(const ErrorStoreW& errors) const;
    bool BuildToolbar(uint32_t flags);

    // While the configuration is read and the toolbar built: a failure box
    // lets events in, whose handlers may ask for the same toolbar again.
    bool building_ = false;
};

// The delete callback of the inserter list.
bool DeleteInserterItem(void* item);
