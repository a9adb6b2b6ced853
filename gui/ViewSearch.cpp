/*
 * Keeps one search per editor view and runs it on the view's document. searchFirst, replaceFirst
 * and replaceAll store their arguments; searchNext and replaceNext use the stored ones again. The
 * single steps go through find, which starts at an edge of the selection and selects what it
 * matches, so the selection itself records how far the search has come. replaceAll works through a
 * range instead, either as one prepared change handed to apply or, with the confirm option, match
 * by match in confirmEach.
 */
#include "gui/ViewSearch.h"

#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/TLMDEditSearchDlgOptions.h"
#include "gui/TextSearch.h"
#include "gui/WindowControl.h"

#include <optional>

namespace {

using Options = TLMDEditSearchDlgOptions;

// One character on: a line break's pair and a surrogate pair count as one.
int32_t StepOver(const EditDocument& document, int32_t offset)
{
    // The size test covers the last character, which has no partner after it. With "\r\nx" the
    // step from 0 leads to 2, and from 2 to 3.
    const QString pair = document.textRange(offset, 2);
    if (pair.size() == 2 && ((pair[0] == u'\r' && pair[1] == u'\n') || pair[0].isHighSurrogate()))
        return offset + 2;
    return offset + 1;
}

int32_t StepBack(const EditDocument& document, int32_t offset)
{
    if (offset < 2)
        return 0;
    // The mirror of StepOver: from 2 in "\r\nx" the step leads to 0, so no search begins between
    // the two halves of a pair.
    const QString pair = document.textRange(offset - 2, 2);
    return (pair == QStringLiteral("\r\n") || pair[0].isHighSurrogate()) ? offset - 2 : offset - 1;
}

} // namespace

ViewSearch::ViewSearch(EditView& view) : QObject(&view), view_(view)
{
    setObjectName(QStringLiteral("ViewSearch"));
}

