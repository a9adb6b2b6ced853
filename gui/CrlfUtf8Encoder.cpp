#include "gui/CrlfUtf8Encoder.h"

#include <QChar>

#include <cstring>

#include <utility>

namespace {

char* PutCodePoint(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

} // namespace

void CrlfUtf8Encoder::encode(QStringView text, QByteArray& out)
{
    const qsizetype start = out.size();
    // Three bytes per unit at most: a pair takes four bytes for two units, a
    // line break two bytes for one; a pending surrogate adds three more.
    out.resize(start + text.size() * 3 + 4);
    char* p = out.data() + start;
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (pendingHigh_) {
            const char16_t high = std::exchange(pendingHigh_, 0);
            if (QChar::isLowSurrogate(u)) {
                p = PutCodePoint(p, QChar::surrogateToUcs4(high, u));
                continue;
            }
            p = PutCodePoint(p, 0xFFFD);
        }
        if (u < 0x80) {
            if (u == u'\n' && std::exchange(pendingCr_, false))
                continue;
            pendingCr_ = u == u'\r';
            if (u == u'\r' || u == u'\n') {
                *p++ = '\r';
                *p++ = '\n';
            } else {
                *p++ = char(u);
            }
            continue;
        }
        pendingCr_ = false;
        if (QChar::isHighSurrogate(u))
            pendingHigh_ = u;
        else
            p = PutCodePoint(p, QChar::isLowSurrogate(u) ? 0xFFFD : u);
    }
    out.resize(p - out.data());
}

void CrlfUtf8Encoder::encodeUtf8(QByteArrayView utf8, QByteArray& out)
{
    if (utf8.isEmpty())
        return;
    if (pendingHigh_) {
        pendingHigh_ = 0;
        char bytes[4];
        out.append(bytes, PutCodePoint(bytes, 0xFFFD) - bytes);
    }
    const qsizetype start = out.size();
    // Two bytes per byte at most: a lone CR or LF becomes CR LF.
    out.resize(start + utf8.size() * 2);
    char* p = out.data() + start;
    const char* at = utf8.data();
    const char* const end = at + utf8.size();
    if (pendingCr_ && *at == '\n')
        ++at;
    pendingCr_ = false;
    // Lines are copied whole; memchr finds their ends far faster than a loop
    // over the bytes. The next LF is kept until passed, so that a text broken
    // by CRs alone is not searched to its end once per line.
    const char* lineEnd = nullptr;
    while (at < end) {
        if (!lineEnd || lineEnd < at) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            lineEnd = lineFeed ? lineFeed : end;
        }
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(lineEnd - at)));
        const char* breakAt = cr ? cr : lineEnd;
        std::memcpy(p, at, size_t(breakAt - at));
        p += breakAt - at;
        if (breakAt == end)
            break;
        *p++ = '\r';
        *p++ = '\n';
        at = breakAt + 1;
        if (*breakAt == '\r') {
            if (at == end)
                pendingCr_ = true;
            else if (*at == '\n')
                ++at;
        }
    }
    out.resize(p - out.data());
}

void CrlfUtf8Encoder::finish(QByteArray& out)
{
    if (!pendingHigh_)
        return;
    pendingHigh_ = 0;
    char bytes[4];
    out.append(bytes, PutCodePoint(bytes, 0xFFFD) - bytes);
}

QByteArray CrlfUtf8Encoder::encodeText(QStringView text)
{
    bool pendingCr = false;
    char16_t pendingHigh = 0;
    CrlfUtf8Encoder encoder(pendingCr, pendingHigh);
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size(); at += kChunkUnits)
        encoder.encode(text.mid(at, kChunkUnits), bytes);
    encoder.finish(bytes);
    return bytes;
}
