/*
 * Walks the words of a document, lets the checker accept or auto-correct each one, and puts the
 * remaining ones to asker_. CheckView turns the selection or caret into one or two stretches;
 * CheckStretch parses a snapshot of each and passes word by word to HandleWord, whose changes go
 * through Replace. Parser offsets belong to the snapshot, so a running delta carries them over to
 * the edited document. A false return unwinds the whole chain, while stop_ and canceled_ keep the
 * reason; the end message and completeCheck follow either way.
 */
#include "gui/SpellCheckRun.h"

#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/SpellChecker.h"
#include "gui/SpellWordParser.h"
#include "platform/Utf16View.h"

#include <QScopedValueRollback>

#include <vector>

namespace {

QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

bool SameWord(std::u16string_view a, std::u16string_view b)
{
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

bool AllBlank(std::u16string_view text)
{
    for (const char16_t character : text)
        if (!QChar(character).isSpace())
            return false;
    return true;
}

// The words of a text as the checker cuts it.
std::vector<SpellWordParser::Word> Words(const SpellChecker& checker, std::u16string_view text, size_t most)
{
    SpellWordParser parser;
    checker.PrepareParser(parser);
    parser.Initialize(text);
    std::vector<SpellWordParser::Word> words;
    for (SpellWordParser::Word word = parser.NextWord(); !word.text.empty() && words.size() < most;
         word = parser.NextWord())
        words.push_back(word);
    return words;
}

// Where the word that holds offset begins (offset itself between words), so
// that a check from the caret round to it sees that word whole.
int32_t WordStartBefore(const EditDocument& document, int32_t offset)
{
    // At most 128 units are read back from the caret. In "see don't" with the caret at 7, before
    // the apostrophe, the walk passes n, o and d and stops at the space, giving 4.
    constexpr int32_t kLongestWord = 128;
    const int32_t from = std::max(0, offset - kLongestWord);
    const QString before = document.textRange(from, offset - from);
    int32_t start = offset;
    while (start > from && (before.at(start - from - 1).isLetterOrNumber() || before.at(start - from - 1) == u'\''))
        --start;
    return start;
}

} // namespace

SpellCheckRun::SpellCheckRun(SpellChecker& checker, QObject* parent) : QObject(parent), checker_(checker)
{
    asker_ = &SpellCheckDialog::Ask;
}

void SpellCheckRun::StopCheck(bool cancel)
{
    if (!checking_)
        return;
    // Only flags are set; the loop notices them at its next StillChecking. A cancel once noted
    // survives a later StopCheck(false).
    stop_ = true;
    canceled_ = canceled_ || cancel;
}

void SpellCheckRun::CheckView(EditView& view, CheckType type)
{
    EditDocument* document = view.editDocument();
    // A call made from the event loop of a running check's dialog ends here, without a message or
    // signal.
    if (checking_ || !document)
        return;
    // Reset on leaving the function, thus after completeCheck: a slot that calls CheckView
    // directly from that signal still finds a check running.
    QScopedValueRollback<bool> checking(checking_, true);
    view_ = &view;
    document_ = document;
    stop_ = canceled_ = false;
    wordsChecked_ = 0;
    changeAll_.clear();

    const int32_t length = document->length();
    const int32_t caret = std::min(view.caretOffset(), length);
    const Stretch selection{view.selectionStart(), view.selectionEnd()};
    std::vector<Stretch> stretches;
    const bool selected = selection.end > selection.begin;
    const auto selectedWords = [&] {
        const QString text = document->textRange(selection.begin, selection.end - selection.begin);
        return Words(checker_, Utf16View(text), 2).size();
    };
    // Smart counts the words only when needed. With length 100 and the caret in a word starting at
    // 40, the stretches are [40, 100) and [0, 40); changes in the first lie at 40 or after, so the
    // second needs no shift. A split at 0 or at the end would leave one of them empty.
    if (selected && (type == CheckType::Selected || selectedWords() > 1))
        stretches.push_back(selection);
    else if (const int32_t split = WordStartBefore(*document, caret); split > 0 && split < length)
        stretches = {{split, length}, {0, split}};
    else
        stretches.push_back({0, length});
    for (const Stretch& stretch : stretches)
        if (!CheckStretch(stretch))
            break;
    ShowEndMessage();
    emit completeCheck();
}

bool SpellCheckRun::StillChecking() const
{
    // QPointer turns null when its object is destroyed; the comparison catches a view that was
    // given another document.
    return !stop_ && view_ && document_ && view_->editDocument() == document_;
}

bool SpellCheckRun::CheckStretch(Stretch stretch)
{
    if (!StillChecking())
        return false;
    EditDocument* document = document_;
    const QString text = document->textRange(stretch.begin, stretch.end - stretch.begin);
    // The parser works on this copy, so replaced text is not checked again and the parser's
    // offsets stay valid.
    const std::u16string copy(Utf16View(text));
    SpellWordParser parser;
    checker_.PrepareParser(parser);
    parser.Initialize(copy);
    const bool reportRepeated = checker_.Options() & SpellChecker::kReportRepeated;
    // Sum of the length changes in this stretch: after "alot" becomes "a lot" delta is 1, and a
    // word parsed at 10 stands at 11.
    int32_t delta = 0;
    std::u16string_view previous;
    size_t previousEnd = 0;
    for (SpellWordParser::Word word = parser.NextWord(); !word.text.empty(); word = parser.NextWord()) {
        ++wordsChecked_;
        const bool repeated = reportRepeated && !previous.empty() && SameWord(previous, word.text) &&
                              AllBlank(std::u16string_view(copy).substr(previousEnd, word.offset - previousEnd));
        const int32_t offset = stretch.begin + int32_t(word.offset) + delta;
        if (!HandleWord(word.text, offset, repeated, delta))
            return false;
        if (repeated && document_->textRange(offset, int32_t(word.text.size())) != ToQString(word.text)) {
            // A deleted repeat leaves the word before it to be compared with the next.
            continue;
        }
        previous = word.text;
        previousEnd = word.offset + word.text.size();
    }
    return !stop_;
}

bool SpellCheckRun::HandleWord(std::u16string_view word, int32_t offset, bool repeated, int32_t& delta)
{
    if (!StillChecking())
        return false;
    const int32_t length = int32_t(word.size());
    // Repeats skip these tests, since a repeated word is often a known one and would be accepted
    // unreported. changeAll_ matches exact case, so an entry for "teh" leaves "Teh" to be asked
    // about.
    if (!repeated) {
        if (checker_.WordAcceptable(word) || checker_.RunPostCheckIgnore(word))
            return true;
        const auto changed = changeAll_.find(std::u16string(word));
        if (changed != changeAll_.end())
            return Replace(offset, length, changed->second, delta);
        std::u16string corrected;
        if (checker_.AutoCorrection(word, corrected))
            return Replace(offset, length, ToQString(corrected), delta);
    }
    view_->setSelection(offset, offset + length);
    view_->ensureCaretVisible();
    SpellCheckDialog::Question question{ToQString(word), {}, repeated};
    if (!repeated)
        for (const std::u16string& suggestion : checker_.Suggest(word))
            question.suggestions.append(ToQString(suggestion));
    const SpellCheckDialog::Choice choice = asker_(view_->window(), question);
    // The asker may run an event loop, so the view or document can be gone. In that case stop_ is
    // still false and the run counts as cancelled; after StopCheck its own argument has decided.
    // The answer is dropped.
    if (!StillChecking()) {
        canceled_ = canceled_ || !stop_;
        return false;
    }
    switch (choice.button) {
    case SpellCheckDialog::kIgnoreButton:
        return true;
    case SpellCheckDialog::kIgnoreAllButton:
        checker_.IgnoreAll(word);
        return true;
    case SpellCheckDialog::kAddButton:
        checker_.AddWord(word);
        return true;
    case SpellCheckDialog::kChangeAllButton:
        // Repeats are kept out: an empty replacement stored here would delete later unaccepted
        // occurrences of the word.
        if (!repeated)
            changeAll_[std::u16string(word)] = choice.replacement;
        [[fallthrough]];
    case SpellCheckDialog::kChangeButton:
        if (repeated && choice.replacement.isEmpty()) {
            // Deleting a repeat takes the blanks before it too.
            constexpr int32_t kLongestBlanks = 256;
            const int32_t from = std::max(0, offset - kLongestBlanks);
            const QString before = document_->textRange(from, offset - from);
            // With "the", two blanks and "the" again, the repeat starts at 5; start moves back to
            // 3, so five units go and delta falls by 5.
            int32_t start = offset;
            while (start > from && before.at(start - from - 1).isSpace())
                --start;
            return Replace(start, offset + length - start, QString(), delta);
        }
        return Replace(offset, length, choice.replacement, delta);
    default:
        canceled_ = stop_ = true;
        return false;
    }
}

bool SpellCheckRun::Replace(int32_t offset, int32_t length, const QString& replacement, int32_t& delta)
{
    EditDocument* document = document_;
    // An equal replacement makes no undo step, leaves delta alone and lets the check go on.
    if (replacement == document->textRange(offset, length))
        return true;
    // A document that refuses the change (read-only) ends the check rather than asking on about a text it keeps.
    if (!document->replaceText(offset, length, replacement)) {
        canceled_ = stop_ = true;
        return false;
    }
    delta += int32_t(replacement.size()) - length;
    view_->setSelection(offset, offset + int32_t(replacement.size()));
    return true;
}

QString SpellCheckRun::DefaultEndMessage() const
{
    return canceled_ ? QStringLiteral("The spell check was cancelled.") : QStringLiteral("The spell check is complete.");
}

void SpellCheckRun::ShowEndMessage()
{
    if (EndMessageMode == EndMessage::Never)
        return;
    QString text = endMessageHook_ ? endMessageHook_() : DefaultEndMessage();
    // An empty text from the hook suppresses the dialog even when the word count is wanted.
    if (text.isEmpty())
        return;
    if (EndMessageWordCount)
        text += QStringLiteral("\n\nWords checked: %1").arg(wordsChecked_);
    // The view may have been destroyed during the check; the dialog then has no owner.
    platform::RunDialog(platform::NoticeDescription(view_ ? view_->window() : nullptr, QStringLiteral("Spell Check"),
                                                    QString(), text, platform::MB_ICONINFORMATION));
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_SpellCheckRun.cpp"
