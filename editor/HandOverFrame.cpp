#include "editor/HandOverFrame.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr char kMagic[4] = {'Z', 'O', 'V', '1'};
constexpr qsizetype kWordBytes = 4;
// Magic, message, param and the text's length.
constexpr qsizetype kHeaderBytes = 4 * kWordBytes;

void AppendWord(QByteArray& bytes, uint32_t value)
{
    char word[kWordBytes];
    qToLittleEndian(value, word);
    bytes.append(word, kWordBytes);
}

uint32_t WordAt(QByteArrayView bytes, qsizetype offset) { return qFromLittleEndian<uint32_t>(bytes.data() + offset); }

void AppendField(QByteArray& bytes, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    AppendWord(bytes, uint32_t(utf8.size()));
    bytes.append(utf8);
}

} // namespace

QByteArray HandOverFrame::Encode() const
{
    QByteArray bytes(kMagic, sizeof kMagic);
    AppendWord(bytes, message);
    AppendWord(bytes, param);
    AppendField(bytes, text);
    AppendField(bytes, folder);
    return bytes;
}

HandOverFrame::Status HandOverFrame::Decode(QByteArrayView bytes, qsizetype& used)
{
    // A wrong start is refused as soon as it arrives, not after a length that never ends.
    const qsizetype magicSeen = std::min<qsizetype>(bytes.size(), sizeof kMagic);
    if (!std::equal(bytes.data(), bytes.data() + magicSeen, kMagic))
        return Status::Bad;
    if (bytes.size() < kHeaderBytes)
        return Status::Incomplete;
    const uint32_t textBytes = WordAt(bytes, 3 * kWordBytes);
    if (textBytes > kMaxFieldBytes)
        return Status::Bad;
    const qsizetype folderAt = kHeaderBytes + qsizetype(textBytes);
    if (bytes.size() < folderAt + kWordBytes)
        return Status::Incomplete;
    const uint32_t folderBytes = WordAt(bytes, folderAt);
    if (folderBytes > kMaxFieldBytes)
        return Status::Bad;
    const qsizetype end = folderAt + kWordBytes + qsizetype(folderBytes);
    if (bytes.size() < end)
        return Status::Incomplete;
    message = WordAt(bytes, kWordBytes);
    param = WordAt(bytes, 2 * kWordBytes);
    text = QString::fromUtf8(bytes.sliced(kHeaderBytes, textBytes));
    folder = QString::fromUtf8(bytes.sliced(folderAt + kWordBytes, folderBytes));
    used = end;
    return Status::Complete;
}
