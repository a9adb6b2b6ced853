/*
 * Holds the one registered main window and answers for it when there is none. The free functions
 * read the pointer at each call, so registration and withdrawal take effect at once. The default
 * methods do the part that the run-time state or the current view allows. OpeningManyScope pairs
 * its begin and end calls on one and the same window.
 */
#include "editor/MainFormServices.h"

#include "editor/EditorSetup.h"
#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "platform/SystemMessageBox.h"

#include <QApplication>
#include <QWidget>

namespace {

MainFormServices* g_mainForm = nullptr;

} // namespace

MainFormServices* MainForm()
{
    return g_mainForm;
}

void SetMainForm(MainFormServices* form)
{
    g_mainForm = form;
}

QWidget* MainFormWindow()
{
    return g_mainForm ? g_mainForm->Window() : nullptr;
}

OpeningManyScope::OpeningManyScope(qsizetype count)
{
    MainFormServices* form = MainForm();
    // A single document gains nothing from postponing; window_ then stays null and the destructor
    // does nothing.
    if (count < 2 || !form || !form->Window())
        return;
    window_ = form->Window();
    form->BeginOpeningMany();
}

OpeningManyScope::~OpeningManyScope()
{
    MainFormServices* form = MainForm();
    // window_ turns null when the widget is destroyed, and the comparison keeps the end call from
    // a window registered since, which got no begin.
    if (window_ && form && form->Window() == window_)
        form->EndOpeningMany();
}

bool MainFormIsActive()
{
    return g_mainForm && g_mainForm->Window() && QApplication::activeWindow() == g_mainForm->Window();
}

int MainFormServices::OpenDownloadedDocument(fileinfoextraclass* record)
{
    if (!record)
        return -2;
    // The record is taken over either way: parked in the run-time state, or deleted when there is
    // none.
    if (prg && prg->Volatile)
        prg->Volatile->WebInfoItems.push(record);
    else
        DeleteFileInfoExtraItem(record);
    return -2;
}

void MainFormServices::ShowVersionInViews(fileinfoclass& oldVersion, fileinfoclass& newVersion, bool keepPlace)
{
    EditView* view = GetCurrentEditView();
    if (view && oldVersion.EditDocument && view->editDocument() == oldVersion.EditDocument.get())
        AttachNewVersionText(view, newVersion.EditDocument.get(), keepPlace);
}

void MainFormServices::UpdateForFileInfoChange(fileinfoclass* newVersion, fileinfoclass* oldVersion, uint32_t)
{
    PointerArrayManagerW* documents = prg && prg->Volatile ? prg->Volatile->Documents.get() : nullptr;
    // Stays -1 when the list or the new version is missing, so an entry is never replaced by null.
    const int index = documents && newVersion ? documents->indexOf(oldVersion) : -1;
    if (index >= 0)
        documents->setAt(newVersion, uint32_t(index), false, false, PointerArrayManagerW::kKeepDense);
}

int ShowMainFormMessage(const char16_t* content, const char16_t* title, OlmTDInfo* info, const char16_t* instruction,
                        uint32_t flags)
{
    if (MainFormServices* form = MainForm())
        return form->ShowMessageBox(content, title, info, instruction, flags);
    if (flags & MainFormServices::kStatusEchoOnly)
        return 0;
    uint32_t style = 0;
    // The stop icon wins when both icon flags are set.
    if (flags & MainFormServices::kStopIcon)
        style = platform::MB_ICONERROR;
    else if (flags & MainFormServices::kInformationIcon)
        style = platform::MB_ICONINFORMATION;
    return MessageBoxTD(nullptr, content, title, style, instruction, info);
}

int ShowMainFormStatus(const char16_t* text, int flags)
{
    MainFormServices* form = MainForm();
    return form ? form->ShowStatusMessage(text, flags) : 0;
}
