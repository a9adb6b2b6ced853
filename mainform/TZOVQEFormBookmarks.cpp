// The ten numbered bookmarks of the current editor view's document: the
// Toggle and Goto submenus, their items "Bookmark &0" to "&9" and keys.

#include "mainform/TZOVQEForm.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QAction>
#include <QMenu>

namespace {

QString BookmarkName(const QAction* item) { return QString::number(item->data().toInt()); }

// Whether the item stands for a bookmark (its data is a digit).
bool IsBookmarkItem(const QAction* item)
{
    bool digit = false;
    const int value = item->data().toInt(&digit);
    return digit && value >= 0 && value <= 9;
}

} // namespace

void TZOVQEForm::WireBookmarkCommands()
{
    for (QAction* item : EditorPopupToggleBookmark->actions()) {
        item->setCheckable(true);
        commands_.Add({item}, [this](QAction* sender) { ToggleBookmark(sender); });
    }
    for (QAction* item : EditorPopupGotoBookmark->actions())
        commands_.Add({item}, [this](QAction* sender) { GotoBookmark(sender); });
    // The pop-up menu is on no menu bar: its keys work through the window.
    addActions(EditorPopupToggleBookmark->actions());
    addActions(EditorPopupGotoBookmark->actions());
    connect(EditorPopupToggleBookmark, &QMenu::aboutToShow, this, &TZOVQEForm::EditorPopupToggleBookmarkPopup);
    connect(EditorPopupGotoBookmark, &QMenu::aboutToShow, this, &TZOVQEForm::EditorPopupGotoBookmarkPopup);
    // The submenu greys out the bookmarks that were missing when it opened;
    // a key pressed later must still reach a bookmark set since.
    connect(EditorPopupGotoBookmark, &QMenu::aboutToHide, this, [this] {
        for (QAction* item : EditorPopupGotoBookmark->actions())
            SetItemEnabled(item, true);
    });
}

void TZOVQEForm::EditorPopupToggleBookmarkPopup()
{
    const EditDocument* document = CurrentEditView ? CurrentEditView->editDocument() : nullptr;
    if (!document)
        return;
    for (QAction* item : EditorPopupToggleBookmark->actions())
        if (IsBookmarkItem(item))
            item->setChecked(document->hasBookmark(BookmarkName(item)));
}

void TZOVQEForm::EditorPopupGotoBookmarkPopup()
{
    const EditDocument* document = CurrentEditView ? CurrentEditView->editDocument() : nullptr;
    if (!document)
        return;
    for (QAction* item : EditorPopupGotoBookmark->actions())
        if (IsBookmarkItem(item))
            SetItemEnabled(item, document->hasBookmark(BookmarkName(item)));
}

void TZOVQEForm::ToggleBookmark(QAction* sender)
{
    EditView* view = CurrentEditView;
    EditDocument* document = view ? view->editDocument() : nullptr;
    if (!document || !sender)
        return;
    const QString name = BookmarkName(sender);
    // Choosing a bookmark again moves it to the caret; it is never only removed.
    if (document->removeBookmark(name))
        ShowStatusMessage(u"Deleted old bookmark.", 0);
    document->addBookmark(name, view->caretOffset());
}

void TZOVQEForm::GotoBookmark(QAction* sender)
{
    EditView* view = CurrentEditView;
    const EditDocument* document = view ? view->editDocument() : nullptr;
    if (!document || !sender)
        return;
    const int32_t offset = document->bookmarkOffset(BookmarkName(sender));
    if (offset < 0)
        return;
    view->setCaretOffset(offset);
    view->revealCaretLine();
}
