#pragma once
// SpellCheckRun: the modal check of an editor view's document with a spell
// checker. One call walks the words of the chosen stretch, selects each word
// that the checker does not accept (scrolled into sight) and asks the check
// dialog what to do with it; the call returns when the check has ended.
//
// Every change of the text is an undo step of its own, so Ctrl+Z after a
// check takes back the last change first, as after typing.

#include "gui/SpellCheckDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class EditDocument;
class EditView;
class SpellChecker;

class SpellCheckRun : public QObject {
    Q_OBJECT

public:
    enum class CheckType {
        Selected,   // the selection (the whole document when nothing is selected)
        Smart,      // the selection when it spans more than one word, else from the caret round to it
    };
    enum class EndMessage { Never, Always };
    // The end message's text, asked when the check ends; empty shows none.
    using EndMessageHook = std::function<QString()>;
    // Asks the check dialog; tests and the dialog service may answer instead.
    using Asker = std::function<SpellCheckDialog::Choice(QWidget* owner, const SpellCheckDialog::Question& question)>;

    explicit SpellCheckRun(SpellChecker& checker, QObject* parent = nullptr);

    // The check runs to its end inside CheckView (the only way this build checks).
    bool DialogShowModal = true;
    EndMessage EndMessageMode = EndMessage::Always;
    // The end message tells how many words were checked.
    bool EndMessageWordCount = false;
    void SetEndMessageHook(EndMessageHook hook) { endMessageHook_ = std::move(hook); }
    // "complete" or "cancelled", as the run ended.
    QString DefaultEndMessage() const;
    void SetAsker(Asker asker) { asker_ = std::move(asker); }

    void CheckView(EditView& view, CheckType type);
    bool Checking() const { return checking_; }
    // Ends a running check after the present question; cancel marks it cancelled.
    void StopCheck(bool cancel);
    bool CheckCanceled() const { return canceled_; }
    int WordsChecked() const { return wordsChecked_; }

signals:
    // The check ended (also when it was cancelled), after its end message.
    void completeCheck();

private:
    struct Stretch {
        int32_t begin;
        int32_t end;
    };
    // Checks the words of [begin, end) of the view's document; false when the check must end.
    bool CheckStretch(Stretch stretch);
    // What to do with one word at offset; the length change of the text it made.
    bool HandleWord(std::u16string_view word, int32_t offset, bool repeated, int32_t& delta);
    bool Replace(int32_t offset, int32_t length, const QString& replacement, int32_t& delta);
    void ShowEndMessage();

    // Whether the view still shows the document the check began on: a dialog's
    // event loop may let either go, and offsets into another text would be wrong.
    bool StillChecking() const;

    SpellChecker& checker_;
    QPointer<EditView> view_;
    QPointer<EditDocument> document_;
    EndMessageHook endMessageHook_;
    Asker asker_;
    // Change All of this run: the word and what replaces it.
    std::map<std::u16string, QString> changeAll_;
    bool checking_ = false;
    bool stop_ = false;
    bool canceled_ = false;
    int wordsChecked_ = 0;
};
