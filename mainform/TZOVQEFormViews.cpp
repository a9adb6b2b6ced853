// The views of the two tab strips. A view lays its document out (wraps it)
// for its own width and font, and Scintilla forgets that layout when the
// view takes another document: so each strip keeps a view per document it
// showed, up to a limit, and a tab switch brings the document's view to the
// front instead of giving the one view the next document.

#include "mainform/TZOVQEForm.h"

#include "editor/EditorSetup.h"
#include "editor/FlashLineClass.h"
#include "editor/fileinfoclass.h"
#include "editor/tabinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/LiveSpelling.h"
#include "gui/ViewSearch.h"
#include "mainform/ProgramState.h"

#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

std::vector<EditView*> TZOVQEForm::EditorViews() const
{
    std::vector<EditView*> views = LMDEdit1Views.views;
    views.insert(views.end(), LMDEdit2Views.views.begin(), LMDEdit2Views.views.end());
    return views;
}

TZOVQEForm::KeptEditViews* TZOVQEForm::KeptViewsOf(const QTabBar* tabs)
{
    if (tabs && tabs == LMDTabControl1)
        return &LMDEdit1Views;
    if (tabs && tabs == LMDTabControl2)
        return &LMDEdit2Views;
    return nullptr;
}

EditView* TZOVQEForm::NewKeptView(QTabBar* tabs, KeptEditViews& kept)
{
    auto* view = new EditView(kept.stack);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    kept.stack->addWidget(view);
    SetViewTabControl(view, tabs);
    ApplyEditorViewSettings(view);
    WireEditorView(view);
    if (AddictLiveSpelling)
        AddictLiveSpelling->AddView(view);
    return view;
}

bool TZOVQEForm::ShowDocumentInStrip(QTabBar* tabs, EditDocument* document)
{
    KeptEditViews* kept = KeptViewsOf(tabs);
    tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!kept || !binding || !binding->EditView)
        return false;
    EditView* shown = binding->EditView;
    std::vector<EditView*>& views = kept->views;
    auto found = std::find_if(views.begin(), views.end(),
                              [document](const EditView* view) { return view->editDocument() == document; });
    // A view left with a closed document's placeholder shows nothing worth keeping.
    if (found == views.end())
        found = std::find_if(views.begin(), views.end(), [this, shown](const EditView* view) {
            return view != shown && (!view->editDocument() || view->editDocument() == MasterDocument.get());
        });
    EditView* view = nullptr;
    if (found != views.end()) {
        view = *found;
        views.erase(found);
    } else if (views.size() < kKeptViewsPerStrip) {
        view = NewKeptView(tabs, *kept);
    } else {
        view = views.back();
        views.pop_back();
    }
    views.insert(views.begin(), view);
    if (view != shown)
        BringKeptViewToFront(*kept, *binding, shown, view);
    // A view on screen decides at once whether the text needs wrapping.
    if (view->editDocument() != document)
        AttachEditDocument(view, document);
    return true;
}

void TZOVQEForm::BringKeptViewToFront(KeptEditViews& kept, tabinfoclass& binding, EditView* shown, EditView* view)
{
    // The strip's search, insert mode and name go with the strip to the view it shows.
    ViewSearch::Of(*view).assign(ViewSearch::Of(*shown));
    view->setOverwriteMode(shown->overwriteMode());
    const QString name = shown->objectName();
    shown->setObjectName(QString());
    view->setObjectName(name);
    binding.EditView = view;
    (shown == LMDEdit2 ? LMDEdit2 : LMDEdit1) = view;
    if (CurrentEditView == shown)
        CurrentEditView = view;
    // The focus goes with the strip too, also where the window is not the active one.
    QWidget* focused = focusWidget();
    const bool hadFocus = focused && (focused == shown || shown->isAncestorOf(focused));
    kept.stack->setCurrentWidget(view);
    if (hadFocus)
        view->setFocus();
    ResetDynamicHelp();
}

void TZOVQEForm::ShowVersionInViews(fileinfoclass& oldVersion, fileinfoclass& newVersion, bool keepPlace)
{
    EditDocument* oldText = oldVersion.EditDocument.get();
    if (!oldText || !newVersion.EditDocument)
        return;
    // The views that showed the old version go over to the new one: a strip
    // then finds its view of the document as the user left it, and no view
    // goes on showing (and editing) a version that left the tabs.
    bool currentChanged = false;
    for (EditView* view : EditorViews()) {
        if (view->editDocument() != oldText)
            continue;
        RemoveFlashLinesForView(FlashLines.get(), view);
        oldText->clearHighlight();
        AttachNewVersionText(view, newVersion.EditDocument.get(), keepPlace);
        currentChanged = currentChanged || view == CurrentEditView;
    }
    if (currentChanged)
        RefreshChangedState();
}
