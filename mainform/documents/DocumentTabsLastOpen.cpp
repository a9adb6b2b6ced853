// The documents open at the end of a run, stored for the next one and
// opened again at its start, and opening many documents at once.

#include "mainform/documents/DocumentTabs.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringArrayStoreW.h"
#include "foundation/StringFunctions.h"
#include "gui/DocumentTabBar.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "platform/RegistryApi.h"

#include <QTabBar>

// --- The last open documents -------------------------------------------------------------------------

void DocumentTabs::LoadLastOpenFiles(StringArrayStoreW& documents)
{
    // The key, the counting mode and the path placeholders have to match what SaveLastOpenFiles
    // writes with; change them in both places together.
    documents.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(kLastOpenFilesKey),
                               StringArrayStoreW::CountNumberOfStrings, StringArrayStoreW::StorePathPlaceholders);
}

void DocumentTabs::SaveLastOpenFiles(int flags)
{
    // With the option off the stored list is neither updated nor cleared.
    if (!(prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40ReopenLastFiles))
        return;
    // Only the first strip is walked, in the order of its tabs, and AddAtEnd keeps that order for
    // the next start.
    QTabBar* strip = strips_[0];
    auto documents = std::make_unique<StringArrayStoreW>(-1);
    for (int tab = 0; tab < strip->count(); ++tab) {
        fileinfoclass* document = GetTabFileInfo(strip, tab);
        // An untitled document has no file that could be opened again, so it is left out.
        if (!document || !document->OnDisk)
            continue;
        StrStoreW path = document->Path;
        int index = -1;
        // The add reports the entry's place through index. A positive code page goes into number 0
        // of that entry, the slot ReopenLastDocuments reads; a document with code page 0 gets no
        // number here.
        if (documents->addStringEx2(&path, StringArrayStoreW::PtrStrStore, &index,
                                    StringArrayStoreW::AddAtEnd | StringArrayStoreW::AddNoCut) &&
            index >= 0 && document->CodePage > 0)
            documents->setNumber(index, 0, document->CodePage);
    }
    // The first save of a run has nothing to compare with and writes in any case, even an empty
    // list.
    if (!lastOpenFilesSaved_)
        lastOpenFilesSaved_ = std::make_unique<StringArrayStoreW>(-1);
    else if (lastOpenFilesSaved_->equals(*documents))
        return;   // nothing changed since the last write
    const unsigned storeFlags = StringArrayStoreW::StorePathPlaceholders |
                                ((flags & kLastOpenFilesKeepStoreOpen) ? StringArrayStoreW::StoreLeaveOpen : 0u);
    documents->saveToRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(kLastOpenFilesKey),
                              StringArrayStoreW::CountNumberOfStrings, storeFlags);
    *lastOpenFilesSaved_ = *documents;
}

void DocumentTabs::ReopenLastDocuments()
{
    StringArrayStoreW documents(-1);
    LoadLastOpenFiles(documents);
    const int count = int(documents.getCount());
    if (count <= 0)
        return;
    StrStoreW status(u"Reopening ");
    status.appendString(StrStoreW(QString::number(count)));
    status.appendString(u" last opened ");
    status.appendString(Pluralize(u"document", count));
    status.appendString(u"...");
    host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
    // The scope object lives until the function returns, so the tab selection and the font refresh
    // below still run inside it.
    const OpeningManyScope many(count);
    for (int index = 0; index < count; ++index) {
        const StringArrayStoreObject* entry = documents.getEntry(index);
        AddNewFileTabParmClass parameters(entry->getText().getString(), AddNewFileTabParmClass::kReopenedAtStartup,
                                          documents.getNumber(index, 0));
        // Only a cancelled load error ends the loop; a file that fails in another way is passed
        // over. After a quit request the remaining calls return early by themselves.
        if (AddNewFileTab(&parameters) == kOpenCancelled)
            break;
    }
    // Each strip that has tabs ends on its first one, whichever document was opened last.
    PointerArrayManagerW& bindings = *prg->Volatile->TabBindings;
    for (uint32_t index = 0; index < bindings.getCount(); ++index)
        if (auto* binding = static_cast<tabinfoclass*>(bindings.getItem(index)); binding && binding->TabControl &&
                                                                                 binding->TabControl->count() > 0)
            SelectTabWithIndex(binding->TabControl, 0, nullptr, MainFormServices::kSelectReopening);
    host_.RefreshUI(int(MainFormServices::kRefreshEditorFonts | MainFormServices::kRefreshEditorFontsBit2));
}

// --- Opening many documents -------------------------------------------------------------------------

void DocumentTabs::BeginOpeningMany()
{
    // Calls nest. For Begin, Begin, End, End the counter runs 1, 2, 1, 0, and only the first Begin
    // and the last End touch the strips.
    if (openingMany_++ > 0)
        return;
    // A tab strip lays out all its tabs again for each tab added and each
    // caption set: hidden and held, it lays out its current tab alone, and all
    // of them once when it is released and shown again.
    for (QTabBar* tabs : strips_) {
        // Only a strip that is visible now is remembered, so one that was hidden before stays
        // hidden at the end.
        if (tabs && tabs->isVisible()) {
            tabs->hide();
            hiddenStrips_.emplace_back(tabs);
        }
        // The cast gives null for a null entry and for a plain QTabBar, which has no Hold.
        if (auto* strip = dynamic_cast<DocumentTabBar*>(tabs))
            strip->Hold(true);
    }
}

void DocumentTabs::EndOpeningMany()
{
    // An End without a Begin is ignored; the counter must not go below zero.
    if (openingMany_ == 0 || --openingMany_ > 0)
        return;
    for (QTabBar* tabs : strips_)
        if (auto* strip = dynamic_cast<DocumentTabBar*>(tabs))
            strip->Hold(false);
    // The QPointer turns null if a strip was destroyed in the meantime.
    for (const QPointer<QTabBar>& tabs : hiddenStrips_)
        if (tabs)
            tabs->show();
    hiddenStrips_.clear();
    // The strips are restored even while shutting down; only the work after this point is skipped.
    if (ShuttingDown())
        return;
    recent_.CatchUp();
    // The first and last tab buttons were set while the new tabs were held.
    UpdateFirstLastTabButtons(nullptr);
}
