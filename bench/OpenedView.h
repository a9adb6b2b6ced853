#pragma once
// A page opened as the tab strips open one: into a view, shown and painted.

#include "BenchProgram.h"
#include "HugeDocument.h"
#include "editor/EditorSetup.h"
#include "editor/fileinfoclass.h"
#include "gui/EditView.h"

#include <QString>

#include <memory>

// window: the view, or the window that holds it.
inline std::unique_ptr<fileinfoclass> OpenAndShow(EditView& view, const QString& path, EditView::WrapMode wrap,
                                                  QWidget& window)
{
    auto document = OpenDocument(path);
    view.setWordWrap(wrap);
    AttachEditDocument(&view, document->EditDocument.get());
    ShowAndPaint(window);
    return document;
}

inline std::unique_ptr<fileinfoclass> OpenAndShow(EditView& view, const QString& path, EditView::WrapMode wrap)
{
    return OpenAndShow(view, path, wrap, view);
}
