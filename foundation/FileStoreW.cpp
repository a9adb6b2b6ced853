/*
 * Holds a text file as an array of owned lines, which can be loaded, extended, sorted, scanned and
 * written back in a chosen code page. A load decodes the bytes into wholeText_, and
 * moveWholeTextIntoLines then cuts that text into lines and empties it. Added text goes through
 * adoptText and appendPiece, which share counters_[2]: 1 means the last line is still open and the
 * next text continues it. The scanning methods share cursor_, whose line and column count from 1,
 * and resolve it through cursorLine and cursorIndex. Writing runs from writeFile through
 * writeFileEx to writeLines.
 */
#include "foundation/FileStoreW.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/StringFunctions.h"
#include "foundation/TextFileDecoding.h"
#include "foundation/TextFileEncoding.h"
#include "platform/CharClass.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CodePages = platform::CodePages;
using platform::IsSpace;

namespace {

constexpr int32_t kErrorCannotOpen = 2006040600;
constexpr int32_t kErrorNullFile = 9805261;
constexpr int32_t kErrorSeekEnd = 2006040601;
constexpr int32_t kErrorTell = 2006040602;
constexpr int32_t kErrorSeekStart = 2006040603;
constexpr int32_t kErrorRead = 2006040604;
constexpr int32_t kErrorAllocate = 2006040605;

// The largest file a load takes: its text must fit a string and the counters.
constexpr int64_t kMaxLoadBytes = 0x7FFFFFF0;
// A load hands its text to the lines in blocks of this many lines, from the end.
constexpr uint32_t kLinesPerBlock = 8192;

constexpr size_t kNotFound = std::u16string_view::npos;

std::u16string Decimal(long long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Index of the first CR or LF at or after from, or length.
uint32_t FindLineBreak(const char16_t* text, uint32_t from, uint32_t length)
{
    uint32_t i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    // Needs from <= length, or the unsigned difference wraps. A load takes 8 units, so the loop
    // stops while fewer remain and nothing past length is read.
    for (; length - i >= 8; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, lf), _mm_cmpeq_epi16(units, cr));
        // The mask has two bits per 16-bit unit, hence the halving: a hit in unit 3 sets bits 6
        // and 7, the count of trailing zeros is 6, and the result is i + 3.
        if (const int mask = _mm_movemask_epi8(hits))
            return i + uint32_t(__builtin_ctz(unsigned(mask))) / 2;
    }
#endif
    // Handles the last units that do not fill a vector, or the whole text where SSE2 is absent.
    for (; i < length; ++i) {
        if (text[i] == u'\n' || text[i] == u'\r')
            return i;
    }
    return length;
}

// The line that starts at `start` (< length) ends before `end`; returns where the next one
// starts. CR, LF and CRLF each end a line.
uint32_t NextLineStart(const char16_t* text, uint32_t start, uint32_t length, uint32_t& end)
{
    end = FindLineBreak(text, start, length);
    if (end == length)
        return length;
    // In "a\r\nb" end is 1 and the next line starts at 3. The bound on next matters when a CR is
    // the last unit of the range.
    uint32_t next = end + 1;
    if (text[end] == u'\r' && next < length && text[next] == u'\n')
        ++next;
    return next;
}

std::unique_ptr<StrStoreW> NewLine(const char16_t* text, uint32_t length)
{
    auto line = std::make_unique<StrStoreW>(0, length + 1);
    line->appendString(text, int(length));
    return line;
}

// The sort passes the address of an array slot, not the line itself, so one more dereference is
// needed to reach the line.
const StrStoreW* SlotLine(const void* slot) { return *static_cast<const StrStoreW* const*>(slot); }

// wcscmp over UTF-16 units.
int CompareUnits(const char16_t* a, const char16_t* b)
{
    // Stops at the first difference or at a common end. A prefix sorts first because its
    // terminator is the smaller unit: "ab" against "abc" gives 0 - 'c'. Two 16-bit units cannot
    // overflow the int difference.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return int(*a) - int(*b);
}

int Ascending(const void* a, const void* b) { return CompareUnits(SlotLine(a)->getString(), SlotLine(b)->getString()); }
// Swapping the arguments reverses the order and still yields 0 for equal lines, as a comparator
// must.
int Descending(const void* a, const void* b) { return Ascending(b, a); }
int NoCaseAscending(const void* a, const void* b)
{
    return platform::CompareNoCase(SlotLine(a)->getString(), SlotLine(b)->getString());
}
int NoCaseDescending(const void* a, const void* b) { return NoCaseAscending(b, a); }

const char16_t* SkipBlankUnits(const char16_t* p)
{
    while (*p && IsSpace(*p))
        ++p;
    return p;
}

bool UnitsStartWithNoCase(const char16_t* text, const char16_t* word)
{
    const char16_t* list[] = {word, u""};
    return StartsWithAnyInList(text, list);
}

} // namespace

// --- Construction and content ----------------------------------------------------------------

FileStoreW::FileStoreW()
{
    counters_[2] = 0;
}

FileStoreW::~FileStoreW() = default;

