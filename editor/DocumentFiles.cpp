#include "editor/DocumentFiles.h"

#include "foundation/TextFileDecoding.h"
#include "foundation/TextFileEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "gui/EditDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace CodePages = platform::CodePages;

namespace {

// The first bytes that decide the code page: as many as the content sniffer reads.
constexpr size_t kHeadBytes = 1023;
// Bytes read and decoded at a time.
constexpr size_t kPieceBytes = size_t(1) << 20;
// The smallest piece buffer, for small files.
constexpr size_t kSmallestPiece = 4096;
// Bytes of UTF-8 written at a time.
constexpr size_t kWritePieceBytes = size_t(1) << 20;
// Bytes of the document's UTF-8 searched at a time for a character a page lacks.
constexpr size_t kSearchPieceBytes = size_t(1) << 20;
// What a decoder gives for a byte that is no character of its page.
constexpr char16_t kReplacementCharacter = 0xFFFD;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<FILE, FileCloser>;

std::u16string Reason(const char16_t* what, int error)
{
    const std::string system = std::strerror(error);
    return std::u16string(what) + u" (" + QString::fromLocal8Bit(system.c_str()).toStdU16String() + u").";
}

[[noreturn]] void ThrowReadError(int error)
{
    throw Exception(Reason(u"The file could not be read", error));
}

[[noreturn]] void ThrowWriteError(const QString& detail)
{
    throw Exception((QStringLiteral("The file could not be written (") + detail + QStringLiteral(").")).toStdU16String());
}

bool StartsWith(const char* bytes, size_t size, std::string_view prefix)
{
    return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

struct Mark {
    int32_t codePage;
    std::string_view bytes;
};

// UTF-32 marks come first: FF FE also begins the UTF-32 little-endian mark.
// A UTF-32 mark stays part of the text (U+FEFF), since marks are written only
// for the pages that have one (CodePageHasMark), and so comes back on saving.
constexpr Mark kMarks[] = {
    {CodePages::kUtf32LE, std::string_view("\xFF\xFE\0\0", 4)},
    {CodePages::kUtf32BE, std::string_view("\0\0\xFE\xFF", 4)},
    {CodePages::kUtf8, "\xEF\xBB\xBF"},
    {CodePages::kUtf16LE, "\xFF\xFE"},
    {CodePages::kUtf16BE, "\xFE\xFF"},
};

size_t StrippedMarkLength(int32_t codePage, const char* head, size_t headSize)
{
    const std::string_view mark = CodePageMark(codePage);
    return !mark.empty() && StartsWith(head, headSize, mark) ? mark.size() : 0;
}

EncodingChoice MarkedEncoding(const char* head, size_t headSize, int64_t fileSize)
{
    for (const Mark& mark : kMarks) {
        const bool utf32 = mark.codePage == CodePages::kUtf32LE || mark.codePage == CodePages::kUtf32BE;
        if (utf32 && fileSize % 4 != 0)
            continue;
        if (StartsWith(head, headSize, mark.bytes))
            return {mark.codePage, false, StrippedMarkLength(mark.codePage, head, headSize)};
    }
    return {-1, false, 0};
}

inline bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The bytes at the end of a piece that a later piece must complete: the start
// of a UTF-8 character, or the odd byte of a UTF-16 unit and a high surrogate
// before it, whose partner may open the next piece.
size_t IncompleteTail(const char* bytes, size_t size, int32_t codePage)
{
    if (codePage == CodePages::kUtf16LE || codePage == CodePages::kUtf16BE) {
        size_t tail = size % 2;
        if (size - tail >= 2) {
            const char* unit = bytes + size - tail - 2;
            const auto high = static_cast<unsigned char>(unit[codePage == CodePages::kUtf16BE ? 0 : 1]);
            if (IsHighSurrogate(char16_t(high << 8)))
                tail += 2;
        }
        return tail;
    }
    if (codePage != CodePages::kUtf8)
        return 0;
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (!IsContinuation(byte))
            return Utf8SequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

bool DecodesInPieces(int32_t codePage)
{
    return codePage == CodePages::kUtf8 || codePage == CodePages::kUtf16LE || codePage == CodePages::kUtf16BE
           || CodePages::IsSingleByte(codePage);
}

// Whether the text decoded from the bytes, saved in the same code page, gives
// the bytes back. A byte that is no character decodes to U+FFFD (the text may
// hold one of its own), and a surrogate without its partner, which the editor
// cannot hold, becomes one there.
bool SavesBackTheSame(const char* bytes, size_t size, const char16_t* units, size_t count, int32_t codePage)
{
    // UTF-8 holds every character but a surrogate without its partner.
    if (CodePages::FindUnencodable(units, count, CodePages::kUtf8) != count)
        return false;
    if (std::find(units, units + count, kReplacementCharacter) == units + count)
        return true;
    std::string again;
    return CodePages::Encode(units, count, codePage, again) && again == std::string_view(bytes, size);
}

// Follows a text read in a code page, to stop the reading at the first piece
// in which a byte is no character of that page.
struct DecodeWatch {
    int32_t codePage;
    bool valid = true;

    void look(const char* bytes, size_t size, const char16_t* units, size_t count)
    {
        // UTF-8: the bytes tell at once.
        valid = codePage == CodePages::kUtf8 ? IsWellFormedUtf8(bytes, size)
                                             : SavesBackTheSame(bytes, size, units, count, codePage);
    }
};

class FileDecoder {
public:
    FileDecoder(FILE* file, EditDocument::Loader& loader) : file_(file), loader_(loader) {}

    // Whether a piece read so far does not give its bytes back when saved.
    bool lossy() const { return lossy_; }

    // Decodes the rest of the file. With a watch, reading stops before the
    // first piece that the watch finds not valid.
    void decode(int32_t codePage, int64_t remaining, DecodeWatch* watch)
    {
        if (DecodesInPieces(codePage))
            decodeInPieces(codePage, remaining, watch);
        else
            decodeWhole(codePage, remaining, watch);
    }

private:
    void decodeInPieces(int32_t codePage, int64_t remaining, DecodeWatch* watch)
    {
        // Buffers of the file's size, up to a piece: a small file must not pay
        // for the zeroing of megabytes it never fills (many files are opened
        // in a row). A file that grows meanwhile is still read to its end.
        const size_t pieceBytes = std::clamp<size_t>(size_t(std::max<int64_t>(remaining, 0)) + 1, kSmallestPiece,
                                                     kPieceBytes);
        std::vector<char> piece(pieceBytes + 4);
        // Filled only for a piece that needs decoding: well-formed UTF-8 needs none.
        std::vector<char16_t> units;
        size_t carried = 0;
        for (;;) {
            const size_t got = std::fread(piece.data() + carried, 1, pieceBytes, file_);
            if (std::ferror(file_))
                ThrowReadError(errno);
            const size_t available = carried + got;
            const bool atEnd = got == 0;
            const size_t take = atEnd ? available : available - IncompleteTail(piece.data(), available, codePage);
            if (!append(piece.data(), take, codePage, units, watch))
                return;
            carried = available - take;
            std::memmove(piece.data(), piece.data() + take, carried);
            if (atEnd)
                return;
        }
    }

    void decodeWhole(int32_t codePage, int64_t remaining, DecodeWatch* watch)
    {
        std::string bytes(size_t(remaining), '\0');
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
        if (std::ferror(file_))
            ThrowReadError(errno);
        std::vector<char16_t> units;
        append(bytes.data(), got, codePage, units, watch);
    }

    // False when the watch stops the reading.
    bool append(const char* bytes, size_t size, int32_t codePage, std::vector<char16_t>& units, DecodeWatch* watch)
    {
        // The document holds UTF-8: well-formed UTF-8 goes in as it is read,
        // and gives its bytes back when saved, so it needs no trip through
        // UTF-16 and no comparison.
        if (codePage == CodePages::kUtf8 && IsWellFormedUtf8(bytes, size)) {
            if (watch)
                watch->valid = true;
            loader_.appendUtf8(QByteArrayView(bytes, qsizetype(size)));
            return true;
        }
        units.resize(CodePages::MaxDecodedUnits(size, codePage));
        const int64_t count = CodePages::Decode(bytes, size, codePage, units.data());
        if (!lossy_ && count >= 0)
            lossy_ = !SavesBackTheSame(bytes, size, units.data(), size_t(count), codePage);
        if (watch) {
            watch->look(bytes, size, units.data(), size_t(std::max<int64_t>(count, 0)));
            if (!watch->valid)
                return false;
        }
        if (count > 0)
            loader_.append(QStringView(units.data(), qsizetype(count)));
        return true;
    }

    FILE* file_;
    EditDocument::Loader& loader_;
    bool lossy_ = false;
};

FilePointer OpenForReading(const QString& path, struct stat& status)
{
    int error = 0;
    FilePointer file(OpenTextFile(reinterpret_cast<const char16_t*>(path.utf16()), u"rb", error));
    if (!file)
        ThrowReadError(error);
    if (::fstat(::fileno(file.get()), &status) != 0)
        ThrowReadError(errno);
    if (!S_ISREG(status.st_mode))
        throw Exception(u"The file is not a regular file and cannot be edited.");
    if (status.st_size > kMaxDocumentBytes)
        throw Exception(u"The file is too large to edit (more than 1 GB).");
    return file;
}

void SeekTo(FILE* file, int64_t offset)
{
    if (::fseeko(file, off_t(offset), SEEK_SET) != 0)
        ThrowReadError(errno);
}

// Reads the whole file in the watch's code page, stopping before the first
// piece the watch refuses; whether all of it was read.
bool DecodeWatched(FILE* file, EditDocument& document, int64_t size, DecodeWatch& watch)
{
    SeekTo(file, 0);
    EditDocument::Loader loader(document, size);
    FileDecoder(file, loader).decode(watch.codePage, size, &watch);
    return watch.valid;
}

// A declaration read from the text byte by byte cannot be right about a page
// of two- or four-byte units; nor is one of use that cannot be read here.
bool CanReadDeclaration(int32_t codePage)
{
    switch (codePage) {
    case CodePages::kUtf16LE:
    case CodePages::kUtf16BE:
    case CodePages::kUtf32LE:
    case CodePages::kUtf32BE:
        return false;
    default:
        return CodePages::IsSupported(codePage);
    }
}

// Whether the page has every ASCII character (nearly all do, not every one).
bool HoldsAscii(int32_t codePage)
{
    char16_t ascii[0x80];
    for (char16_t unit = 0; unit < 0x80; ++unit)
        ascii[unit] = unit;
    return CodePages::FindUnencodable(ascii, std::size(ascii), codePage) == std::size(ascii);
}

char32_t CharacterAt(const char16_t* units, size_t count, size_t index)
{
    const char16_t unit = units[index];
    if (IsHighSurrogate(unit) && index + 1 < count && IsLowSurrogate(units[index + 1]))
        return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[index + 1]) - 0xDC00);
    return unit;
}

// Writes UTF-8 text with each line break (CR LF, CR or LF, as the document
// divides its lines) replaced by lineBreak, in large pieces.
void WriteUtf8Lines(QByteArrayView text, const std::string& lineBreak, bool mark, platform::AtomicFile& target)
{
    std::string piece;
    piece.reserve(kWritePieceBytes + lineBreak.size());
    if (mark)
        piece.append(CodePageMark(CodePages::kUtf8));
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* lineFeed = nullptr; // the next LF at or after `at`, or end; found again once passed
    while (at < end) {
        if (!lineFeed || lineFeed < at) {
            lineFeed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            if (!lineFeed)
                lineFeed = end;
        }
        const char* lineEnd = lineFeed;
        const char* next = lineFeed < end ? lineFeed + 1 : end;
        if (const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(lineFeed - at)))) {
            lineEnd = cr;
            next = cr + 1 == lineFeed && lineFeed < end ? lineFeed + 1 : cr + 1;
        }
        piece.append(at, size_t(lineEnd - at));
        if (lineEnd < end)
            piece.append(lineBreak);
        at = next;
        if (piece.size() >= kWritePieceBytes) {
            target.Write(piece.data(), piece.size());
            piece.clear();
        }
    }
    target.Write(piece.data(), piece.size());
}

} // namespace

