// The views of the two tab strips: the view a strip's cache chooses for a
// document comes to the front with the strip's search, mode, name and focus;
// a new version of a document goes into every view that showed the old one.

#include "mainform/documents/DocumentTabs.h"

#include "editor/EditorSetup.h"
#include "editor/FlashLineClass.h"
#include "editor/fileinfoclass.h"
#include "editor/tabinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/ViewSearch.h"
#include "mainform/documents/DocumentTabsHost.h"

#include <QStackedWidget>
#include <QTabBar>

std::vector<EditView*> DocumentTabs::EditorViews() const
{
    std::vector<EditView*> views = views_[0].views;
    views.insert(views.end(), views_[1].views.begin(), views_[1].views.end());
    return views;
}

DocumentViewCache* DocumentTabs::ViewsOf(const QTabBar* tabs)
{
    for (size_t strip = 0; strip < strips_.size(); ++strip)
        if (tabs && tabs == strips_[strip])
            return &views_[strip];
    return nullptr;
}

EditView* DocumentTabs::NewStripView(QTabBar* tabs, DocumentViewCache& kept)
{
    auto* view = new EditView(kept.stack);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    kept.stack->addWidget(view);
    SetViewTabControl(view, tabs);
    host_.SetUpEditorView(view);
    return view;
}

bool DocumentTabs::ShowDocumentInStrip(QTabBar* tabs, EditDocument* document)
{
    DocumentViewCache* kept = ViewsOf(tabs);
    tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!kept || !binding || !binding->EditView)
        return false;
    EditView* shown = binding->EditView;
    EditView* view = kept->ViewFor(document, shown, host_.MasterEditDocument(),
                                   [this, tabs, kept] { return NewStripView(tabs, *kept); });
    if (view != shown)
        BringViewToFront(*kept, *binding, shown, view);
    // A view on screen decides at once whether the text needs wrapping.
    if (view->editDocument() != document)
        AttachEditDocument(view, document);
    return true;
}

void DocumentTabs::BringViewToFront(DocumentViewCache& kept, tabinfoclass& binding, EditView* shown, EditView* view)
{
    // The strip's search, insert mode and name go with the strip to the view it shows.
    ViewSearch::Of(*view).assign(ViewSearch::Of(*shown));
    view->setOverwriteMode(shown->overwriteMode());
    const QString name = shown->objectName();
    shown->setObjectName(QString());
    view->setObjectName(name);
    binding.EditView = view;
    // The focus goes with the strip too, also where the window is not the active one.
    QWidget* focused = host_.Window()->focusWidget();
    const bool hadFocus = focused && (focused == shown || shown->isAncestorOf(focused));
    host_.FrontViewChanged(shown, view);
    kept.stack->setCurrentWidget(view);
    if (hadFocus)
        view->setFocus();
    host_.ResetDynamicHelp();
}

void DocumentTabs::ShowVersionInViews(fileinfoclass& oldVersion, fileinfoclass& newVersion, bool keepPlace)
{
    EditDocument* oldText = oldVersion.EditDocument.get();
    if (!oldText || !newVersion.EditDocument)
        return;
    // The views that showed the old version go over to the new one: a strip
    // then finds its view of the document as the user left it, and no view
    // goes on showing (and editing) a version that left the tabs.
    EditView* current = host_.GetCurrentEditView();
    bool currentChanged = false;
    for (EditView* view : EditorViews()) {
        if (view->editDocument() != oldText)
            continue;
        RemoveFlashLinesForView(FlashLines.get(), view);
        oldText->clearHighlight();
        AttachNewVersionText(view, newVersion.EditDocument.get(), keepPlace);
        currentChanged = currentChanged || view == current;
    }
    if (currentChanged)
        host_.RefreshChangedState();
}