void FileStoreW::clear()
{
    // Resets the error record, the sniffing hint and the file name along with the content, so a
    // caller that needs one of them afterwards has to save it first or set it again.
    fileName_.setString(u"");
    wholeText_.clear();
    wholeText_.truncateAndShrink(0);
    lines_.removeAll(1);
    counters_[0] = -1;
    counters_[1] = -1;
    counters_[2] = 0;
    cursor_.line = 1;
    cursor_.setColumn(-1);
    cursor_.offset = -1;
    error_.reset();
    codePage_ = 0;
    sniffHint_ = 0;
    hasBOM_ = true;
}

void FileStoreW::setError(int32_t code, const char16_t* text)
{
    if (!error_)
        error_ = std::make_unique<ErrorStoreW>();
    error_->setError(code, text);
}

void FileStoreW::appendLine(const char16_t* text, uint32_t length)
{
    std::unique_ptr<StrStoreW> line = NewLine(text, length);
    // The pointer is released only after push returns. If push throws, the unique_ptr still owns
    // the line and frees it.
    lines_.push(line.get());
    line.release();
}

void FileStoreW::appendPiece(const char16_t* text, uint32_t length, unsigned flags, bool first)
{
    // The caller's units stay untouched: the piece is decoded in workText_, and text and length
    // are read again afterwards because decoding can change both. They stay valid until workText_
    // is next used.
    if (flags & AddDecodeBasicEntities) {
        workText_.setStringAndStringLength(u"", 0);
        workText_.appendString(text, int(length));
        StrStoreW* work = &workText_;
        DecodeBasicEntities(&work, workText_.getString(), kDecodeAmpersand | kDecodeLessThan | kDecodeGreaterThan);
        text = workText_.getString();
        length = workText_.getLength();
    }
    const uint32_t count = lines_.getCount();
    // Only the first piece of an added text can continue an open line. With "ab" left open, adding
    // "cd\nef" gives "abcd" and "ef"; with the line closed it gives "ab", "cd" and "ef".
    if (first && counters_[2] == 1 && count > 0) {
        StrStoreW* last = getLine(count - 1);
        // The joining blank is left out when the open line is empty or already ends in white
        // space, so joins do not pile up blanks.
        if ((flags & AddJoinWithBlank) && !last->isEmpty() && !last->endsWithSpace())
            last->appendString(u" ", 1);
        last->appendString(text, int(length));
        return;
    }
    appendLine(text, length);
}

void FileStoreW::adoptText(std::unique_ptr<StrStoreW> text, unsigned flags)
{
    // A null text counts as an empty one and still goes through the empty case below.
    if (!text)
        text = std::make_unique<StrStoreW>();
    // Full decoding comes before the split, so a line feed produced by a reference also ends a
    // line. Dropping the basic flag keeps the pieces from being decoded a second time, which would
    // turn a decoded "&lt;" into "<".
    if (flags & AddDecodeAllReferences) {
        text->decodeEntities();
        flags &= ~AddDecodeBasicEntities;
    }
    if (flags & AddStartNewLine)
        counters_[2] = 0;
    const char16_t* units = text->getString();
    const uint32_t length = text->getLength();
    // Tested on the decoded text: without a final line feed the last line stays open for the next
    // call.
    if ((flags & AddKeepOpenUnlessLineFeed) && (length == 0 || units[length - 1] != u'\n'))
        flags |= AddKeepLastLineOpen;

    // An empty text still counts as one piece: it adds an empty line, or joins the open line,
    // where at most a blank is added.
    if (length == 0) {
        appendPiece(units, 0, flags, true);
    } else {
        const std::u16string_view view(units, length);
        size_t start = 0;
        bool first = true;
        for (size_t lf = view.find(u'\n'); lf != kNotFound; lf = view.find(u'\n', start)) {
            // A CR directly before the LF belongs to the line end. A lone CR stays inside the line
            // here, unlike in NextLineStart, where it ends the line.
            size_t end = lf;
            if (end > start && units[end - 1] == u'\r')
                --end;
            appendPiece(units + start, uint32_t(end - start), flags, first);
            first = false;
            start = lf + 1;
        }
        // A text that ends in a line feed leaves start equal to length, so "a\n" gives one line
        // and not a second, empty one.
        if (start < length)
            appendPiece(units + start, uint32_t(length - start), flags, first);
    }
    // Set last, since appendPiece still reads the state that the previous call left.
    counters_[2] = (flags & AddKeepLastLineOpen) ? 1 : 0;
}

void FileStoreW::addText(const StrStoreW& text, unsigned flags)
{
    adoptText(std::make_unique<StrStoreW>(text), flags);
}

void FileStoreW::buildLinesFrom(const char16_t* text, uint32_t length)
{
    // Two breaks in a row give an empty line between them, but a break at the very end adds none:
    // "a\r\rb\n" gives "a", "" and "b".
    uint32_t start = 0;
    while (start < length) {
        uint32_t end = 0;
        const uint32_t next = NextLineStart(text, start, length, end);
        appendLine(text + start, end - start);
        start = next;
    }
    counters_[2] = 0;
}

void FileStoreW::splitTextIntoLines()
{
    // Unlike moveWholeTextIntoLines, this keeps wholeText_ beside the lines, so the text is held
    // twice; its cursor goes to the end.
    lines_.removeAll(1);
    buildLinesFrom(wholeText_.getString(), wholeText_.getLength());
    wholeText_.setCursor(wholeText_.getLength());
}

