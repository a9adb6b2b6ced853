#pragma once
// Text the program has just completed before the caret, and the keys the user
// types next. Keys that repeat the text are taken as typed, the text staying as
// it is; the first key that differs ends the run: when the user had begun to
// repeat the text, or the key writes text of the user's own, the completed rest
// gives way to the key; otherwise the completion stands and the key follows it.
// A caret that moved or a document that changed meanwhile ends the run too.
// Positions are the editor's (Scintilla bytes).

#include <QString>
#include <QStringView>

#include <functional>

class CompletionOvertype {
public:
    using OwnTextKey = std::function<bool(char16_t key)>;
    enum class Answer {
        Taken,         // the key repeated the completion: nothing is typed
        ReplaceRest,   // the key replaces the completed rest, from restStart() to end()
        Type,          // the key is typed as it is
    };

    // The text from start to end was completed in a document of that length.
    CompletionOvertype(long start, long end, QString text, long documentLength, OwnTextKey writesOwnText);

    // A printable key typed with the caret at caret, nothing selected.
    Answer key(QStringView typed, long caret, long documentLength);
    // The whole completion has been typed over: the run is over.
    bool finished() const { return typed_ >= text_.size(); }
    long restStart() const;
    long start() const { return start_; }
    // What the user has typed of the completion so far.
    QStringView typedPart() const { return QStringView(text_).left(typed_); }
    long end() const { return end_; }

private:
    long start_ = 0;
    long end_ = 0;
    QString text_;
    long length_ = 0;
    qsizetype typed_ = 0;   // how much of the text the user has typed
    OwnTextKey writesOwnText_;
};
