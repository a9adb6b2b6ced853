// The Search menu: find and replace through the find and replace dialog, F3,
// replace in all open documents with its summary, and the options of that command.

#include "mainform/TZOVQEForm.h"
#include "mainform/commands/CommandRules.h"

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
#include "gui/ViewSearch.h"
#include "mainform/ProgramState.h"

#include <QMenu>
#include <QPointer>

#include <memory>

namespace {

using Options = TLMDEditSearchDlgOptions;

constexpr uint32_t kContinueQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION | platform::MB_YESNO;
constexpr uint32_t kLastResultsStyle = platform::MB_SETFOREGROUND | platform::MB_ICONINFORMATION;
// SelectTabWithIndex for each document, SelectTab for the one that was current at the start.
constexpr int kVisitFlags = MainFormServices::kSelectOfferReloadAll | MainFormServices::kSelectReopening |
                            MainFormServices::kSelectKeepWhenCurrent;
constexpr int kReturnFlags = MainFormServices::kSelectReopening | MainFormServices::kSelectKeepWhenCurrent;
constexpr uint32_t kNameForResults = fileinfoclass::kNameTabCaption | fileinfoclass::kNameNoModifiedMark;

QString Counted(int count, const char16_t* word)
{
    return QString::number(count) + Pluralize(word, count).toQString();
}

// The counters of one run of replace in all open documents.
struct ReplaceAllTally {
    int documents = 0;
    int visited = 0;
    int withReplacements = 0;
    int total = 0;

    // A document visited but left unchanged counts as one with no replacements;
    // documents a stop left unvisited are in neither count.
    QString Summary() const
    {
        const int unchanged = visited - withReplacements;
        return Counted(documents, u" open document") + u'\n' + Counted(visited, u" visited document") + u'\n' +
               Counted(withReplacements, u" document") + QStringLiteral(" with replacements\n") +
               Counted(unchanged, u" document") + QStringLiteral(" with no replacements\n") +
               Counted(total, u" total replacement");
    }
};

} // namespace

QString TZOVQEForm::CurrentSearchText(EditView* view)
{
    return view ? ViewSearch::Of(*view).arguments().text : QString();
}

void TZOVQEForm::WireSearchCommands()
{
    commands_.Add({SearchFind, SearchFindBtn}, [this] { SearchFindClick(); }, commandrules::Filled);
    commands_.Add({SearchFindAgain}, [this] { SearchFindAgainClick(); }, commandrules::Filled);
    commands_.Add({SearchReplace, SearchReplaceBtn}, [this] { SearchReplaceClick(); }, commandrules::FilledAndWritable);
    commands_.Add({SearchReplaceAllOpen}, [this] { SearchReplaceAllOpenClick(); });
    commands_.Add({SearchDisplayContinueMessage}, [this] { SearchDisplayContinueMessageClick(); });
    commands_.Add({SearchExcludeWBSource}, [this] { SearchExcludeWBSourceClick(); });
    commands_.Add({ViewLastReplaceAllOpenResults}, [this] { ViewLastReplaceAllOpenResultsClick(); });
    if (SearchReplaceIInAllOptions)
        connect(SearchReplaceIInAllOptions, &QMenu::aboutToShow, this, [this] { SearchReplaceIInAllOptionsPopup(); });
    if (SearchExcludeWBSource)
        SearchExcludeWBSource->setVisible(false);
}

EditView* TZOVQEForm::FocusedEditView()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return nullptr;
    return GetActiveEditView();
}

void TZOVQEForm::ShowSearchNotFoundIn(EditView* view)
{
    const QPointer<EditView> searched = view;
    ShowSearchNotFound(view, 1);
    // The box gives the focus back to the window; F3 goes on in the view.
    if (searched)
        SafeSetFocus(searched);
}

void TZOVQEForm::SearchFindClick()
{
    EditView* view = FocusedEditView();
    if (!view)
        return;
    const int result = FindReplaceDialog::Execute(QStringLiteral("Find Text"), *view, false, SearchSettings);
    if (result == FindReplaceDialog::kNotFound)
        ShowSearchNotFoundIn(view);
    if (result != FindReplaceDialog::kCancelled)
        CopySearchArgsToOtherView(view);
}

