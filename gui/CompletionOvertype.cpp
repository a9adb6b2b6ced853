/*
 * Compares each key with the untyped part of the completion, while the caret stays at the
 * completion's end and only the typed count moves on.
 */
#include "gui/CompletionOvertype.h"

#include <utility>

CompletionOvertype::CompletionOvertype(long start, long end, QString text, long documentLength,
                                       OwnTextKey writesOwnText)
    : start_(start), end_(end), text_(std::move(text)), length_(documentLength),
      writesOwnText_(std::move(writesOwnText))
{
}

CompletionOvertype::Answer CompletionOvertype::key(QStringView typed, long caret, long documentLength)
{
    if (typed.isEmpty() || caret != end_ || documentLength != length_ || finished())
        return Answer::Type;
    if (QStringView(text_).mid(typed_).startsWith(typed)) {
        typed_ += typed.size();
        return Answer::Taken;
    }
    // The callback is asked only about a first key that differs; after one repeated key the rest
    // is replaced anyway.
    const bool ownText = typed_ > 0 || (writesOwnText_ && writesOwnText_(typed.front().unicode()));
    return ownText ? Answer::ReplaceRest : Answer::Type;
}

long CompletionOvertype::restStart() const
{
    // The count is in UTF-16 units but positions are bytes: start 10 with "é" typed gives 12.
    return start_ + QStringView(text_).left(typed_).toUtf8().size();
}
