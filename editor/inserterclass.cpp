#include "editor/inserterclass.h"

#include "editor/FolderPaths.h"
#include "editor/InserterHost.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/ticlass.h"
#include "editor/volatileclass.h"
#include "foundation/ErrorStoreW.h"
#include "gui/InserterToolbar.h"
#include "gui/WindowControl.h"
#include "platform/Exception.h"
#include "platform/PathStyle.h"
#include "platform/SystemMessageBox.h"

#include <QScopedValueRollback>

namespace {

struct DefaultFile {
    int32_t type;
    const char16_t* fileName;
};

constexpr DefaultFile kDefaultFiles[] = {
    {interfaceclass::kTextInserterFlagsHtml, u"taginsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsCss, u"cssinsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsUser, u"userinsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsJavaScript, u"javascriptinsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsPhp, u"phpinsertercfg.txt"},
};

bool HasNoPath(const StrStoreW& path)
{
    return path.isEmpty() || (path.getLength() == 1 && path.getString()[0] == platform::PathSeparator());
}

} // namespace

inserterclass::inserterclass() = default;

inserterclass::~inserterclass()
{
    // Freeing the toolbar is no user's hiding it: the settings stay as they are.
    delete toolbar.data();
}

const char16_t* inserterclass::DefaultFileName(int32_t type)
{
    for (const DefaultFile& file : kDefaultFiles)
        if (file.type == type)
            return file.fileName;
    return nullptr;
}

inserterclass* inserterclass::FindByType(PointerArrayManagerW* list, int32_t type, uint32_t flags)
{
    if (!list || !(flags & kFindInserter))
        return nullptr;
    for (uint32_t i = 0; i < list->getCapacity(); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        if (inserter && inserter->type == type)
            return inserter;
    }
    return nullptr;
}

void inserterclass::SetPathsAndUpdateAll(PointerArrayManagerW* list, uint32_t flags)
{
    if (!list || !prg)
        return;
    for (uint32_t i = 0; i < list->getCapacity() && (flags & kDefaultPaths); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        const char16_t* fileName = inserter ? DefaultFileName(inserter->type) : nullptr;
        if (!fileName || !HasNoPath(inserter->configPath))
            continue;
        inserter->configPath = JoinPath(prg->DataFolder, {fileName});
    }
    if ((flags & kNoToolbarUpdate) || !(flags & (kShowOrHideToolbars | kHideToolbars)))
        return;
    const uint32_t keep = flags & kKeepToolbarLayout ? kUpdateKeepLayout : 0;
    for (uint32_t i = 0; i < list->getCapacity(); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        if (inserter && (flags & kShowOrHideToolbars))
            inserter->Update2(kUpdateShow | keep);
        if (inserter && (flags & kHideToolbars))
            inserter->Update2(kUpdateHide | keep);
    }
}

bool inserterclass::BitSet() const
{
    return type > 0 && prg && prg->Interface && (prg->Interface->TextInserterFlags & uint32_t(type));
}

void inserterclass::Update2(uint32_t flags)
{
    // A reload of a shown toolbar reads the file before the toolbar goes: one
    // that fails to load leaves the user the menus they had.
    if ((flags & kUpdateDestroy) && (flags & kUpdateShow) && toolbar && BitSet()) {
        Reload(flags);
        return;
    }
    if (flags & kUpdateDestroy)
        DestroyToolbar();
    if (flags & kUpdateShow)
        Show(flags);
    if ((flags & kUpdateHide) && toolbar)
        toolbar->hide();
}

int inserterclass::ReadConfiguration(std::unique_ptr<PointerArrayManagerW>& into, ErrorStoreW& errors) const
{
    // The hourglass alone: reading lets no events in, whose handlers
    // would find the window changed under the caller's feet.
    WindowControl busy(WindowControl::kScreenCursor, MainFormWindow());
    busy.setScreenCursor(platform::crHourGlass);
    return ticlass::LoadInserterConfiguration(into, configPath.getString(), errors, 0);
}

