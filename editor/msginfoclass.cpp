/*
 * Gives a message its cleanup, its text and its display values; the destructor works through
 * Owner, so an Owner that is set must still be alive when the message is deleted.
 */
#include "editor/msginfoclass.h"

#include "editor/fileinfoclass.h"

msginfoclass::msginfoclass() = default;

msginfoclass::~msginfoclass()
{
    if (Owner && Owner->EditDocument && BookmarkIndex >= 0)
        fileinfoclass::GetBookmarkLine(Owner->EditDocument.get(), BookmarkIndex, fileinfoclass::kRemoveBookmark);
}

void msginfoclass::GetText(StrStoreW& out, bool append) const
{
    if (append)
        out.appendString(Text);
    else
        out = Text;
}

int32_t msginfoclass::ImageIndexOfType(int32_t type)
{
    // The two numberings differ in order: type 4 gives image 2, while type 3 gives image 3.
    switch (type) {
    case kError: return kErrorImage;
    case kWarning: return kWarningImage;
    case kMessage: return kMessageImage;
    case kComment: return kCommentImage;
    default: return -1;
    }
}

QString MessageBookmarkName(int32_t n)
{
    return QStringLiteral("mark") + QString::number(n);
}

int FormatMessageLineText(fileinfoclass*, msginfoclass* message, uint32_t)
{
    if (!message)
        return -1;
    // A Line of 0 or the default -1 gives empty text.
    if (message->Line > 0)
        message->LineText = StrStoreW(int(message->Line));
    else
        message->LineText.setString(u"");
    return 0;
}

bool DeleteMessageItem(void* item)
{
    delete static_cast<msginfoclass*>(item);
    return true;
}
