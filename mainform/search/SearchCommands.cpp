// The Search menu: find and replace through the find and replace dialog, F3,
// replace in all open documents with its summary, and the options of that command.

#include "mainform/search/SearchCommands.h"

#include "editor/MainFormServices.h"
#include "mainform/TZOVQEFormFlags.h"
#include "mainform/documents/DocumentTabs.h"
#include "mainform/search/SearchCommandsHost.h"

#include "editor/FocusHelpers.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FindReplaceDialog.h"
#include "gui/TLMDEditSearchDlgOptions.h"
#include "gui/ViewSearch.h"
#include "mainform/ProgramState.h"

#include <QAction>
#include <QPointer>

#include <memory>

namespace {

using SearchOptions = TLMDEditSearchDlgOptions;

constexpr uint32_t kContinueQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION | platform::MB_YESNO;
constexpr uint32_t kLastResultsStyle = platform::MB_SETFOREGROUND | platform::MB_ICONINFORMATION;
// SelectTabWithIndex for each document, SelectTab for the one that was current at the start.
constexpr int kVisitFlags = MainFormServices::kSelectOfferReloadAll | MainFormServices::kSelectReopening |
                            MainFormServices::kSelectKeepWhenCurrent;
// The way back leaves out kSelectOfferReloadAll, which only the visits of the run pass.
constexpr int kReturnFlags = MainFormServices::kSelectReopening | MainFormServices::kSelectKeepWhenCurrent;
constexpr uint32_t kNameForResults = fileinfoclass::kNameTabCaption | fileinfoclass::kNameNoModifiedMark;

// The word must bring its own leading space, because nothing is put between the digits and what
// Pluralize returns.
QString SearchCounted(int count, const char16_t* word)
{
    return QString::number(count) + Pluralize(word, count).toQString();
}

// The counters of one run of replace in all open documents.
struct ReplaceAllTally {
    int documents = 0;
    // Raised only after a document's replacement step is over, so a tab that gives no document or
    // no view is in documents but not here. It never falls below withReplacements, which keeps the
    // count of unchanged documents from going negative.
    int visited = 0;
    int withReplacements = 0;
    int total = 0;

    // A document visited but left unchanged counts as one with no replacements;
    // documents a stop left unvisited are in neither count.
    QString Summary() const
    {
        // With 5 documents open, a stop after the third and replacements in 2 of them, this is 3 -
        // 2 = 1. The 2 documents not reached show only as the gap between the first two lines of
        // the summary.
        const int unchanged = visited - withReplacements;
        return SearchCounted(documents, u" open document") + u'\n' + SearchCounted(visited, u" visited document") +
               u'\n' +
               SearchCounted(withReplacements, u" document") + QStringLiteral(" with replacements\n") +
               SearchCounted(unchanged, u" document") + QStringLiteral(" with no replacements\n") +
               SearchCounted(total, u" total replacement");
    }
};

} // namespace

// Both arguments are kept as references, so the host and the settings must outlive this object.
SearchCommands::SearchCommands(SearchCommandsHost& host, TLMDEditSearchDlgOptions& settings)
    : host_(host), settings_(settings)
{
}

// The items are stored as plain pointers and not owned. Each use tests for null, so either may be
// left out.
void SearchCommands::SetOptionItems(QAction* displayContinueMessage, QAction* excludeBrowserSource)
{
    displayContinueMessage_ = displayContinueMessage;
    excludeBrowserSource_ = excludeBrowserSource;
}

// Reads the search kept for this view, not the dialog's settings, so the two editor views can
// report different texts.
QString SearchCommands::CurrentSearchText(EditView* view)
{
    return view ? ViewSearch::Of(*view).arguments().text : QString();
}

int SearchCommands::ShowSearchNotFound(EditView* view, int outcome)
{
    // An outcome other than 1 shows nothing. The result is 0 either way, so a caller can't learn
    // from it whether the box was shown.
    if (outcome != 1)
        return 0;
    StrStoreW text(u"Search string '");
    text.appendString(StrStoreW(CurrentSearchText(view)));
    text.appendString(u"' not found");
    host_.ShowMessageBox(text.getString(), u"Markvane: Not Found", nullptr, u"Search string not found.",
                         MainFormServices::kInformationIcon);
    return 0;
}

