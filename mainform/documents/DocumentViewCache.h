#pragma once
// DocumentViewCache: the editor views of one tab strip. A view lays its
// document out (wraps it) for its own width and font, and Scintilla forgets
// that layout when the view takes another document: so a strip keeps a view
// per document it showed last, up to a limit, and a tab switch brings the
// document's view to the front instead of giving the one view the next
// document. The cache only chooses the view; bringing it to the front and
// handing it the document is its owner's.

#include <cstddef>
#include <functional>
#include <vector>

class EditDocument;
class EditView;
class QStackedWidget;

class DocumentViewCache {
public:
    // Beyond this many a strip's least recently shown view takes the next document.
    static constexpr size_t kViewsPerStrip = 8;
    // Makes a view in the stack, set up as the window sets up its editor views.
    using ViewMaker = std::function<EditView*()>;

    // The view to show the document: the one that showed it last, else one
    // left with the placeholder (not the one shown now), a new one while
    // fewer than kViewsPerStrip, else the least recently shown. It becomes
    // the most recently shown.
    EditView* ViewFor(const EditDocument* document, const EditView* shown, const EditDocument* placeholder,
                      const ViewMaker& make);

    // The stack that holds the views and shows one of them.
    QStackedWidget* stack = nullptr;
    // The most recently shown first.
    std::vector<EditView*> views;
};