void FileStoreW::moveWholeTextIntoLines()
{
    // The lines are cut from the end in blocks, and the text gives back each
    // block's memory once its lines are made, so the store never holds the
    // text twice. The first pass counts the lines and marks the blocks.
    lines_.removeAll(1);
    const uint32_t length = wholeText_.getLength();
    std::vector<uint32_t> blockStarts;
    uint32_t count = 0;
    for (uint32_t start = 0; start < length; ++count) {
        if (count % kLinesPerBlock == 0)
            blockStarts.push_back(start);
        uint32_t end = 0;
        start = NextLineStart(wholeText_.getString(), start, length, end);
    }
    counters_[2] = 0;
    if (count == 0)
        return;
    // The slots are filled from the back, so the array needs its full length before the first
    // setAt.
    lines_.updateArrayLength(count);
    try {
        // The test reads block before the decrement, so block 0 is still handled and the unsigned
        // counter does not wrap inside the loop.
        for (size_t block = blockStarts.size(); block-- > 0;) {
            // Fetched again for each block, because shrinking the text may have moved its buffer.
            const char16_t* text = wholeText_.getString();
            const uint32_t blockEnd = block + 1 < blockStarts.size() ? blockStarts[block + 1] : length;
            // Every block but the last holds exactly kLinesPerBlock lines, so the block number
            // gives its first slot: block 2 starts at slot 16384.
            uint32_t index = uint32_t(block) * kLinesPerBlock;
            for (uint32_t start = blockStarts[block]; start < blockEnd; ++index) {
                uint32_t end = 0;
                const uint32_t next = NextLineStart(text, start, blockEnd, end);
                // The block ends at a line start, so its last line break is never cut off.
                lines_.setAt(NewLine(text + start, end - start).release(), index, false, false,
                             PointerArrayManagerW::kKeepDense);
                start = next;
            }
            // Cuts off just the block whose lines now exist. The earlier blocks lie in front of
            // the cut and keep their offsets, so blockStarts stays valid.
            wholeText_.truncateAndShrink(blockStarts[block]);
        }
    } catch (...) {
        lines_.compact(PointerArrayManagerW::kMakeDense);   // the lines made so far are owned, not lost
        throw;
    }
    lines_.compact(PointerArrayManagerW::kMakeDense);
    wholeText_.setCursor(0);
}

const char16_t* FileStoreW::joinLines(StrStoreW& target, unsigned flags) const
{
    const std::u16string_view separator = (flags & JoinWithCrLf) ? u"\r\n" : u"\n";
    const uint32_t count = lines_.getCount();
    // Summed in 64 bits so that a large store cannot wrap. The separator stands between lines and
    // not after the last: "a" and "b" with CRLF need 4 units.
    uint64_t total = (flags & JoinAppend) ? target.getLength() : 0;
    for (uint32_t i = 0; i < count; ++i)
        total += getLine(i)->getLength() + (i > 0 ? separator.size() : 0);
    // The limit is exclusive because total + 1 must still fit in 32 bits.
    if (total >= UINT32_MAX)
        throw EOutOfMemoryError(u"FileStoreW::joinLines()");
    // Read before the resize, which changes the target's length. Without JoinAppend it is 0 and
    // the old text is overwritten.
    const uint32_t kept = (flags & JoinAppend) ? target.getLength() : 0;
    // Sized once, then filled: joining a large store copies each line once.
    target.setStringLength(uint32_t(total) + 1, nullptr);
    // The pointer is taken after the resize, since the buffer may have moved.
    char16_t* out = target.getString() + kept;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            out = std::copy(separator.begin(), separator.end(), out);
        const StrStoreW* line = getLine(i);
        out = std::copy(line->getString(), line->getString() + line->getLength(), out);
    }
    return (flags & JoinReturnText) ? target.getString() : nullptr;
}

const char16_t* FileStoreW::goToLine(int index, SpecificLocationW* cursorOut)
{
    if (index < 0 || uint32_t(index) >= lines_.getCount())
        return nullptr;
    StrStoreW* line = getLine(uint32_t(index));
    if (!line)
        return nullptr;
    counters_[1] = index + 1;
    cursor_.setColumn(-1);
    cursor_.line = index + 1;
    if (cursorOut)
        cursorOut->assign(cursor_);
    return line->getString();
}

int FileStoreW::removeDuplicateLines()
{
    // One pass with the lines already seen, instead of comparing every pair.
    const uint32_t count = lines_.getCount();
    // The views point into the lines themselves. A repeated line is not inserted, so clearing its
    // slot leaves no view to its text; the first occurrence stays in place. The comparison is
    // exact, including case.
    std::unordered_set<std::u16string_view> seen;
    seen.reserve(count);
    int removed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const StrStoreW* line = getLine(i);
        // Empty lines are kept, however many there are, and are not counted.
        if (line->isEmpty())
            continue;
        if (!seen.insert(std::u16string_view(line->getString(), line->getLength())).second) {
            // The slot is emptied but not closed up, so the indexes still to be visited do not
            // shift; one compaction after the loop removes the gaps.
            lines_.setAt(nullptr, i, true, false, PointerArrayManagerW::kKeepDense);
            ++removed;
        }
    }
    if (removed > 0)
        lines_.compact(PointerArrayManagerW::kMakeDense);
    return removed;
}