void SearchCommands::ShowSearchNotFoundIn(EditView* view)
{
    // The guarded pointer turns null if the view is destroyed while the box is open, so the focus
    // is not given to a deleted view.
    const QPointer<EditView> searched = view;
    ShowSearchNotFound(view, 1);
    // The box gives the focus back to the window; F3 goes on in the view.
    if (searched)
        SafeSetFocus(searched);
}

void SearchCommands::SearchFindClick()
{
    EditView* view = host_.FocusedEditView();
    if (!view)
        return;
    const int result = FindReplaceDialog::Execute(QStringLiteral("Find Text"), *view, false, settings_);
    if (result == FindReplaceDialog::kNotFound)
        ShowSearchNotFoundIn(view);
    // Only a cancelled dialog leaves the other view's search alone. A text that was not found here
    // is still handed over, as it may occur in the other view.
    if (result != FindReplaceDialog::kCancelled)
        CopySearchArgsToOtherView(view);
}

void SearchCommands::SearchReplaceClick()
{
    EditView* view = host_.FocusedEditView();
    // The view goes in by reference, so the dialog below works on whatever view the host leaves in
    // the variable.
    if (!view || !host_.CheckWritableView(view, 0))
        return;
    const int result = FindReplaceDialog::Execute(QStringLiteral("Replace Text"), *view, true, settings_);
    // Unlike in Find, a text that was not found ends the command here, before the arguments reach
    // the other view.
    if (result == FindReplaceDialog::kNotFound) {
        ShowSearchNotFoundIn(view);
        return;
    }
    if (result == FindReplaceDialog::kCancelled) {
        host_.ShowMessageBox(u"Replace cancelled.", nullptr, nullptr, nullptr,
                             MainFormServices::kStatusEchoOnly | MainFormServices::kInformationIcon);
        return;
    }
    CopySearchArgsToOtherView(view);
    // The dialog's result tells only how it ended; the number of replacements comes back through
    // the settings passed to it.
    const int count = settings_.ReplacementCount;
    const StrStoreW text(SearchCounted(count, u" replacement") + QStringLiteral(" made."));
    const QPointer<EditView> replaced = view;
    // A count of zero adds kStatusEchoOnly, the same flag the cancelled case passes; only a count
    // above zero goes without it.
    host_.ShowMessageBox(text.getString(), u"Markvane: Replace Results", nullptr, u"Replace results.",
                         count > 0 ? MainFormServices::kInformationIcon
                                   : MainFormServices::kStatusEchoOnly | MainFormServices::kInformationIcon);
    if (replaced)
        SafeSetFocus(replaced);
}

void SearchCommands::SearchFindAgainClick()
{
    EditView* view = host_.FocusedEditView();
    if (!view)
        return;
    ViewSearch& search = ViewSearch::Of(*view);
    int result = ViewSearch::kDone;
    // The view's own state decides what F3 does: go to the next match, make the next replacement,
    // or, with no search under way, start one from the arguments the view holds.
    switch (search.state()) {
    case ViewSearch::State::Searching:
        result = search.searchNext();
        break;
    case ViewSearch::State::Replacing: {
        // A read-only text is refused with its own report, not searched in vain.
        EditView* writable = view;
        // The host is asked only when the view isn't editable. It gets a copy of the pointer,
        // because search is already bound to view and must not be parted from it.
        if (!view->isEditable() && !host_.CheckWritableView(writable, TZOVQEFormFlags::kWritableKeepFocus))
            return;
        result = search.replaceNext().result;
        break;
    }
    case ViewSearch::State::None:
        // Without a search text there is nothing to repeat, and F3 ends with no notice.
        if (search.arguments().text.isEmpty())
            return;
        result = search.searchFirst(search.arguments());
        break;
    }
    if (result == ViewSearch::kNotFound)
        ShowSearchNotFoundIn(view);
}

