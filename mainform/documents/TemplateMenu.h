#pragma once
// TemplateMenu: the New from Template submenu of document templates. Templates
// are the "*.txt" files of the user's and the installation's "NewTemplates"
// folders; the submenu is built at its first opening and kept until Refresh.

#include <cstdint>

class DocumentTabs;
class DocumentTabsHost;
class PointerArrayManagerW;
class QAction;
class QMenu;

class TemplateMenu {
public:
    TemplateMenu(DocumentTabs& documents, DocumentTabsHost& host) : documents_(documents), host_(host) {}
    TemplateMenu(const TemplateMenu&) = delete;
    TemplateMenu& operator=(const TemplateMenu&) = delete;

    // The submenu, and the items whose icons (and New's hint) its fixed items take.
    void AttachMenu(QMenu* menu, QAction* newItem, QAction* reloadItem, QAction* helpItem);
    // The submenu, built once (until Refresh).
    void BuildNewFromTemplateMenu();

private:
    // An item per template of the list (a separator for a name ending in "-"),
    // currentUser 1 for the user's templates, 0 for everybody's.
    void BuildTemplateItems(PointerArrayManagerW& list, uint8_t currentUser);
    // A new untitled document with the template's text, not modified.
    void TemplateItemClick(QAction* item);
    void TemplateRefreshClick();
    void TemplateHelpClick();

    DocumentTabs& documents_;
    DocumentTabsHost& host_;
    QMenu* menu_ = nullptr;
    QAction* newItem_ = nullptr;
    QAction* reloadItem_ = nullptr;
    QAction* helpItem_ = nullptr;
};