void TZOVQEForm::SearchReplaceClick()
{
    EditView* view = FocusedEditView();
    if (!view || !CheckWritableView(view, 0))
        return;
    const int result = FindReplaceDialog::Execute(QStringLiteral("Replace Text"), *view, true, SearchSettings);
    if (result == FindReplaceDialog::kNotFound) {
        ShowSearchNotFoundIn(view);
        return;
    }
    if (result == FindReplaceDialog::kCancelled) {
        ShowMessageBox(u"Replace cancelled.", nullptr, nullptr, nullptr, kStatusEchoOnly | kInformationIcon);
        return;
    }
    CopySearchArgsToOtherView(view);
    const int count = SearchSettings.ReplacementCount;
    const StrStoreW text(Counted(count, u" replacement") + QStringLiteral(" made."));
    const QPointer<EditView> replaced = view;
    ShowMessageBox(text.getString(), u"Markvane: Replace Results", nullptr, u"Replace results.",
                   count > 0 ? kInformationIcon : kStatusEchoOnly | kInformationIcon);
    if (replaced)
        SafeSetFocus(replaced);
}

void TZOVQEForm::SearchFindAgainClick()
{
    EditView* view = FocusedEditView();
    if (!view)
        return;
    ViewSearch& search = ViewSearch::Of(*view);
    int result = ViewSearch::kDone;
    switch (search.state()) {
    case ViewSearch::State::Searching:
        result = search.searchNext();
        break;
    case ViewSearch::State::Replacing: {
        // A read-only text is refused with its own report, not searched in vain.
        EditView* writable = view;
        if (!view->isEditable() && !CheckWritableView(writable, kWritableKeepFocus))
            return;
        result = search.replaceNext().result;
        break;
    }
    case ViewSearch::State::None:
        if (search.arguments().text.isEmpty())
            return;
        result = search.searchFirst(search.arguments());
        break;
    }
    if (result == ViewSearch::kNotFound)
        ShowSearchNotFoundIn(view);
}

void TZOVQEForm::CopySearchArgsToOtherView(EditView* view)
{
    EditView* other = view == LMDEdit1 ? LMDEdit2 : LMDEdit1;
    if (!view || !other || other == view)
        return;
    const ViewSearch& source = ViewSearch::Of(*view);
    ViewSearch& target = ViewSearch::Of(*other);
    const ViewSearch::Arguments& mine = source.arguments();
    const ViewSearch::Arguments& theirs = target.arguments();
    // The start is left out of the comparison.
    if (theirs.text != mine.text || theirs.replacement != mine.replacement || theirs.options != mine.options ||
        theirs.direction != mine.direction)
        target.assign(source);
}