// Keeps the two strips' front views on the same search, so that F3 goes on with it in either. Find
// and Replace call this after a dialog that was not cancelled.
void SearchCommands::CopySearchArgsToOtherView(EditView* view)
{
    EditView* first = host_.FirstEditView();
    // The counterpart of the first view is the second; for a view other than the first it is the
    // first. If both strips give the same view, the test below ends the method, since there is no
    // other view to update.
    EditView* other = view == first ? host_.SecondEditView() : first;
    if (!view || !other || other == view)
        return;
    const ViewSearch& source = ViewSearch::Of(*view);
    ViewSearch& target = ViewSearch::Of(*other);
    const ViewSearch::Arguments& mine = source.arguments();
    // When text, replacement, options and direction all match, the target is not touched and keeps
    // the state of its own search.
    const ViewSearch::Arguments& theirs = target.arguments();
    // The start is left out of the comparison.
    if (theirs.text != mine.text || theirs.replacement != mine.replacement || theirs.options != mine.options ||
        theirs.direction != mine.direction)
        target.assign(source);
}

// Visits the tabs by index. The dialog opens for the first document only; the later ones get the
// same replacement through their view's ViewSearch. Each document's count is reported, and the
// user may stop between documents. The document that was current at the start is selected again
// however the run ends.
void SearchCommands::SearchReplaceAllOpenClick()
{
    // ShuttingDown is asked before prg is dereferenced; keep this order.
    if (ShuttingDown() || !prg->Volatile->StartupFinished || !host_.GetCurrentEditView())
        return;
    host_.ShowStatusMessage(u"NOTE: Replacing in all open documents.", MainFormServices::kStatusGreen);
    ReplaceAllTally tally;
    tally.documents = int(prg->Volatile->Documents->getCount());
    // Must be read before the loop, since each visit changes the current document.
    fileinfoclass* const current = host_.Documents().Current();
    // One object serves all the boxes of the run, so its tick box keeps its state from one to the
    // next. It starts ticked: a user who leaves it alone goes on being asked.
    OlmTDInfo info;
    info.verifyText = std::make_unique<StrStoreW>(u"Show these continue/result messages");
    info.displayFlags |= OlmTDInfo::kVerifyChecked;
    ViewSearch::Arguments arguments;
    bool cancelled = false;
    for (int index = 0; index < tally.documents; ++index) {
        host_.Documents().SelectTabWithIndex(host_.Documents().CurrentStrip(), index, nullptr, kVisitFlags);
        fileinfoclass* document = host_.Documents().Current();
        // Each document is shown in a view of its own.
        EditView* const editor = host_.GetCurrentEditView();
        // Such a tab is passed over without a report or a question and isn't counted as visited.
        if (!document || !editor)
            continue;
        // Preset before the dialog opens, so that bounds, start or direction left by an earlier
        // search don't carry over into this command.
        settings_.Start = SearchOptions::kFromTextEnd;
        settings_.Direction = SearchOptions::kForward;
        settings_.ReplaceAllBounds = SearchOptions::kAllText;
        int count = 0;
        if (index == 0) {
            cancelled = FindReplaceDialog::Execute(QStringLiteral("Replace Text"), *editor, true, settings_) ==
                        FindReplaceDialog::kCancelled;
            count = settings_.ReplacementCount;
        } else {
            // Gathered once, for the second document, and used unchanged for the rest. The texts
            // are the first entries of the two lists; value(0) gives an empty string when a list
            // has none.
            if (index == 1)
                arguments = {settings_.SearchTexts.value(0), settings_.ReplaceTexts.value(0),
                             settings_.SearchOptions, SearchOptions::kForward, SearchOptions::kFromTextEnd};
            ViewSearch& search = ViewSearch::Of(*editor);
            search.replaceAll(arguments, SearchOptions::kAllText);
            count = search.lastReplaceAllCount();
        }
        // Counts of 3, 0 and 4 in three documents give a total of 7, 2 documents with replacements
        // and 3 visited.
        tally.total += count;
        tally.withReplacements += count != 0 ? 1 : 0;
        ++tally.visited;
        StrStoreW name;
        document->GetFileName(name, kNameForResults);
        QString message = SearchCounted(count, u" replacement") + QStringLiteral(" made in \"") + name.toQString() +
                          QStringLiteral("\".");
        // A read-only text was left alone: say so rather than let the count speak for it.
        if (!editor->isEditable())
            message += QStringLiteral(" The document is read-only: nothing was replaced.");
        host_.ShowStatusMessage(StrStoreW(message).getString(), MainFormServices::kStatusGreen);
        // Only the dialog on the first document can set this. The run then ends without a question
        // and without a summary.
        if (cancelled) {
            host_.ShowStatusMessage(u"Replace in all open documents cancelled.", MainFormServices::kStatusGreen);
            break;
        }
        // The second argument tells whether a document is left: with 4 documents, index 3 gives 4
        // < 4, so the last one gets a notice instead of a question.
        if (!AskToContinueReplaceAll(message, index + 1 < tally.documents, info))
            break;
    }
    // A run stopped by answering No still gets its summary, over the documents visited so far.
    // After a cancelled dialog the results of the earlier run stay available.
    if (!cancelled) {
        ReplaceAllOpenResults = StrStoreW(tally.Summary());
        host_.ShowMessageBox(ReplaceAllOpenResults.getString(), u"Markvane: Replace Results", nullptr,
                             u"The replace results are...",
                             MainFormServices::kNoStatusEcho | MainFormServices::kInformationIcon);
    }
    if (current)
        host_.SelectTab(nullptr, current, nullptr, kReturnFlags);
}