EncodingChoice ChooseDocumentEncoding(const char* head, size_t headSize, int64_t fileSize, int32_t defaultCodePage)
{
    const EncodingChoice marked = MarkedEncoding(head, headSize, fileSize);
    if (defaultCodePage > 0) {
        if (const size_t own = StrippedMarkLength(defaultCodePage, head, headSize))
            return {defaultCodePage, false, own};
        return marked.codePage >= 0 ? marked : EncodingChoice{defaultCodePage, false, 0};
    }
    if (marked.codePage >= 0)
        return marked;
    int32_t declared = -1;
    if (defaultCodePage < 0 && DetectDeclaredCharset(head, declared) && CanReadDeclaration(declared))
        return {declared, false, 0, true};
    const LoadEncoding chosen = ChooseLoadEncoding(head, size_t(fileSize), CodePages::kAnsi, 0, kNoSniffHint);
    return {chosen.codePage, chosen.utf8IfValid, 0};
}

FileEncoding LoadDocumentText(EditDocument& document, const QString& path, int32_t defaultCodePage)
{
    struct stat status {};
    FilePointer file = OpenForReading(path, status);
    const int64_t size = status.st_size;
    std::string head(size_t(std::min<int64_t>(size, kHeadBytes)) + 1, '\0');
    const size_t headSize = std::fread(head.data(), 1, head.size() - 1, file.get());
    if (std::ferror(file.get()))
        ThrowReadError(errno);
    EncodingChoice choice = ChooseDocumentEncoding(head.data(), headSize, size, defaultCodePage);
    const int32_t ansi = CodePages::Resolve(CodePages::kAnsi);

    if (choice.declared) {
        DecodeWatch watch{choice.codePage};
        if (DecodeWatched(file.get(), document, size, watch))
            return {choice.codePage, false};
        // A text that is not in the set it declares is read as though it declared
        // nothing, so that saving it gives back every byte.
        const bool notUtf8 = choice.codePage == CodePages::kUtf8;
        choice = ChooseDocumentEncoding(head.data(), headSize, size, CodePages::kAnsi);
        if (notUtf8)
            choice.utf8IfValid = false;
    }
    if (choice.utf8IfValid) {
        DecodeWatch watch{CodePages::kUtf8};
        if (DecodeWatched(file.get(), document, size, watch))
            return {CodePages::kUtf8, false};
        // The rare file that is not valid UTF-8 is read again as ANSI.
        choice = {CodePages::kAnsi, false, 0};
    }

    int32_t codePage = CodePages::Resolve(choice.codePage);
    if (!CodePages::IsSupported(codePage))
        codePage = ansi;
    SeekTo(file.get(), int64_t(choice.markLength));
    const bool wide = codePage == CodePages::kUtf16LE || codePage == CodePages::kUtf16BE;
    EditDocument::Loader loader(document, wide ? size / 2 : size);
    FileDecoder decoder(file.get(), loader);
    decoder.decode(codePage, size - int64_t(choice.markLength), nullptr);
    return {codePage, choice.markLength > 0, decoder.lossy()};
}

