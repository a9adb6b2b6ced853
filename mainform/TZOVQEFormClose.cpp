// Tab navigation and closing documents, one or all, with the save question.

#include "mainform/TZOVQEForm.h"

#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "editor/prgclass.h"
#include "mainform/ProgramState.h"
#include "gui/EditDocument.h"

#include <QTabBar>

// Until closing is built, only a document that loses nothing by it closes:
// one that is not modified, or any with kCloseWithoutAsking; a modified one
// stays open as if the user had cancelled the save question.
int TZOVQEForm::CloseFileTab(QTabBar*, fileinfoclass* document, int flags)
{
    if (ShuttingDown())
        return 2;
    if (!document)
        return ShowFunctionError(-2, u"CloseFileTab", u"ficptr is NULL");
    if (!(flags & kCloseWithoutAsking) && document->EditDocument && document->EditDocument->isModified())
        return 1;
    volatileclass& state = *prg->Volatile;
    tabinfoclass::DeleteTab(state.TabBindings.get(), document, state.Documents.get(),
                            tabinfoclass::kDeleteDocument | (flags & kCloseQuiet));
    if (!(flags & kCloseLeaveStripsEmpty))
        UpdateTabControls();
    return 0;
}
int TZOVQEForm::CloseALLFiles(int) { return 0; }
int TZOVQEForm::CloseFileTabWithIndex(QTabBar*, int, int) { return 0; }
int TZOVQEForm::CloseAllTabFiles(QTabBar*, int) { return 0; }
void TZOVQEForm::FileCloseClick(QObject*) {}
void TZOVQEForm::FileCloseAllClick(QObject*) {}
void TZOVQEForm::ViewNextDocumentClick(QObject*) {}
void TZOVQEForm::ViewPreviousDocumentClick(QObject*) {}
void TZOVQEForm::FirstTabBtnClick(QObject*) {}
void TZOVQEForm::LastTabBtnClick(QObject*) {}
void TZOVQEForm::TabControlMouseDown(QTabBar*, Qt::MouseButton, const QPoint&) {}
