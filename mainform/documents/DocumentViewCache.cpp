// The choice of a strip's view for a document: the view that showed it
// keeps its layout, so going back to a document costs no new wrapping.

#include "mainform/documents/DocumentViewCache.h"

#include "gui/EditView.h"

#include <algorithm>

EditView* DocumentViewCache::ViewFor(const EditDocument* document, const EditView* shown,
                                     const EditDocument* placeholder, const ViewMaker& make)
{
    auto found = std::find_if(views.begin(), views.end(),
                              [document](const EditView* view) { return view->editDocument() == document; });
    // A view left with a closed document's placeholder shows nothing worth keeping.
    if (found == views.end())
        found = std::find_if(views.begin(), views.end(), [shown, placeholder](const EditView* view) {
            return view != shown && (!view->editDocument() || view->editDocument() == placeholder);
        });
    EditView* view = nullptr;
    if (found != views.end()) {
        view = *found;
        views.erase(found);
    } else if (views.size() < kViewsPerStrip) {
        view = make();
    } else {
        view = views.back();
        views.pop_back();
    }
    views.insert(views.begin(), view);
    return view;
}
