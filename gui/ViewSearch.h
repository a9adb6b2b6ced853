#pragma once
// ViewSearch: the search of one editor view: its search arguments (text,
// replacement, options, direction, start), its search state, and the
// searches and replacements it runs on the view's document. Every view has
// one, made when first asked for, so F3 can go on with whatever the view did
// last. Questions (confirming a replacement) go through the dialog service.
//
// Results follow the find and replace dialog: kDone (found, or done),
// kNotFound, kCancelled.

#include "gui/TextSearch.h"

#include <QObject>
#include <QString>

#include <cstdint>

class EditView;
class EditDocument;

class ViewSearch : public QObject {
    Q_OBJECT

public:
    enum : int { kDone = 0, kNotFound = 1, kCancelled = 2 };
    enum class State { None, Searching, Replacing };

    struct Arguments {
        QString text;
        QString replacement;
        uint8_t options = 0;     // TLMDEditSearchDlgOptions search option bits
        uint8_t direction = 0;   // TLMDEditSearchDlgOptions::kForward or kBackward
        uint8_t start = 0;       // TLMDEditSearchDlgOptions::kFromCursor or kFromTextEnd
    };
    // What a replacement run did.
    struct Replacements {
        int result = kNotFound;
        int32_t count = 0;
        bool readOnly = false;   // refused: the view or its document is read-only
        bool invalid = false;    // the text is no usable search (a bad regular expression)
    };

    // The view's search, made on first use.
    static ViewSearch& Of(EditView& view);

    const Arguments& arguments() const { return arguments_; }
    State state() const { return state_; }
    // Takes another view's arguments and search state.
    void assign(const ViewSearch& other);

    // Searches from the arguments' start and selects the match.
    int searchFirst(const Arguments& arguments);
    // Goes on from the selection in the arguments' direction.
    int searchNext();
    // The next match from the arguments' start (replaceFirst) or from the selection, replaced
    // (after the question, with the confirm option); the new text is selected.
    Replacements replaceFirst(const Arguments& arguments);
    Replacements replaceNext();
    // Every match in the whole text or the selection (TLMDEditSearchDlgOptions bounds),
    // as one undo step.
    Replacements replaceAll(const Arguments& arguments, uint8_t bounds);
    // The count of the last replaceAll.
    int32_t lastReplaceAllCount() const { return lastReplaceAllCount_; }

private:
    explicit ViewSearch(EditView& view);
    // from/to: where a search from the cursor begins (forward: from; backward: to).
    int find(bool fromTextEnd, bool stepOverEmpty);
    Replacements replaceOne(bool fromTextEnd);
    // One question per match until the user answers All (the rest in one go) or Cancel.
    Replacements confirmEach(EditDocument& document, int32_t from, int32_t to);
    // Makes the change replaceAll built, as one edit of the view's document; false when there is none.
    bool apply(const TextSearch::Replaced& replaced);
    // The answer to "replace this one?": IDYES, IDNO, IDCANCEL, or kReplaceAllAnswer.
    int confirm();
    static constexpr int kReplaceAllAnswer = 100;
    // From this length on (UTF-16 units) a search shows the busy cursor.
    static constexpr int32_t kBusyLength = 4 << 20;

    EditView& view_;
    Arguments arguments_;
    State state_ = State::None;
    int32_t lastReplaceAllCount_ = 0;
};
