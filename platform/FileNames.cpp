#include "platform/FileNames.h"

#include "platform/CodePages.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The unit that stands for byte b (0x80..0xFF) of a name that is not UTF-8.
constexpr char16_t kEscapedByteBase = 0xDC00;
constexpr char16_t kFirstEscapedByte = kEscapedByteBase + 0x80;
constexpr char16_t kLastEscapedByte = kEscapedByteBase + 0xFF;
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence that begins with the non-ASCII
// byte at p, with its code point; 0 when the bytes there are none (the table of
// well-formed sequences of Unicode: no overlongs, surrogates or values above
// U+10FFFF).
int WellFormedSequence(const uint8_t* p, const uint8_t* end, char32_t& codePoint)
{
    const uint8_t lead = p[0];
    int length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    char32_t value = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    codePoint = value;
    return length;
}

void AppendUtf8(QByteArray& bytes, char32_t codePoint)
{
    if (codePoint < 0x800) {
        bytes += char(0xC0 | (codePoint >> 6));
    } else if (codePoint < 0x10000) {
        bytes += char(0xE0 | (codePoint >> 12));
        bytes += char(0x80 | ((codePoint >> 6) & 0x3F));
    } else {
        bytes += char(0xF0 | (codePoint >> 18));
        bytes += char(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += char(0x80 | ((codePoint >> 6) & 0x3F));
    }
    bytes += char(0x80 | (codePoint & 0x3F));
}

} // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    if (CodePages::IsValidUtf8(bytes.data(), size_t(bytes.size())))
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* const end = p + bytes.size();
    while (p < end) {
        char32_t codePoint = *p;
        const int length = codePoint < 0x80 ? 1 : WellFormedSequence(p, end, codePoint);
        if (length == 0) {
            name += QChar(char16_t(kEscapedByteBase + *p++));
            continue;
        }
        name += QChar::fromUcs4(codePoint);
        p += length;
    }
    return name;
}

QByteArray EncodeFileName(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (unit < 0x80) {
            bytes += char(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name[++i].unicode()));
        } else if (unit >= kFirstEscapedByte && unit <= kLastEscapedByte) {
            // Lone here: the low half of a pair was taken with its high half above.
            bytes += char(unit - kEscapedByteBase);
        } else if (QChar::isSurrogate(unit)) {
            bytes += kReplacementUtf8;
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

QString CurrentFolder()
{
    // getcwd sizes the buffer itself when given none.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? DecodeFileName(QByteArrayView(folder.get())) : QString();
}

bool FileExists(QStringView name)
{
    struct stat status;
    return ::stat(EncodeFileName(name).constData(), &status) == 0;
}

} // namespace platform