ViewSearch& ViewSearch::Of(EditView& view)
{
    // The constructor makes the search a child of the view, which is how later calls find it
    // again. Looking at direct children only keeps out the search of a view nested deeper inside
    // this one.
    if (auto* kept = view.findChild<ViewSearch*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    // Owned by the view.
    return *new ViewSearch(view);
}

void ViewSearch::assign(const ViewSearch& other)
{
    // A QObject cannot be copied, so the fields are taken one by one; view_ and the last
    // replaceAll count stay this view's own.
    arguments_ = other.arguments_;
    state_ = other.state_;
}

int ViewSearch::searchFirst(const Arguments& arguments)
{
    arguments_ = arguments;
    state_ = State::Searching;
    // A first search accepts an empty match right at the caret; searchNext passes true to get past
    // it.
    return find(arguments_.start == Options::kFromTextEnd, false);
}

int ViewSearch::searchNext()
{
    state_ = State::Searching;
    return find(false, true);
}

int ViewSearch::find(bool fromTextEnd, bool stepOverEmpty)
{
    const EditDocument* document = view_.editDocument();
    if (!document)
        return kNotFound;
    const TextSearch search(*document, arguments_.text, arguments_.options);
    const int32_t length = document->length();
    // A regular expression over a huge text takes a moment.
    std::optional<WindowControl> busy;
    if (length > kBusyLength) {
        // Held in the optional, the saved cursor comes back on whichever return ends find, and for
        // a shorter text the cursor is not touched.
        busy.emplace(WindowControl::kScreenCursor, view_.window());
        busy->setScreenCursor(platform::crHourGlass);
    }
    const bool backward = arguments_.direction == Options::kBackward;
    // A start at the text end means the end that the direction leaves from: 0 going forward, the
    // length going backward. Otherwise the search begins just outside the selection, so a selected
    // match is not found again: with 5 to 8 selected, forward looks from 8 on and backward up to
    // 5.
    int32_t from = fromTextEnd ? 0 : view_.selectionEnd();
    int32_t to = fromTextEnd ? length : view_.selectionStart();
    std::optional<TextSearch::Match> match = backward ? search.previous(0, to) : search.next(from, length);
    // An empty match where the last one was: the next search moves on.
    const bool repeated = stepOverEmpty && match && match->length == 0 && !view_.hasSelection() &&
                          match->offset == view_.caretOffset();
    // With the caret at 0 and an expression that matches the empty start of a line, the match at 0
    // would come back on every call; the second search therefore starts one character on. At the
    // edge of the text there is no character left to step over and the result is kNotFound.
    if (repeated && backward)
        match = to > 0 ? search.previous(0, StepBack(*document, to)) : std::nullopt;
    else if (repeated)
        match = from < length ? search.next(StepOver(*document, from), length) : std::nullopt;
    // The selection is left as it was, so a failed search does not lose the user's place.
    if (!match)
        return kNotFound;
    if (backward)
        view_.setSelection(match->end(), match->offset);
    else
        view_.setSelection(match->offset, match->end());
    view_.revealCaretLine();
    return kDone;
}

ViewSearch::Replacements ViewSearch::replaceFirst(const Arguments& arguments)
{
    arguments_ = arguments;
    return replaceOne(arguments_.start == Options::kFromTextEnd);
}

ViewSearch::Replacements ViewSearch::replaceNext() { return replaceOne(false); }

ViewSearch::Replacements ViewSearch::replaceOne(bool fromTextEnd)
{
    state_ = State::Replacing;
    Replacements done;
    EditDocument* document = view_.editDocument();
    if (!document)
        return done;
    if (!view_.isEditable()) {
        done.readOnly = true;
        return done;
    }
    done.result = find(fromTextEnd, true);
    if (done.result != kDone)
        return done;
    const int32_t start = view_.selectionStart();
    const int32_t length = view_.selectionEnd() - start;
    const TextSearch search(*document, arguments_.text, arguments_.options);
    // The selection is the match: the search again gives its groups.
    const std::optional<TextSearch::Match> match = search.next(start, start + length);
    if (!match)
        return done;
    // After No the match stays selected and the result is kDone with a count of 0; replaceNext
    // then goes on from the edge of that match.
    if (arguments_.options & Options::kConfirmEach) {
        const int answer = confirm();
        if (answer == platform::IDCANCEL)
            done.result = kCancelled;
        if (answer != platform::IDYES && answer != kReplaceAllAnswer)
            return done;
    }
    const QString replacement = search.replacementFor(*match, arguments_.replacement);
    if (document->replaceText(match->offset, match->length, replacement)) {
        done.count = 1;
        // The selection also sets where the next search begins: 3 characters at 10 replaced by 5
        // select 10 to 15, and a forward search goes on at 15 without matching inside the new
        // text.
        view_.setSelection(match->offset, match->offset + int32_t(replacement.size()));
    }
    return done;
}

ViewSearch::Replacements ViewSearch::replaceAll(const Arguments& arguments, uint8_t bounds)
{
    arguments_ = arguments;
    state_ = State::Replacing;
    // Cleared before the checks, so that each early return leaves a count of 0 and not that of an
    // earlier run.
    lastReplaceAllCount_ = 0;
    Replacements done;
    EditDocument* document = view_.editDocument();
    if (!document)
        return done;
    const bool inSelection = bounds == Options::kSelectedText;
    const int32_t from = inSelection ? view_.selectionStart() : 0;
    const int32_t to = inSelection ? view_.selectionEnd() : document->length();
    const TextSearch search(*document, arguments_.text, arguments_.options);
    if (!search.isValid()) {
        done.invalid = true;
        return done;
    }
    // A read-only text refuses every change, so none is tried: the count stays honest.
    if (!view_.isEditable()) {
        done.readOnly = true;
        done.result = search.next(from, to) ? kDone : kNotFound;
        return done;
    }
    WindowControl busy(WindowControl::kScreenCursor, view_.window());
    busy.setScreenCursor(platform::crHourGlass);
    // Stays open until the function returns, which joins the separate edits of confirmEach into
    // one undo step.
    EditDocument::UndoGroup oneStep(*document);
    if (arguments_.options & Options::kConfirmEach) {
        done = confirmEach(*document, from, to);
    } else {
        // Worked out before the change, while the offset still refers to the old text. Positions
        // count the document's bytes, offsets UTF-16 units.
        const long selectionEnd = document->positions().positionFromOffset(to);
        const TextSearch::Replaced replaced = search.replaceAll(from, to, arguments_.replacement);
        if (apply(replaced)) {
            done.count = replaced.count;
            const long end = replaced.position + long(replaced.bytes.size());
            const Utf16Positions& positions = document->positions();
            // The selection's end moves by what the stretch has grown: an end at 50 with 10 bytes
            // replaced by 14 becomes 54. Without a selection the caret goes to the end of the
            // replaced stretch.
            if (inSelection)
                view_.setSelection(from, positions.offsetFromPosition(selectionEnd + end - replaced.position -
                                                                      replaced.length));
            else
                view_.setSelection(positions.offsetFromPosition(end), positions.offsetFromPosition(end));
        }
        done.result = replaced.count > 0 ? kDone : kNotFound;
    }
    lastReplaceAllCount_ = done.count;
    return done;
}

ViewSearch::Replacements ViewSearch::confirmEach(EditDocument& document, int32_t from, int32_t to)
{
    Replacements done;
    const TextSearch search(document, arguments_.text, arguments_.options);
    // Equality is let in so that an empty match at the very end is still offered; the step over it
    // then takes at past to and ends the loop.
    for (int32_t at = from; at <= to;) {
        const std::optional<TextSearch::Match> match = search.next(at, to);
        if (!match)
            break;
        done.result = kDone;
        view_.setSelection(match->offset, match->end());
        view_.revealCaretLine();
        const int answer = confirm();
        // Cancel keeps the replacements made so far, and the result stays kDone because a match
        // was found.
        if (answer == platform::IDCANCEL)
            break;
        if (answer == kReplaceAllAnswer) {
            const TextSearch::Replaced rest = search.replaceAll(match->offset, to, arguments_.replacement);
            if (apply(rest))
                done.count += rest.count;
            break;
        }
        int32_t next = match->end();
        if (answer == platform::IDYES) {
            const QString replacement = search.replacementFor(*match, arguments_.replacement);
            if (!document.replaceText(match->offset, match->length, replacement))
                break;
            ++done.count;
            next = match->offset + int32_t(replacement.size());
            // The range's end follows the text: 3 characters replaced by 5 move it 2 on, so the
            // last matches of the range are not missed and nothing behind it is reached.
            to += int32_t(replacement.size()) - match->length;
            view_.setSelection(match->offset, next);
        }
        // Without the extra step an empty match would be found at the same place for ever.
        at = match->length == 0 ? StepOver(document, next) : next;
    }
    return done;
}

bool ViewSearch::apply(const TextSearch::Replaced& replaced)
{
    EditDocument* document = view_.editDocument();
    if (replaced.count == 0 || !view_.isEditable() || !document)
        return false;
    // One change for the whole run, in the document's own bytes: a hundred
    // thousand edits would each move the markers and marks after them.
    return document->replaceStretch(replaced.position, replaced.length, replaced.bytes, replaced.map);
}

int ViewSearch::confirm()
{
    platform::DialogDescription description;
    description.owner = view_.window();
    description.caption = QStringLiteral("Confirm Replace");
    description.instruction = QStringLiteral("Replace this occurrence of '%1'?").arg(arguments_.text);
    description.content = view_.selectedText();
    description.icon = platform::MB_ICONQUESTION;
    description.buttons = {{platform::IDYES, QStringLiteral("&Yes")},
                           {platform::IDNO, QStringLiteral("&No")},
                           {kReplaceAllAnswer, QStringLiteral("Yes to &All")},
                           {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDYES;
    description.escapeAnswer = platform::IDCANCEL;
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description);
    // A dialog that gives no answer counts as Cancel, so nothing is replaced without a yes.
    return answer ? answer->button : platform::IDCANCEL;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_ViewSearch.cpp"