void TZOVQEForm::SearchReplaceAllOpenClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished || !CurrentEditView)
        return;
    ShowStatusMessage(u"NOTE: Replacing in all open documents.", kStatusGreen);
    ReplaceAllTally tally;
    tally.documents = int(prg->Volatile->Documents->getCount());
    fileinfoclass* const current = Documents().Current();
    OlmTDInfo info;
    info.verifyText = std::make_unique<StrStoreW>(u"Show these continue/result messages");
    info.displayFlags |= OlmTDInfo::kVerifyChecked;
    ViewSearch::Arguments arguments;
    bool cancelled = false;
    for (int index = 0; index < tally.documents; ++index) {
        Documents().SelectTabWithIndex(Documents().CurrentStrip(), index, nullptr, kVisitFlags);
        fileinfoclass* document = Documents().Current();
        // Each document is shown in a view of its own.
        EditView* const editor = CurrentEditView;
        if (!document || !editor)
            continue;
        SearchSettings.Start = Options::kFromTextEnd;
        SearchSettings.Direction = Options::kForward;
        SearchSettings.ReplaceAllBounds = Options::kAllText;
        int count = 0;
        if (index == 0) {
            cancelled = FindReplaceDialog::Execute(QStringLiteral("Replace Text"), *editor, true, SearchSettings) ==
                        FindReplaceDialog::kCancelled;
            count = SearchSettings.ReplacementCount;
        } else {
            if (index == 1)
                arguments = {SearchSettings.SearchTexts.value(0), SearchSettings.ReplaceTexts.value(0),
                             SearchSettings.SearchOptions, Options::kForward, Options::kFromTextEnd};
            ViewSearch& search = ViewSearch::Of(*editor);
            search.replaceAll(arguments, Options::kAllText);
            count = search.lastReplaceAllCount();
        }
        tally.total += count;
        tally.withReplacements += count != 0 ? 1 : 0;
        ++tally.visited;
        StrStoreW name;
        document->GetFileName(name, kNameForResults);
        QString message = Counted(count, u" replacement") + QStringLiteral(" made in \"") + name.toQString() +
                          QStringLiteral("\".");
        // A read-only text was left alone: say so rather than let the count speak for it.
        if (!editor->isEditable())
            message += QStringLiteral(" The document is read-only: nothing was replaced.");
        ShowStatusMessage(StrStoreW(message).getString(), kStatusGreen);
        if (cancelled) {
            ShowStatusMessage(u"Replace in all open documents cancelled.", kStatusGreen);
            break;
        }
        if (!AskToContinueReplaceAll(message, index + 1 < tally.documents, info))
            break;
    }
    if (!cancelled) {
        ReplaceAllOpenResults = StrStoreW(tally.Summary());
        ShowMessageBox(ReplaceAllOpenResults.getString(), u"Markvane: Replace Results", nullptr,
                       u"The replace results are...", kNoStatusEcho | kInformationIcon);
    }
    if (current)
        SelectTab(nullptr, current, nullptr, kReturnFlags);
}

bool TZOVQEForm::AskToContinueReplaceAll(const QString& message, bool more, OlmTDInfo& info)
{
    uint32_t& flags = prg->Interface->Flags3;
    if (!(flags & interfaceclass::kFlags3AskToContinueReplaceAll))
        return true;
    bool goOn = true;
    if (more) {
        const StrStoreW text(message + QStringLiteral("\n\nContinue to next document?"));
        goOn = MessageBoxTD(this, text.getString(), u"Markvane: Continue to Next Document?", kContinueQuestionStyle,
                            u"Continue to next document?", &info) != platform::IDNO;
    } else {
        MessageBoxTD(this, StrStoreW(message).getString(), u"Markvane: Last Document Replace Results",
                     kLastResultsStyle, u"Last document replace results...", &info);
    }
    if (!(info.displayFlags & OlmTDInfo::kVerifyChecked))
        flags &= ~interfaceclass::kFlags3AskToContinueReplaceAll;
    return goOn;
}

void TZOVQEForm::ViewLastReplaceAllOpenResultsClick()
{
    if (!ReplaceAllOpenResults.isEmpty())
        ShowMessageBox(ReplaceAllOpenResults.getString(), u"Markvane: Replace Results", nullptr, u"Replace results.",
                       kNoStatusEcho | kInformationIcon);
    else
        ShowMessageBox(u"No results available.", u"Markvane: Not Available", nullptr, u"No results available.",
                       kInformationIcon);
}

void TZOVQEForm::SearchReplaceIInAllOptionsPopup()
{
    if (SearchDisplayContinueMessage)
        SearchDisplayContinueMessage->setChecked(prg->Interface->Flags3 &
                                                 interfaceclass::kFlags3AskToContinueReplaceAll);
    // This build has no browser document to leave out.
    if (SearchExcludeWBSource)
        SearchExcludeWBSource->setVisible(false);
}

void TZOVQEForm::SearchDisplayContinueMessageClick()
{
    prg->Interface->Flags3 ^= interfaceclass::kFlags3AskToContinueReplaceAll;
    if (SearchDisplayContinueMessage)
        SearchDisplayContinueMessage->setChecked(prg->Interface->Flags3 &
                                                 interfaceclass::kFlags3AskToContinueReplaceAll);
}

void TZOVQEForm::SearchExcludeWBSourceClick() {}