bool SearchCommands::AskToContinueReplaceAll(const QString& message, bool more, OlmTDInfo& info)
{
    // A reference, so that clearing the bit below changes the setting itself and not a copy.
    uint32_t& flags = prg->Interface->Flags3;
    if (!(flags & interfaceclass::kFlags3AskToContinueReplaceAll))
        return true;
    bool goOn = true;
    if (more) {
        const StrStoreW text(message + QStringLiteral("\n\nContinue to next document?"));
        // Only an explicit No stops the run; any other result of the box goes on.
        goOn = MessageBoxTD(host_.Window(), text.getString(), u"Markvane: Continue to Next Document?",
                            kContinueQuestionStyle, u"Continue to next document?", &info) != platform::IDNO;
    } else {
        MessageBoxTD(host_.Window(), StrStoreW(message).getString(), u"Markvane: Last Document Replace Results",
                     kLastResultsStyle, u"Last document replace results...", &info);
    }
    // Read after either box and whatever the answer was. Clearing the tick turns the setting off
    // for later runs too, until SearchDisplayContinueMessageClick flips it back.
    if (!(info.displayFlags & OlmTDInfo::kVerifyChecked))
        flags &= ~interfaceclass::kFlags3AskToContinueReplaceAll;
    return goOn;
}

void SearchCommands::ViewLastReplaceAllOpenResultsClick()
{
    if (!ReplaceAllOpenResults.isEmpty())
        host_.ShowMessageBox(ReplaceAllOpenResults.getString(), u"Markvane: Replace Results", nullptr,
                             u"Replace results.", MainFormServices::kNoStatusEcho | MainFormServices::kInformationIcon);
    else
        host_.ShowMessageBox(u"No results available.", u"Markvane: Not Available", nullptr, u"No results available.",
                             MainFormServices::kInformationIcon);
}

void SearchCommands::SearchReplaceIInAllOptionsPopup()
{
    // The tick is taken from the setting each time the menu opens, because AskToContinueReplaceAll
    // can clear the bit during a run.
    if (displayContinueMessage_)
        displayContinueMessage_->setChecked(prg->Interface->Flags3 &
                                                 interfaceclass::kFlags3AskToContinueReplaceAll);
    // This build has no browser document to leave out.
    if (excludeBrowserSource_)
        excludeBrowserSource_->setVisible(false);
}

void SearchCommands::SearchDisplayContinueMessageClick()
{
    // The setting is flipped first and the item then follows it, so the tick can't drift from the
    // stored bit.
    prg->Interface->Flags3 ^= interfaceclass::kFlags3AskToContinueReplaceAll;
    if (displayContinueMessage_)
        displayContinueMessage_->setChecked(prg->Interface->Flags3 &
                                                 interfaceclass::kFlags3AskToContinueReplaceAll);
}

void SearchCommands::SearchExcludeWBSourceClick() {}
