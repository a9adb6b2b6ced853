#include "gui/HugeLineStyler.h"

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// What a twin copies of its style: every attribute of a look but the font name.
struct StyleAttribute {
    unsigned get;
    unsigned set;
};
constexpr StyleAttribute kStyleAttributes[] = {
    {Sci::SCI_STYLEGETFORE, Sci::SCI_STYLESETFORE},
    {Sci::SCI_STYLEGETBACK, Sci::SCI_STYLESETBACK},
    {Sci::SCI_STYLEGETWEIGHT, Sci::SCI_STYLESETWEIGHT},
    {Sci::SCI_STYLEGETITALIC, Sci::SCI_STYLESETITALIC},
    {Sci::SCI_STYLEGETUNDERLINE, Sci::SCI_STYLESETUNDERLINE},
    {Sci::SCI_STYLEGETEOLFILLED, Sci::SCI_STYLESETEOLFILLED},
    {Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::SCI_STYLESETSIZEFRACTIONAL},
    {Sci::SCI_STYLEGETCASE, Sci::SCI_STYLESETCASE},
    {Sci::SCI_STYLEGETCHARACTERSET, Sci::SCI_STYLESETCHARACTERSET},
    {Sci::SCI_STYLEGETVISIBLE, Sci::SCI_STYLESETVISIBLE},
    {Sci::SCI_STYLEGETCHANGEABLE, Sci::SCI_STYLESETCHANGEABLE},
    {Sci::SCI_STYLEGETHOTSPOT, Sci::SCI_STYLESETHOTSPOT},
};

// Longer than any font name Scintilla keeps.
constexpr int kFontNameBytes = 256;

char Twin(char style)
{
    return uint8_t(style) < HugeLineStyler::kTwinStyleBit ? char(style | HugeLineStyler::kTwinStyleBit) : style;
}

} // namespace

long HugeLineStyler::send(unsigned message, unsigned long wParam, long lParam) const
{
    return view_.SendScintilla(message, wParam, lParam);
}

void HugeLineStyler::prepare(long firstLine, long lastLine, long hugeLineBytes, int32_t maxParsedLength)
{
    for (long line = firstLine; line <= lastLine; ++line) {
        const long start = send(Sci::SCI_POSITIONFROMLINE, line);
        const long end = send(Sci::SCI_GETLINEENDPOSITION, line);
        if (start < 0 || end - start <= hugeLineBytes)
            continue;
        if (!twinsDefined_)
            defineTwins();
        const long next = start + send(Sci::SCI_LINELENGTH, line);
        if (send(Sci::SCI_GETENDSTYLED) < next)
            styleLine(start, end, next, maxParsedLength <= 0 || end - start <= maxParsedLength);
        if (!isSplit(start))
            splitIntoCharacters(start, end);
    }
}

void HugeLineStyler::defineTwins()
{
    twinsDefined_ = true;
    QByteArray font(kFontNameBytes, '\0');
    for (unsigned long style = 0; style < unsigned(kTwinStyleBit); ++style) {
        const unsigned long twin = style | unsigned(kTwinStyleBit);
        for (const StyleAttribute& attribute : kStyleAttributes)
            send(attribute.set, twin, send(attribute.get, style));
        font.fill('\0');
        view_.SendScintilla(Sci::SCI_STYLEGETFONT, style, font.data());
        view_.SendScintilla(Sci::SCI_STYLESETFONT, twin, font.constData());
    }
}

void HugeLineStyler::styleLine(long start, long end, long next, bool parse)
{
    // The lines before it first, from the start of the line where styling
    // stopped, as Scintilla styles: a lexer cannot start inside a text.
    const long styled = send(Sci::SCI_GETENDSTYLED);
    if (styled < start)
        send(Sci::SCI_COLOURISE, send(Sci::SCI_POSITIONFROMLINE, send(Sci::SCI_LINEFROMPOSITION, styled)), start);
    if (parse)
        send(Sci::SCI_COLOURISE, start, next);
    else
        writeDefaultStyle(start, end, next);
}

void HugeLineStyler::writeDefaultStyle(long start, long end, long next)
{
    // Split from the start; the last character and the line break keep the
    // plain default style, which the lexer of the next line starts from.
    QByteArray styles(std::min(kChunkBytes, next - start), '\0');
    for (qsizetype at = 1; at < styles.size(); at += 2)
        styles[at] = Twin(0);
    send(Sci::SCI_STARTSTYLING, start);
    for (long from = start; from < end; from += kChunkBytes) {
        const long length = std::min(kChunkBytes, end - from);
        view_.SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(length), styles.constData());
    }
    send(Sci::SCI_STARTSTYLING, end - 1);
    send(Sci::SCI_SETSTYLING, next - end + 1, 0);
}

bool HugeLineStyler::isSplit(long start) const
{
    return (send(Sci::SCI_GETSTYLEAT, start + 1) & kTwinStyleBit) != 0;
}

void HugeLineStyler::splitIntoCharacters(long start, long end)
{
    // Setting styles moves the end of the styled text to their end: the text
    // after the line stays styled as far as it was.
    const long styledEnd = send(Sci::SCI_GETENDSTYLED);
    QByteArray styled(2 * std::min(kChunkBytes, end - start) + 2, '\0');
    QByteArray styles(std::min(kChunkBytes, end - start), '\0');
    for (long from = start; from < end; from += kChunkBytes) {
        const long length = std::min(kChunkBytes, end - from);
        view_.SendScintilla(Sci::SCI_GETSTYLEDTEXT, int(from), int(from + length), styled.data());
        // The chunks are of even length: a character's twin follows from its place in the line.
        for (qsizetype at = 0; at < length; ++at) {
            const char style = styled[2 * at + 1];
            styles[at] = at % 2 && from + at != end - 1 ? Twin(style) : style;
        }
        send(Sci::SCI_STARTSTYLING, from);
        view_.SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(length), styles.constData());
    }
    send(Sci::SCI_STARTSTYLING, styledEnd);
}
