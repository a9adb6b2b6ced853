// The main window's part of the inserters: the View and Options items, the
// toolbars' docking and close button, and the click on an inserter item.

#include "mainform/TZOVQEForm.h"

#include "editor/ControlSetup.h"
#include "editor/InserterHost.h"
#include "editor/fileinfoclass.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/ticlass.h"
#include "editor/volatileclass.h"
#include "gui/InserterToolbar.h"
#include "mainform/ProgramState.h"

#include <QGuiApplication>
#include <QMenu>


namespace {

// Connects the inserter toolbars to the main window. Menu commands, item clicks and the close
// button all work on the same bits of TextInserterFlags, and the inserters are then updated to
// match. WireInserterCommands has to run before the inserters are first updated, because it
// creates the host through which they get their toolbars. A click finds its inserter by comparing
// toolbar pointers, then runs a command or puts text into the active editor.
constexpr uint32_t kAllInserters = interfaceclass::kTextInserterFlagsHtml | interfaceclass::kTextInserterFlagsCss |
                                   interfaceclass::kTextInserterFlagsPhp | interfaceclass::kTextInserterFlagsUser |
                                   interfaceclass::kTextInserterFlagsJavaScript;
constexpr int32_t kUtf8CodePage = 65001;

// One inserter's items of the View and Options menus.
struct InserterItems {
    // The same value serves as a mask on the flags and as the key for FindByType.
    uint32_t type;
    // Pointers to members let the table be constant: each use resolves them against a form, and a
    // null action has to be expected there.
    QAction* TZOVQEForm::*view;
    QAction* TZOVQEForm::*edit;
    QAction* TZOVQEForm::*reload;
};

constexpr InserterItems kInserterItems[] = {
    {interfaceclass::kTextInserterFlagsHtml, &TZOVQEForm::ViewTagInserter, &TZOVQEForm::OptionsTagInserterEdit,
     &TZOVQEForm::OptionsTagInserterReload},
    {interfaceclass::kTextInserterFlagsCss, &TZOVQEForm::ViewCSSInserter, &TZOVQEForm::OptionsCSSInserterEdit,
     &TZOVQEForm::OptionsCSSInserterReload},
    {interfaceclass::kTextInserterFlagsJavaScript, &TZOVQEForm::ViewJavaScriptInserter,
     &TZOVQEForm::OptionsJavaScriptInserterEdit, &TZOVQEForm::OptionsJavaScriptInserterReload},
    {interfaceclass::kTextInserterFlagsPhp, &TZOVQEForm::ViewPHPInserter, &TZOVQEForm::OptionsPHPInserterEdit,
     &TZOVQEForm::OptionsPHPInserterReload},
    {interfaceclass::kTextInserterFlagsUser, &TZOVQEForm::ViewUserInserter, &TZOVQEForm::OptionsUserInserterEdit,
     &TZOVQEForm::OptionsUserInserterReload},
};

// Returned by reference, so that callers change the stored setting in place with ^=, |= and &=.
uint32_t& ShownInserters()
{
    return prg->Interface->TextInserterFlags;
}

// The user shows or hides these inserters: what they chose is what the settings keep.
uint32_t& ChosenInserters(uint32_t types)
{
    // Only the given bits are cleared; the marks of the other inserters stay.
    prg->Volatile->InsertersNotLoaded &= ~types;
    return ShownInserters();
}

// Borrowed: the run-time state keeps ownership, and callers must expect null.
PointerArrayManagerW* Inserters()
{
    return prg->Volatile->Inserters.get();
}

// The window's side of the inserters, living as long as the window.
class MainFormInserterHost : public QObject, public InserterHost {
public:
    explicit MainFormInserterHost(TZOVQEForm& form) : QObject(&form), form_(form) { SetInserterHost(this); }
    ~MainFormInserterHost() override
    {
        // As a child of the form, the host goes only after the form's destructor body has run, so
        // form_ must not be used here. The test leaves a host registered later in place.
        if (GetInserterHost() == this)
            SetInserterHost(nullptr);
    }