void FileStoreW::sortLines(PointerArrayManagerW::SlotComparator comparator) { lines_.sort(comparator); }
void FileStoreW::sortLinesAscending() { sortLines(Ascending); }
void FileStoreW::sortLinesDescending() { sortLines(Descending); }
void FileStoreW::sortLinesNoCaseAscending() { sortLines(NoCaseAscending); }
void FileStoreW::sortLinesNoCaseDescending() { sortLines(NoCaseDescending); }

// --- Loading ----------------------------------------------------------------------------------

int32_t FileStoreW::loadFileEx(const char16_t* path, const char16_t* mode, int32_t codePage, unsigned flags)
{
    // With LoadRetryOpen there are up to five tries with 200 ms between them, so a file that stays
    // locked costs about 800 ms before the call gives up.
    const int maxTries = (flags & LoadRetryOpen) ? 5 : 1;
    int tries = 0;
    int error = 0;
    FILE* file = nullptr;
    while (!file && tries < maxTries) {
        if (tries > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++tries;
        file = OpenTextFile(path, mode, error);
    }
    // The store has not been cleared at this point, so when the file cannot be opened the earlier
    // lines remain.
    if (!file) {
        const std::u16string text = u"loadFileEx() can't open file in " + Decimal(tries) +
                                    u" try(ies); _wfopen_s error " + Decimal(error);
        setError(kErrorCannotOpen, text.c_str());
        return LoadFailed;
    }
    const int32_t result = loadFileEx(file, true, codePage, flags);
    // Set after the load, because the overload called above clears the store and with it the file
    // name. The name is set for a failed load too.
    fileName_.setString(path);
    return result;
}

int32_t FileStoreW::loadFileEx(FILE* file, bool close, int32_t codePage, unsigned flags)
{
    if (!file) {
        setError(kErrorNullFile, u"loadFileEx() passed a NULL FILE *");
        return LoadFailed;
    }
    // The hint is given before the load and used in it, so it has to survive clear().
    const int32_t hint = sniffHint_;
    clear();
    sniffHint_ = hint;
    const int32_t result =
        loadWholeFile(file, codePage, flags & (LoadRepairDoubledLineEnds | LoadNoUnicodeTest | LoadSniffContent));
    // Closing comes before the result is looked at, so the file is closed after a failed load as
    // well.
    if (close)
        std::fclose(file);
    if (result != LoadSucceeded) {
        clear();
        sniffHint_ = hint;
        return LoadFailed;
    }
    moveWholeTextIntoLines();
    return LoadSucceeded;
}

int32_t FileStoreW::readBytes(FILE* file, TextLoadBuffer& buffer, int64_t size)
{
    // Rewinds first, since loadWholeFile has just moved to the end to measure the file and may
    // also call this a second time for the same bytes.
    if (::fseeko(file, 0, SEEK_SET) != 0) {
        setError(kErrorSeekStart, u"fseek() failed in loadWholeFile()");
        return LoadFailed;
    }
    // The size is checked before it is converted and allocated. The limit leaves room below the
    // 31-bit lengths that the strings take.
    if (size > kMaxLoadBytes || !buffer.allocate(size_t(size))) {
        setError(kErrorAllocate, u"new char[] failed in loadWholeFile()");
        return LoadFailed;
    }
    // A short read counts as a failure, for instance when the file shrank after it was measured.
    if (std::fread(buffer.bytes(), 1, size_t(size), file) != size_t(size)) {
        setError(kErrorRead, u"fread() failed in loadWholeFile()");
        return LoadFailed;
    }
    return LoadSucceeded;
}

int32_t FileStoreW::loadWholeFile(FILE* file, int32_t codePage, unsigned flags)
{
    if (!file || ::fseeko(file, 0, SEEK_END) != 0) {
        setError(kErrorSeekEnd, u"fseek() failed in loadWholeFile()");
        return LoadFailed;
    }
    const off_t size = ::ftello(file);
    if (size < 0) {
        setError(kErrorTell, u"ftell() failed in loadWholeFile()");
        return LoadFailed;
    }
    // An empty file is a success with no text. No encoding is chosen, so codePage_ and hasBOM_
    // keep the values from clear().
    if (size == 0) {
        wholeText_.clear();
        counters_[0] = 0;
        return LoadSucceeded;
    }
    TextLoadBuffer buffer;
    if (readBytes(file, buffer, size) != LoadSucceeded)
        return LoadFailed;
    const LoadEncoding encoding = ChooseLoadEncoding(buffer.bytes(), size_t(size), codePage, flags, sniffHint_);
    int32_t chosen = encoding.codePage;
    TextLoadBuffer::Decoded decoded;
    // A file of plain ASCII bytes gives no evidence for UTF-8 and is decoded with the chosen page
    // in the other branch.
    if (encoding.utf8IfValid && HasNonAsciiByte(buffer.bytes(), size_t(size))) {
        // Such a file is mostly UTF-8, so it is decoded as such in one pass. Only a
        // replacement character in the text (bytes that are not UTF-8, or U+FFFD
        // itself) sends it back to the bytes, read again, to tell.
        decoded = buffer.decodeInto(wholeText_, CodePages::kUtf8);
        chosen = CodePages::kUtf8;
        if (std::u16string_view(wholeText_.getString(), wholeText_.getLength()).find(u'\uFFFD') != kNotFound) {
            wholeText_.truncateAndShrink(0);
            if (readBytes(file, buffer, size) != LoadSucceeded)
                return LoadFailed;
            // Valid bytes mean that U+FFFD really stands in the file, and UTF-8 is kept. Otherwise
            // the character came from broken sequences, and the file is decoded again as ANSI.
            if (!IsUtf8WithMultiByte(buffer.bytes(), size_t(size)))
                chosen = CodePages::kAnsi;
            decoded = buffer.decodeInto(wholeText_, chosen);
        }
    } else {
        decoded = buffer.decodeInto(wholeText_, chosen);
    }
    // Where the decoder looked for the page's own mark, the store remembers whether it was there.
    if (CodePageHasMark(chosen))
        hasBOM_ = decoded.hadMark;
    // Counts bytes for an ANSI file, but the decoder's length for the other pages. It is taken
    // before the repair below, which can shorten the text.
    counters_[0] = chosen == CodePages::kAnsi ? int32_t(size) : int32_t(decoded.length);
    codePage_ = chosen;
    // The single CR that is left still ends a line in NextLineStart: "a\r\r\nb" becomes "a\rb" and
    // gives two lines instead of three.
    if (flags & LoadRepairDoubledLineEnds)
        wholeText_.replace(u"\r\r\n", u"\r", true, false);
    wholeText_.setCursor(0);
    return LoadSucceeded;
}

// --- Text-kind heuristics ----------------------------------------------------------------------

bool FileStoreW::looksLikeHtml() const
{
    // The marks count anywhere in a line and in any line, so the search runs through the whole
    // store when they are absent.
    for (uint32_t i = 0; i < lines_.getCount(); ++i) {
        const char16_t* text = getLine(i)->getString();
        if (FindNoCase(text, u"<!doctype") >= 0 || FindNoCase(text, u"<html") >= 0)
            return true;
    }
    return false;
}

bool FileStoreW::looksLikeCss() const
{
    static const char16_t* const atRules[] = {u"charset", u"font-face", u"import", u"media", u"namespace",
                                              u"page",    u"phonetic-alphabet", u""};
    for (uint32_t i = 0; i < lines_.getCount(); ++i) {
        const char16_t* p = SkipBlankUnits(getLine(i)->getString());
        if (UnitsStartWithNoCase(p, u"function"))
            return false;
        for (; *p; ++p) {
            if (*p == u'<')
                return false;
            if (*p == u'{' || (p[0] == u'/' && p[1] == u'*'))
                return true;
            if (*p == u'@' && StartsWithAnyInList(p + 1, atRules))
                return true;
        }
    }
    return false;
}

bool FileStoreW::looksLikeJavaScript() const
{
    // Succeeds only if a line begins with "function" before "<" or "{" turns up. "var x;" followed
    // by "function f() {" is accepted, while "var a = {" ends the search with no.
    for (uint32_t i = 0; i < lines_.getCount(); ++i) {
        const char16_t* p = SkipBlankUnits(getLine(i)->getString());
        if (UnitsStartWithNoCase(p, u"function"))
            return true;
        for (; *p; ++p) {
            if (*p == u'<' || *p == u'{')
                return false;
        }
    }
    return false;
}

int32_t FileTypeFromMimeType(const StrStoreW& mimeType)
{
    // Only the start is compared, so "text/html; charset=utf-8" also gives 1.
    return UnitsStartWithNoCase(mimeType.getString(), u"text/html") ? 1 : 7;
}

// --- Writing ----------------------------------------------------------------------------------

int FileStoreW::writeFile(const StrStoreW& path, const char16_t* newline, unsigned flags)
{
    const QString name = QString::fromUtf16(path.getString(), path.getLength());
    // Appending opens the target itself, because a replacement file would not contain the old
    // text.
    if (flags & WriteAppendNoMark) {
        int error = 0;
        FILE* file = OpenTextFile(path.getString(), u"ab", error);
        if (!file)
            return WriteCannotOpen;
        int result = writeFile(file, newline, flags);
        // Buffered output may reach the disk only in fclose, so its failure turns an apparent
        // success into WriteFailed.
        if (std::fclose(file) != 0)
            result = WriteFailed;
        return result;
    }
    // The old file stays whole until the new one is completely on disk.
    QSaveFile save(name);
    // With this fallback Qt writes to the target directly when it cannot create a temporary file
    // beside it; the old content is then overwritten in place.
    save.setDirectWriteFallback(true);
    if (name.isEmpty() || !save.open(QIODevice::WriteOnly))
        return WriteCannotOpen;
    // fclose closes the descriptor it was given. The duplicate lets it do so while save keeps its
    // own one for commit().
    const int fd = ::dup(save.handle());
    FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        // Without a FILE nothing else owns the duplicate, so it has to be closed here.
        if (fd >= 0)
            ::close(fd);
        save.cancelWriting();
        return WriteFailed;
    }
    int result = writeFile(file, newline, flags);
    // Must come before commit(), or text still in the stdio buffer would be missing from the file
    // that replaces the old one.
    if (std::fclose(file) != 0)
        result = WriteFailed;
    if (result != WriteSucceeded) {
        save.cancelWriting();
        return result;
    }
    return save.commit() ? WriteSucceeded : WriteFailed;
}