UnencodableCharacter FindUnencodableCharacter(const EditDocument& document, int32_t codePage)
{
    codePage = CodePages::Resolve(codePage);
    // The pages of Unicode hold every character the document holds (it is
    // UTF-8 inside, so no surrogate without its partner).
    if (CodePages::IsUnicode(codePage) || !CodePages::IsSupported(codePage))
        return {};
    const bool holdsAscii = HoldsAscii(codePage);
    const QByteArrayView text = document.utf8Text();
    const char* const bytes = text.data();
    const size_t size = size_t(text.size());
    std::vector<char16_t> units;
    int64_t unitsBefore = 0;   // offset of the piece in the document
    for (size_t at = 0; at < size;) {
        size_t take = std::min(kSearchPieceBytes, size - at);
        if (at + take < size)
            take -= IncompleteTail(bytes + at, take, CodePages::kUtf8);
        // ASCII, most of most documents, is one unit per byte and needs no decoding.
        if (holdsAscii && !HasNonAsciiByte(bytes + at, take)) {
            unitsBefore += int64_t(take);
            at += take;
            continue;
        }
        units.resize(CodePages::MaxDecodedUnits(take, CodePages::kUtf8));
        const int64_t decoded = CodePages::Decode(bytes + at, take, CodePages::kUtf8, units.data());
        const size_t count = size_t(std::max<int64_t>(decoded, 0));
        const size_t found = CodePages::FindUnencodable(units.data(), count, codePage);
        if (found < count) {
            const int32_t line = document.lineFromOffset(int32_t(unitsBefore + int64_t(found)));
            return {line, CharacterAt(units.data(), count, found)};
        }
        unitsBefore += int64_t(count);
        at += take;
    }
    return {};
}

