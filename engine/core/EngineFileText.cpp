/*
 * Loads a text file as UTF-16 with line feeds and saves new text in the form the loaded file had.
 * Read strips a byte order mark, settles the code page, decodes and then unifies the breaks,
 * keeping code page, mark and first break style in the returned object. Write uses those three
 * fields to go the other way: breaks, encoding, mark, then the file. A file with mixed breaks
 * therefore comes back with its first style throughout.
 */
#include "engine/core/EngineFileText.h"

#include "platform/CodePages.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace CodePages = platform::CodePages;

std::u16string EngineFileText::UnifyLineBreaks(std::u16string_view text, std::u16string* style)
{
    std::u16string unified;
    unified.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            unified += c;
            continue;
        }
        // In "a\r\nb" the pair at index 1 gives one line feed and the index skips the second half.
        // The bounds test makes a CR at the very end count as a lone CR.
        const bool crlf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        // Only an empty `style` is filled, so the caller passes in an empty string; null means the
        // style is not wanted.
        if (style && style->empty())
            *style = crlf ? u"\r\n" : c == u'\r' ? u"\r" : u"\n";
        unified += u'\n';
        if (crlf)
            ++i;
    }
    return unified;
}

std::optional<EngineFileText> EngineFileText::Read(const QString& path, int32_t codePage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    EngineFileText result;
    const char* data = bytes.constData();
    size_t size = size_t(bytes.size());
    // A match moves `data` and `size` past the mark, so that it is not decoded as text.
    const auto marked = [&](const char* mark, size_t length, int32_t page) {
        if (size < length || std::memcmp(data, mark, length) != 0)
            return false;
        result.codePage = page;
        result.byteOrderMark = true;
        data += length;
        size -= length;
        return true;
    };
    if (!marked("\xEF\xBB\xBF", 3, CodePages::kUtf8) && !marked("\xFF\xFE", 2, CodePages::kUtf16LE) &&
        !marked("\xFE\xFF", 2, CodePages::kUtf16BE)) {
        if (codePage >= 0 && CodePages::IsSupported(codePage))
            result.codePage = CodePages::Resolve(codePage);
        else
            result.codePage = CodePages::IsValidUtf8(data, size) ? CodePages::kUtf8 : CodePages::AnsiCodePage();
    }
    std::u16string decoded;
    if (!CodePages::Decode(data, size, result.codePage, decoded))
        return std::nullopt;
    std::u16string style;
    result.text = UnifyLineBreaks(decoded, &style);
    if (!style.empty())
        result.lineBreak = style;
    return result;
}

bool EngineFileText::Write(const QString& path, std::u16string_view newText) const
{
    std::u16string withBreaks;
    withBreaks.reserve(newText.size());
    for (char16_t c : newText) {
        if (c == u'\n')
            withBreaks += lineBreak;
        else
            withBreaks += c;
    }
    std::string bytes;
    if (!CodePages::Encode(withBreaks.data(), withBreaks.size(), codePage, bytes))
        return false;
    if (byteOrderMark) {
        const char* mark = codePage == CodePages::kUtf16LE ? "\xFF\xFE"
                           : codePage == CodePages::kUtf16BE ? "\xFE\xFF"
                                                             : "\xEF\xBB\xBF";
        bytes.insert(0, mark);
    }
    QSaveFile file(path);
    // Without the fallback, open fails where no temporary file can be made, rather than
    // overwriting the target in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