int FileStoreW::writeFile(FILE* file, const char16_t* newline, unsigned flags)
{
    int32_t codePage = codePage_;
    // When several encoding flags are set, the first in this chain wins; with none, the store's
    // own page is used.
    if (flags & WriteUtf16LE)
        codePage = CodePages::kUtf16LE;
    else if (flags & WriteAnsi)
        codePage = CodePages::kAnsi;
    else if (flags & WriteUtf8)
        codePage = CodePages::kUtf8;
    else if (flags & WriteUtf16BE)
        codePage = CodePages::kUtf16BE;
    // The substitutes apply when ANSI came from the store, not when the caller asked for it with
    // WriteAnsi. A store loaded as ANSI and written with WriteUtf8InsteadOfAnsi comes out as
    // UTF-8.
    if (codePage == CodePages::kAnsi && !(flags & WriteAnsi)) {
        if (flags & WriteUtf8InsteadOfAnsi)
            codePage = CodePages::kUtf8;
        else if (flags & WriteUtf16InsteadOfAnsi)
            codePage = CodePages::kUtf16LE;
    }
    return writeFileEx(file, codePage, hasBOM_ ? 1 : 0, newline, flags);
}

int FileStoreW::writeFileEx(FILE* file, int32_t codePage, int bom, const char16_t* newline, unsigned flags)
{
    if (codePage < 0)
        codePage = codePage_;
    // A page that cannot be written here writes nothing rather than a file of question marks.
    if (!file || !CodePages::IsSupported(codePage))
        return WriteFailed;
    // A bom of -1 takes the store's setting, 0 means no mark, and other values ask for one.
    const bool wantsMark = bom == -1 ? hasBOM_ : bom != 0;
    // Appended text gets no mark, because it would end up in the middle of the file.
    const bool mark = CodePageHasMark(codePage) && wantsMark && !(flags & WriteAppendNoMark);
    const int result = writeLines(file, codePage, mark, newline ? newline : u"\r\n");
    if (flags & WriteRemoveLines)
        lines_.removeAll(0);
    return result;
}

