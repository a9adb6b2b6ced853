/*
 * Turns a hand-over message into bytes and back. Encode writes the magic, message and param, then
 * the text and the folder, each after its length. Decode can be called again with a longer buffer
 * as bytes arrive: it checks each length before waiting for the bytes it announces, and sets used
 * only when a frame is complete. The caller can then drop that many bytes.
 */
#include "editor/HandOverFrame.h"

#include "platform/FileNames.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr char kMagic[4] = {'Z', 'O', 'V', '1'};
constexpr qsizetype kWordBytes = 4;
// Magic, message, param and the text's length.
constexpr qsizetype kHeaderBytes = 4 * kWordBytes;
constexpr char kArgumentEnd = '\0';

void AppendWord(QByteArray& bytes, uint32_t value)
{
    char word[kWordBytes];
    qToLittleEndian(value, word);
    bytes.append(word, kWordBytes);
}

uint32_t WordAt(QByteArrayView bytes, qsizetype offset) { return qFromLittleEndian<uint32_t>(bytes.data() + offset); }

void AppendField(QByteArray& bytes, const QByteArray& field)
{
    AppendWord(bytes, uint32_t(field.size()));
    bytes.append(field);
}

QByteArray ArgumentBytes(const QStringList& arguments)
{
    QByteArray bytes;
    for (const QString& argument : arguments) {
        bytes += platform::EncodeFileName(argument);
        bytes += kArgumentEnd;
    }
    return bytes;
}

// False when the last argument lacks its end or there are too many.
bool SplitArguments(QByteArrayView bytes, QStringList& arguments)
{
    if (!bytes.isEmpty() && bytes.back() != kArgumentEnd)
        return false;
    // Counted before any string is made, so an oversized list costs no more than one scan.
    if (std::count(bytes.begin(), bytes.end(), kArgumentEnd) > HandOverFrame::kMaxArguments)
        return false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // An end is always found, since the last byte was checked above. "a", NUL, NUL gives "a"
        // and an empty argument; no bytes give none.
        const qsizetype end = bytes.indexOf(kArgumentEnd, start);
        arguments << platform::DecodeFileName(bytes.sliced(start, end - start));
        start = end + 1;
    }
    return true;
}

} // namespace

QByteArray HandOverFrame::Encode() const
{
    QByteArray bytes(kMagic, sizeof kMagic);
    AppendWord(bytes, message);
    AppendWord(bytes, param);
    AppendField(bytes, message == kArgumentsMessage ? ArgumentBytes(arguments) : platform::EncodeFileName(commandLine));
    AppendField(bytes, platform::EncodeFileName(folder));
    return bytes;
}

HandOverFrame::Status HandOverFrame::Decode(QByteArrayView bytes, qsizetype& used)
{
    // A wrong start is refused as soon as it arrives, not after a length that never ends.
    const qsizetype magicSeen = std::min<qsizetype>(bytes.size(), sizeof kMagic);
    // Only the bytes present are compared: "ZO" passes and waits for more, "ZX" is bad at once.
    if (!std::equal(bytes.data(), bytes.data() + magicSeen, kMagic))
        return Status::Bad;
    if (bytes.size() < kHeaderBytes)
        return Status::Incomplete;
    const uint32_t textBytes = WordAt(bytes, 3 * kWordBytes);
    if (textBytes > kMaxFieldBytes)
        return Status::Bad;
    // With a text of 5 bytes the folder's length stands at 16 + 5 = 21, its bytes start at 25, and
    // a folder of 3 ends the frame at 28.
    const qsizetype folderAt = kHeaderBytes + qsizetype(textBytes);
    if (bytes.size() < folderAt + kWordBytes)
        return Status::Incomplete;
    const uint32_t folderBytes = WordAt(bytes, folderAt);
    if (folderBytes > kMaxFieldBytes)
        return Status::Bad;
    const qsizetype end = folderAt + kWordBytes + qsizetype(folderBytes);
    if (bytes.size() < end)
        return Status::Incomplete;
    // Members change only from here on, so an Incomplete result leaves them as they were; a Bad
    // from SplitArguments does not.
    message = WordAt(bytes, kWordBytes);
    param = WordAt(bytes, 2 * kWordBytes);
    const QByteArrayView text = bytes.sliced(kHeaderBytes, textBytes);
    arguments.clear();
    commandLine.clear();
    if (message == kArgumentsMessage) {
        if (!SplitArguments(text, arguments))
            return Status::Bad;
    } else {
        commandLine = platform::DecodeFileName(text);
    }
    folder = platform::DecodeFileName(bytes.sliced(folderAt + kWordBytes, folderBytes));
    used = end;
    return Status::Complete;
}