int32_t DeclaredCodePage(const EditDocument& document)
{
    const QByteArrayView text = document.utf8Text();
    const std::string head(text.data(), std::min<size_t>(size_t(text.size()), kHeadBytes));
    int32_t codePage = -1;
    return DetectDeclaredCharset(head.c_str(), codePage) ? codePage : -1;
}

void SaveDocumentText(const EditDocument& document, const QString& path, int32_t codePage, bool mark,
                      QStringView lineBreak)
{
    if (!CodePages::IsSupported(codePage))
        throw Exception(u"The code page " + QString::number(codePage).toStdU16String() + u" cannot be written here.");
    try {
        platform::AtomicFile target(platform::EncodeFileName(path).toStdString());
        WriteDocumentText(document, target, codePage, mark, lineBreak);
        target.Commit();
    } catch (const platform::AtomicFileError& error) {
        ThrowWriteError(QString::fromStdU16String(error.Message()));
    }
}

void WriteDocumentText(const EditDocument& document, platform::AtomicFile& target, int32_t codePage, bool mark,
                       QStringView lineBreak)
{
    if (codePage == CodePages::kUtf8) {
        // The document holds its text as UTF-8 already: it goes out as it is,
        // only the line breaks change, unless something in it is not valid
        // UTF-8 (then decoding line by line decides what it becomes).
        const QByteArrayView text = document.utf8Text();
        if (CodePages::IsValidUtf8(text.data(), size_t(text.size()))) {
            WriteUtf8Lines(text, lineBreak.toUtf8().toStdString(), mark, target);
            return;
        }
    }
    // The stream has a descriptor of its own, so closing it leaves the file's open.
    const int own = ::dup(target.Descriptor());
    FilePointer file(own >= 0 ? ::fdopen(own, "wb") : nullptr);
    if (!file) {
        const int error = errno;
        if (own >= 0)
            ::close(own);
        ThrowWriteError(QString::fromLocal8Bit(std::strerror(error)));
    }
    EncodedTextWriter writer(file.get(), codePage);
    if (mark)
        writer.writeMark();
    const std::string lineBreakBytes =
        writer.encode(reinterpret_cast<const char16_t*>(lineBreak.utf16()), size_t(lineBreak.size()));
    document.forEachLine([&](int32_t line, const QString& text) {
        if (line > 0)
            writer.writeEncoded(lineBreakBytes);
        writer.writeText(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    });
    if (!writer.finish())
        ThrowWriteError(QString::fromLocal8Bit(std::strerror(writer.error())));
}