int FileStoreW::writeLines(FILE* file, int32_t codePage, bool mark, const char16_t* newline)
{
    EncodedTextWriter writer(file, codePage);
    // The line end is encoded once and reused. It follows the last line too, unlike the separator
    // in joinLines.
    const std::string newlineBytes = writer.encode(newline, platform::TextLength(newline));
    if (mark)
        writer.writeMark();
    for (uint32_t i = 0; i < lines_.getCount(); ++i) {
        const StrStoreW* line = getLine(i);
        if (!line)
            throw Exception(u"FileStoreW::writeFileEx(): line is NULL");
        writer.writeText(line->getString(), line->getLength());
        writer.writeEncoded(newlineBytes);
    }
    return writer.finish() ? WriteSucceeded : WriteFailed;
}

// --- Cursor operations ---------------------------------------------------------------------------

const StrStoreW* FileStoreW::cursorLine() const
{
    const int32_t line = std::max(cursor_.line, 1);
    return uint32_t(line) <= lines_.getCount() ? getLine(uint32_t(line - 1)) : nullptr;
}

// Turns the column into an index from 0; an unset column (-1) means the start of the line.
uint32_t FileStoreW::cursorIndex() const { return cursor_.column < 1 ? 0 : uint32_t(cursor_.column - 1); }

void FileStoreW::moveCursorTo(int32_t line, uint32_t index)
{
    cursor_.line = line;
    cursor_.setColumn(int32_t(index + 1));
}

void FileStoreW::moveCursorBeyondLastLine()
{
    // One past the last line is the end position: cursorLine() then gives null and atEnd() is
    // true.
    cursor_.line = int32_t(lines_.getCount()) + 1;
    cursor_.setColumn(-1);
}

char16_t FileStoreW::currentChar() const
{
    const StrStoreW* line = cursorLine();
    const uint32_t index = cursorIndex();
    // The end of a line yields 0, the same as having no line, so 0 does not by itself mean the end
    // of the store.
    return line && index < line->getLength() ? line->getString()[index] : 0;
}

const char16_t* FileStoreW::currentPointer() const
{
    const StrStoreW* line = cursorLine();
    const uint32_t index = cursorIndex();
    // Unlike currentChar, this accepts the index equal to the length and then points at the
    // terminator.
    return line && index <= line->getLength() ? line->getString() + index : nullptr;
}

char16_t FileStoreW::peekNextChar(unsigned flags) const
{
    const StrStoreW* line = cursorLine();
    if (!line)
        return 0;
    const char16_t* text = line->getString();
    const uint32_t length = line->getLength();
    uint32_t next = cursorIndex() + 1;
    if (next > length)
        return 0;
    // The current unit itself is not tested; skipping begins behind it and stops at the end of the
    // line. In "a  b" with the cursor on "a" the result is "b".
    if (flags & PeekPastWhiteSpace) {
        while (next < length && IsSpace(text[next]))
            ++next;
    }
    return next < length ? text[next] : 0;
}