void inserterclass::Show(uint32_t flags)
{
    if (!BitSet()) {
        Update2(kUpdateHide);
        return;
    }
    // An inserter not given its file yet (the settings give every one a file) has nothing to read.
    if (building_ || configPath.isEmpty())
        return;
    if (!toolbar) {
        const QScopedValueRollback<bool> building(building_, true);
        ErrorStoreW errors;
        if (ReadConfiguration(items, errors) != ticlass::kLoaded) {
            // Before the engine's configuration is in, start-up shows no boxes; the
            // inserter is tried again at the next show.
            if (!prg->Volatile || prg->Volatile->ConfigHandle < 0 || !BitSet())
                return;
            // Cleared before the box, whose events may ask for the inserter again.
            prg->Interface->TextInserterFlags &= ~uint32_t(type);
            prg->Volatile->InsertersNotLoaded |= uint32_t(type);
            ReportLoadFailure(errors);
            if (InserterHost* host = GetInserterHost())
                host->UpdateToolbarChecks();
            return;
        }
        if (!BuildToolbar(flags))
            return;
    }
    toolbar->show();
}

void inserterclass::Reload(uint32_t flags)
{
    if (building_)
        return;
    const QScopedValueRollback<bool> building(building_, true);
    std::unique_ptr<PointerArrayManagerW> read;
    ErrorStoreW errors;
    if (ReadConfiguration(read, errors) != ticlass::kLoaded) {
        ReportLoadFailure(errors);
        return;
    }
    DestroyToolbar();
    items = std::move(read);
    if (BuildToolbar(flags))
        toolbar->show();
}

bool inserterclass::BuildToolbar(uint32_t flags)
{
    InserterHost* host = GetInserterHost();
    if (!host)
        return false;
    toolbar = host->CreateInserterToolbar(*this);
    if (!toolbar)
        throw Exception(u"inserterclass::Update2(): 2010011800: can't create toolbar");
    toolbar->setUpdatesEnabled(false);
    ticlass::ConstructMenu2(toolbar, items.get(), 0, [host](int32_t image) { return host->InserterImage(image); });
    toolbar->setUpdatesEnabled(true);
    if (flags & kUpdateKeepLayout)
        return true;
    host->LoadToolbarLayout();
    // The saved layout shows the toolbars that were shown when it was saved;
    // whether an inserter shows is its bit's business alone.
    for (uint32_t i = 0; list && i < list->getCapacity(); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        if (inserter && inserter->toolbar && inserter != this)
            inserter->toolbar->setVisible(inserter->BitSet());
    }
    return true;
}

void inserterclass::DestroyToolbar()
{
    if (!toolbar)
        return;
    WindowControl busy(WindowControl::kScreenCursor, MainFormWindow());
    busy.setScreenCursor(platform::crHourGlass);
    const uint32_t shown = prg->Interface->TextInserterFlags;
    if (InserterHost* host = GetInserterHost())
        host->SaveToolbarLayout();
    // A reload comes from the toolbar's own menu as often as not.
    toolbar->Retire();
    toolbar = nullptr;
    prg->Interface->TextInserterFlags = shown;
}

void inserterclass::ReportLoadFailure(const ErrorStoreW& errors) const
{
    StrStoreW text(u"Failed to load inserter configuration file \"");
    text.appendString(configPath);
    text.appendString(u"\".\n\nMake sure that the file exists and that it is in the correct format.");
    if (errors.hasError()) {
        StrStoreW detail;
        text.appendString(u"\n\nError(s): ");
        text.appendString(errors.getErrorString(detail));
    }
    MessageBoxTD(MainFormWindow(), text.getString(),
                 u"Markvane: Failed to Load Inserter Configuration", platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                 u"Error loading inserter configuration file.", nullptr);
}

bool DeleteInserterItem(void* item)
{
    delete static_cast<inserterclass*>(item);
    return true;
}