    InserterToolbar* CreateInserterToolbar(inserterclass& inserter) override
    {
        // The form is the parent and so owns the toolbar.
        auto* toolbar = new InserterToolbar(inserter.caption.toQString(), inserter.toolbarName.toQString(), &form_);
        // The inserters have a row of their own below the window's toolbars.
        if (!rowStarted_)
            form_.addToolBarBreak(Qt::TopToolBarArea);
        rowStarted_ = true;
        form_.addToolBar(Qt::TopToolBarArea, toolbar);
        TZOVQEForm* form = &form_;
        // The tag comes back untyped; the cast holds only while toolbar items carry ticlass
        // entries as their tags. With the form as context, Qt drops the connection when the form
        // goes.
        QObject::connect(toolbar, &InserterToolbar::itemClicked, form, [form, toolbar](const void* tag) {
            form->InserterItemClick(toolbar, static_cast<const ticlass*>(tag));
        });
        QObject::connect(toolbar, &InserterToolbar::closeRequested, form,
                         [form, toolbar] { form->InserterWindowClose(toolbar); });
        return toolbar;
    }
    // With flags 0 the docks do not stay unlocked after the layout is loaded.
    void LoadToolbarLayout() override { form_.LoadToolbarLayout(0); }
    void SaveToolbarLayout() override { form_.SaveToolbarLayout(0); }
    void UpdateToolbarChecks() override { form_.UpdateToolbarChecks(); }
    QIcon InserterImage(int32_t image) override
    {
        // The picture is borrowed from the window's action of that object name. An image without a
        // name, or a name without an action, gives an empty icon.
        const char* name = ticlass::ImageItemName(image);
        const QAction* item = name ? form_.findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
        return item ? item->icon() : QIcon();
    }

private:
    TZOVQEForm& form_;
    bool rowStarted_ = false;
};

// The inserter whose toolbar it is, or null.
inserterclass* InserterOf(const InserterToolbar* toolbar)
{
    PointerArrayManagerW* list = Inserters();
    // Testing the toolbar here keeps a null one from matching an inserter that has no toolbar.
    // Empty slots of the list are skipped.
    for (uint32_t i = 0; toolbar && list && i < list->getCapacity(); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        if (inserter && inserter->toolbar == toolbar)
            return inserter;
    }
    return nullptr;
}

} // namespace

void TZOVQEForm::WireInserterCommands()
{
    new MainFormInserterHost(*this);
    for (const InserterItems& items : kInserterItems) {
        const uint32_t type = items.type;
        commands_.Add({this->*items.view}, [this, type] { ViewInserterClick(type); });
        commands_.Add({this->*items.edit},
                      [this, type] { InserterCommand(int32_t(type), kInserterEditConfiguration); });
        commands_.Add({this->*items.reload},
                      [this, type] { InserterCommand(int32_t(type), kInserterReloadConfiguration); });
    }
    commands_.Add({ViewInsertersAll}, [this] { ViewInsertersAllClick(); });
    commands_.Add({ViewInsertersNone}, [this] { ViewInsertersNoneClick(); });
    if (ViewInserters)
        connect(ViewInserters, &QMenu::aboutToShow, this, [this] { ViewInsertersPopup(); });
}

void TZOVQEForm::ViewInserterClick(uint32_t type)
{
    // XOR flips just this inserter's bit: with flags 0101 and type 0100 the result is 0001, and a
    // second click gives 0101 again.
    ChosenInserters(type) ^= type;
    inserterclass::SetPathsAndUpdateAll(Inserters(), inserterclass::kShowOrHideToolbars);
    activateWindow();
}

void TZOVQEForm::ViewInsertersAllClick()
{
    // Bits of the word outside the mask keep their values.
    ChosenInserters(kAllInserters) |= kAllInserters;
    inserterclass::SetPathsAndUpdateAll(Inserters(), inserterclass::kShowOrHideToolbars);
    activateWindow();
}