bool FileStoreW::atEnd() const
{
    const uint32_t count = lines_.getCount();
    const uint32_t line = uint32_t(std::max(cursor_.line, 1));
    if (line > count)
        return true;
    // Empty lines count: at the end of "ab" with an empty line after it, the answer is still
    // false.
    return line == count && cursorIndex() >= getLine(count - 1)->getLength();
}

int FileStoreW::skipWhiteSpace()
{
    const uint32_t count = lines_.getCount();
    uint32_t index = cursorIndex();
    // Only the first line starts at the cursor; index goes back to 0 for the following ones.
    for (uint32_t line = uint32_t(std::max(cursor_.line, 1)); line <= count; ++line, index = 0) {
        const StrStoreW* text = getLine(line - 1);
        const uint32_t length = text->getLength();
        while (index < length && IsSpace(text->getString()[index]))
            ++index;
        if (index < length) {
            moveCursorTo(int32_t(line), index);
            return 0;
        }
    }
    // Nothing but white space was left. The cursor has not moved, so a caller that wants the end
    // position must set it.
    return 1;
}

void FileStoreW::setCursor(int32_t line, int32_t column)
{
    // Values of 0 or less leave their part alone: setCursor(3, 0) changes the line and keeps the
    // old column.
    if (line > 0)
        cursor_.line = line;
    if (column > 0)
        cursor_.setColumn(column);
}

void FileStoreW::rewindCursor()
{
    cursor_.line = 1;
    cursor_.setColumn(-1);
}

void FileStoreW::setCursorToPointer(const char16_t* pointer)
{
    const StrStoreW* line = cursorLine();
    // The pointer must lie in the cursor's current line, its terminator included; otherwise the
    // column stays as it is.
    if (line && pointer >= line->getString() && pointer <= line->getString() + line->getLength())
        cursor_.setColumn(int32_t(pointer - line->getString()) + 1);
}

bool FileStoreW::startsWithAtCursor(const char16_t* text, unsigned flags)
{
    const StrStoreW* line = cursorLine();
    if (!line || !text)
        return false;
    const std::u16string_view view(line->getString(), line->getLength());
    // The column may lie behind the end of the line. Without the limit, substr below would throw.
    size_t index = std::min<size_t>(cursorIndex(), view.size());
    if (flags & MatchAfterWhiteSpace) {
        while (index < view.size() && IsSpace(view[index]))
            ++index;
    }
    const std::u16string_view wanted(text);
    if (view.substr(index, wanted.size()) != wanted)
        return false;
    // The move starts from the index after any skipped blanks. On a mismatch, or without
    // MatchMovePast, the cursor stays where it was.
    if (flags & MatchMovePast)
        moveCursorTo(std::max(cursor_.line, 1), uint32_t(index + wanted.size()));
    return true;
}

bool FileStoreW::findCharAhead(char16_t c) const
{
    const StrStoreW* line = cursorLine();
    if (!line)
        return false;
    const std::u16string_view view(line->getString(), line->getLength());
    // The search begins behind the current unit, so a c under the cursor itself is not found. A
    // start past the end gives no match.
    return view.find(c, size_t(cursorIndex()) + 1) != kNotFound;
}

bool FileStoreW::lineContainsAhead(const char16_t* text) const
{
    const StrStoreW* line = cursorLine();
    if (!line || !text)
        return false;
    const std::u16string_view view(line->getString(), line->getLength());
    return view.find(std::u16string_view(text), size_t(cursorIndex()) + 1) != kNotFound;
}

bool FileStoreW::readUpToChar(StrStoreExW* target, char16_t c)
{
    const StrStoreW* line = cursorLine();
    if (!line)
        return false;
    const std::u16string_view view(line->getString(), line->getLength());
    const size_t index = cursorIndex();
    // Starting at index + 1 guarantees at - 1 >= index. For "a=b" with the cursor on "a" and c
    // "=", at is 1 and both range pointers name the "a".
    const size_t at = view.find(c, index + 1);
    if (at == kNotFound)
        return false;
    if (target)
        target->setRange(view.data() + index, view.data() + at - 1);
    // The cursor stops on c and not behind it. When c is missing, the target and the cursor are
    // left alone.
    moveCursorTo(std::max(cursor_.line, 1), uint32_t(at));
    return true;
}

bool FileStoreW::readUpToString(StrStoreExW& target, const char16_t* text)
{
    const StrStoreW* line = cursorLine();
    const size_t index = cursorIndex();
    if (line && text && index <= line->getLength()) {
        const std::u16string_view view(line->getString(), line->getLength());
        const std::u16string_view wanted(text);
        // Here the search includes the cursor position. In "key: val" the text ": " is found at 3,
        // so the target gets "key" and the cursor moves to index 5, behind the match.
        const size_t at = view.find(wanted, index);
        if (at != kNotFound) {
            target.setStringAndStringLength(u"", 0);
            target.appendString(view.data() + index, int(at - index));
            moveCursorTo(std::max(cursor_.line, 1), uint32_t(at + wanted.size()));
            return true;
        }
    }
    // On failure the target is emptied, unlike in the single-character version, and the cursor
    // stays.
    target.setStringAndStringLength(u"", 0);
    return false;
}

template <class Find>
int FileStoreW::readAcrossLines(FileStoreW* target, uint32_t matchLength, unsigned flags, Find find)
{
    // The cursor's line gives its rest (possibly empty), every further line
    // itself, and the line of the match the text before it when there is any.
    const unsigned decoding = flags & (AddDecodeAllReferences | AddDecodeBasicEntities);
    // Only the decoding flags are passed on, so no piece leaves its line open and the next one
    // starts a new line. A null target means the text is merely skipped.
    const auto addPiece = [&](const char16_t* text, size_t length) {
        if (target)
            target->adoptText(NewLine(text, uint32_t(length)), decoding);
    };
    // The target must be another store: clearing this one would remove the lines about to be read.
    if (target)
        target->clear();
    const uint32_t count = lines_.getCount();
    bool first = true;
    for (uint32_t line = uint32_t(std::max(cursor_.line, 1)); line <= count; ++line, first = false) {
        const StrStoreW* text = getLine(line - 1);
        const std::u16string_view view(text->getString(), text->getLength());
        const size_t start = first ? std::min<size_t>(cursorIndex(), view.size()) : 0;
        const size_t at = find(view, start);
        if (at != kNotFound) {
            // A match at the start of a later line adds nothing, but on the cursor's line the
            // target gets an empty line even then.
            if (first || at > 0)
                addPiece(view.data() + start, at - start);
            // A matchLength of 0 leaves the cursor on the match; the full length puts it behind.
            moveCursorTo(int32_t(line), uint32_t(at + matchLength));
            return 0;
        }
        addPiece(view.data() + start, view.size() - start);
    }
    // Without a match the target holds the whole rest of the store, and the cursor goes to the end
    // position.
    moveCursorBeyondLastLine();
    return -3;
}

int FileStoreW::readUpToChar(FileStoreW* target, char16_t c, unsigned flags)
{
    // The result is dropped, so 0 is returned even if c does not occur; the cursor beyond the last
    // line shows that. Since the search includes the cursor position, a caller must step past c
    // before looking for the next one.
    readAcrossLines(target, 0, flags, [c](std::u16string_view view, size_t start) { return view.find(c, start); });
    return 0;
}

int FileStoreW::readUpToString(FileStoreW* target, const char16_t* text, unsigned flags)
{
    // The arguments are checked before the target is cleared or the cursor moves, so -1 and -2
    // change nothing, whereas -3 comes after a full read.
    if (!target)
        return -1;
    if (!text || !*text)
        return -2;
    const std::u16string_view wanted(text);
    return readAcrossLines(target, uint32_t(wanted.size()), flags,
                           [wanted](std::u16string_view view, size_t start) { return view.find(wanted, start); });
}

void FileStoreW::getToken(StrStoreW& token)
{
    token.setStringAndStringLength(u"", 0);
    // At the end of the store the token is empty. A pair of quotes with nothing inside gives an
    // empty token as well, but moves the cursor.
    if (skipWhiteSpace() != 0)
        return;
    int32_t line = std::max(cursor_.line, 1);
    const StrStoreW* text = getLine(uint32_t(line - 1));
    const char16_t* units = text->getString();
    const uint32_t index = cursorIndex();
    // A result of 0 from skipWhiteSpace means that index lies inside the line, so this read is in
    // range.
    const char16_t first = units[index];

    if (first == u'"' || first == u'\'') {
        // A quoted value may run over lines; each line end becomes one blank.
        std::u16string_view view(units, text->getLength());
        size_t from = index + 1;
        for (;;) {
            // Only the quote that opened the value closes it, so the other kind may occur inside.
            // The quotes are not part of the token.
            const size_t close = view.find(first, from);
            if (close != kNotFound) {
                token.appendString(view.data() + from, int(close - from));
                moveCursorTo(line, uint32_t(close + 1));
                return;
            }
            token.appendString(view.data() + from, int(view.size() - from));
            token.appendString(u" ", 1);
            // An unclosed quote takes the rest of the store, with a blank after the last line too,
            // and leaves the cursor at the end position.
            if (uint32_t(line) >= lines_.getCount()) {
                moveCursorBeyondLastLine();
                return;
            }
            ++line;
            const StrStoreW* next = getLine(uint32_t(line - 1));
            view = std::u16string_view(next->getString(), next->getLength());
            from = 0;
        }
    }
    if (first == u'/' || first == u'<' || first == u'=' || first == u'>') {
        token.appendString(&first, 1);
        moveCursorTo(line, index + 1);
        return;
    }
    // The first unit is taken whatever it is, so the cursor moves on even at an odd character.
    // "width=50%>" gives "width", "=", "50", "%" and ">".
    uint32_t end = index + 1;
    while (end < text->getLength() &&
           (platform::IsLetter(units[end]) || (units[end] >= u'0' && units[end] <= u'9') || units[end] == u'-'))
        ++end;
    token.appendString(units + index, int(end - index));
    moveCursorTo(line, end);
}