void TZOVQEForm::ViewInsertersNoneClick()
{
    ChosenInserters(kAllInserters) &= ~kAllInserters;
    inserterclass::SetPathsAndUpdateAll(Inserters(), inserterclass::kShowOrHideToolbars);
    activateWindow();
}

void TZOVQEForm::ViewInsertersPopup()
{
    for (const InserterItems& items : kInserterItems)
        if (QAction* item = this->*items.view) {
            // The checks are read from the flags at each opening, so hiding by the close button
            // shows here too.
            item->setCheckable(true);
            item->setChecked(ShownInserters() & items.type);
        }
}

// The flags are tested one by one, so a call may combine them; they act in the order edit, reload,
// hide. A type with no inserter does nothing.
void TZOVQEForm::InserterCommand(int32_t type, uint32_t flags)
{
    if (ShuttingDown())
        return;
    inserterclass* inserter = inserterclass::FindByType(Inserters(), type, inserterclass::kFindInserter);
    if (!inserter)
        return;
    if (flags & kInserterEditConfiguration)
        AddNewFileTab(inserter->configPath.getString(), 0);
    if (flags & kInserterReloadConfiguration)
        inserter->Update2(inserterclass::kUpdateDestroy | inserterclass::kUpdateShow);
    if (flags & kInserterHide) {
        // The bit is cleared, not flipped, so hiding an inserter twice leaves it hidden.
        ChosenInserters(uint32_t(type)) &= ~uint32_t(type);
        inserter->Update2(inserterclass::kUpdateHide);
        UpdateToolbarChecks();
        activateWindow();
    }
}

void TZOVQEForm::InserterItemClick(InserterToolbar* toolbar, const ticlass* entry)
{
    inserterclass* inserter = nullptr;
    // While the program shuts down, or when the toolbar is hidden, the inserter stays null and the
    // click ends below. Otherwise the caption is restored even if the item turns out to be a
    // separator.
    if (!ShuttingDown() && toolbar && !toolbar->isHidden()) {
        inserter = InserterOf(toolbar);
        toolbar->RestoreCaption();
    }
    if (!entry || !inserter || entry->IsSeparator())
        return;
    // A reload frees the entries, this one too: a configuration command ends the click.
    const int32_t command = entry->command;
    // Hiding does not end the click: an insert item still inserts its text afterwards, so the
    // entry must outlive the hide.
    if (entry->flags & ticlass::kHidesInserter)
        InserterCommand(inserter->type, kInserterHide);
    if (command == ticlass::kCommandEditConfiguration)
        InserterCommand(inserter->type, kInserterEditConfiguration);
    else if (command == ticlass::kCommandReloadConfiguration)
        InserterCommand(inserter->type, kInserterReloadConfiguration);
    if (command != ticlass::kCommandInsert)
        return;
    fileinfoclass* document = Documents().Current();
    const bool xhtml = IsXHTMLDocument(document, kXhtmlSyntax);
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    // Leaving here, before the code page is touched, keeps a click without an active editor from
    // changing the document.
    if (!GetActiveEditView())
        return;
    if ((entry->flags & ticlass::kUtf8CodePage) && document)
        document->SetDefaultCodePage(kUtf8CodePage);
    // Kept in a local because the pointers passed to InsertText point into its strings.
    const InserterInsertion insertion = entry->Insertion(shift, xhtml);
    InsertText(insertion.startText.c_str(), insertion.endText.c_str(), insertion.flags);
    activateWindow();
}

void TZOVQEForm::InserterWindowClose(InserterToolbar* toolbar)
{
    // Closing takes the same path as an item that hides its inserter, so flag, toolbar and checks
    // change together.
    if (inserterclass* inserter = InserterOf(toolbar))
        InserterCommand(inserter->type, kInserterHide);
}
