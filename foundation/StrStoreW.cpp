/*
 * Implements a growable, NUL-terminated UTF-16 string on malloc memory, with conversions to and
 * from narrow encodings. Buffer pointer, length and capacity change together: capacity counts the
 * terminator, and capacity 0 means the shared empty text, which is not owned. Assignments that
 * need room allocate exactly, appends add slack, and both meet in a few private helpers. Sources
 * that point into the string's own buffer are copied out first where a reallocation could destroy
 * them. A failed allocation usually empties the string before EOutOfMemoryError is thrown.
 */
#include "foundation/StrStoreW.h"

#include "platform/CharClass.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace CodePages = platform::CodePages;

// Strings of capacity 0 all point here, so they still offer a readable terminator. It must stay
// zero and must never reach free or realloc.
char16_t StrStoreW::noBuffer_[1] = {0};

namespace {

// Capacities count UTF-16 units including the terminator, so this one holds 31 characters.
constexpr uint32_t kDefaultCapacity = 32;
constexpr uint32_t kShrinkCapacity = 1024;
// Length and capacity are stored in 32 bits. Sizes are therefore computed in a wider type and
// compared with this limit before they are narrowed.
constexpr uint64_t kMaxCapacity = std::numeric_limits<uint32_t>::max();

// Characters added beyond the need when an append grows the buffer, chosen by
// the length before the append: large texts are built with few reallocations.
uint32_t AppendSlack(uint32_t currentLength)
{
    if (currentLength <= 100)
        return 64;
    if (currentLength <= 1000)
        return 200;
    if (currentLength <= 10000)
        return 1000;
    if (currentLength <= 100000)
        return 10000;
    return 100000;
}

// The addresses are compared as integers because ordering pointers into unrelated arrays has no
// specified result. The end is exclusive.
bool LiesWithin(const void* p, const char16_t* begin, size_t units)
{
    const auto address = reinterpret_cast<uintptr_t>(p);
    const auto start = reinterpret_cast<uintptr_t>(begin);
    return address >= start && address < start + units * sizeof(char16_t);
}

// Each byte becomes one unit, which is right for ASCII only.
std::u16string Widen(const char* ascii)
{
    return std::u16string(ascii, ascii + std::strlen(ascii));
}

[[noreturn]] void ThrowOutOfMemory(const char* signature)
{
    throw EOutOfMemoryError(Widen(signature));
}

// An oversized request gives null like a failed malloc, so callers need just one check.
char16_t* AllocateUnits(uint64_t units)
{
    if (units > kMaxCapacity)
        return nullptr;
    return static_cast<char16_t*>(std::malloc(size_t(units) * sizeof(char16_t)));
}

// Buffers held here come from malloc and may be handed over to a string, which releases them with
// free; delete would not match.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using UnitBuffer = std::unique_ptr<char16_t, FreeDeleter>;

// ANSI text decoded into a scratch buffer; short texts stay on the stack.
class AnsiDecoding {
public:
    // Decodes in the constructor. The units live inside this object or its heap block, so they are
    // valid only as long as the object is.
    AnsiDecoding(const char* bytes, size_t n, const char* signature)
    {
        // The worst-case size is asked for first, so a single decoding pass is enough and the
        // 256-unit local array can be chosen up front.
        const size_t maxUnits = CodePages::MaxDecodedUnits(n, CodePages::kAnsi);
        char16_t* out = local_;
        if (maxUnits > std::size(local_)) {
            heap_.reset(AllocateUnits(uint64_t(maxUnits)));
            if (!heap_)
                ThrowOutOfMemory(signature);
            out = heap_.get();
        }
        const int64_t decoded = CodePages::Decode(bytes, n, CodePages::kAnsi, out);
        if (decoded < 0)
            throw Exception(u"StrStoreW::setStringAndStringLength(): needed<0");
        units_ = out;
        count_ = size_t(decoded);
    }
    const char16_t* units() const { return units_; }
    size_t count() const { return count_; }

private:
    char16_t local_[256];
    UnitBuffer heap_;
    const char16_t* units_ = nullptr;
    size_t count_ = 0;
};

void ShowUndecodableBox(int32_t codePage)
{
    std::u16string text = u"StrStoreW::setStringFromCodePage(): MultiByteToWideChar() failed with codepage ";
    text += Widen(std::to_string(codePage).c_str());
    platform::ShowSystemMessageBox(nullptr, text, u"Error", platform::MB_ICONERROR);
}

// The caller-held narrow buffer of the converters: reused while its known
// capacity holds `required` bytes, else replaced by one of `newSize` bytes.
// The old buffer is freed only when its capacity was known (>= 0).
char* ProvideNarrowBuffer(char** buffer, int* capacity, int64_t required, int64_t newSize,
                          const char16_t* failure)
{
    // Without a capacity pointer the old size is unknown, so a new buffer is allocated each time.
    if (capacity && *capacity >= required && *buffer)
        return *buffer;
    if (newSize > std::numeric_limits<int>::max())
        throw Exception(failure);
    char* fresh = new (std::nothrow) char[size_t(newSize)];
    if (!fresh)
        throw Exception(failure);
    // The old buffer goes only after the new one exists, so a throw above leaves the caller's
    // pointer and capacity valid.
    if (capacity && *capacity >= 0)
        delete[] *buffer;
    *buffer = fresh;
    if (capacity)
        *capacity = int(newSize);
    return fresh;
}

// A lone surrogate becomes U+FFFD; out must hold 3 bytes per unit.
size_t EncodeUtf8(const char16_t* text, size_t count, char* out)
{
    // Writes no terminator. Three bytes per unit suffice because a surrogate pair takes four bytes
    // for two units.
    unsigned char* p = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
            continue;
        }
        // Two bytes cover U+0080 to U+07FF: U+00E9 becomes C3 A9.
        if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate counts as a pair only when a low one follows within count, so a
            // pair cut off by the end is treated as a lone surrogate.
            const bool pairs = c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (pairs) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98
                // 80. The increment consumes the second unit.
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                continue;
            }
            c = 0xFFFD;
        }
        *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    return size_t(reinterpret_cast<char*>(p) - out);
}

} // namespace

// --- Buffer management ---------------------------------------------------------

void StrStoreW::releaseBuffer() noexcept
{
    // Capacity decides ownership: the shared empty text has capacity 0 and is not freed.
    // Afterwards the string is empty and usable again.
    if (capacity_ != 0)
        std::free(data_);
    data_ = noBuffer_;
    length_ = 0;
    capacity_ = 0;
}

void StrStoreW::failAllocation(const char* signature)
{
    // The text is given up before the throw. This also matters in constructors, where the
    // destructor does not run after an exception.
    releaseBuffer();
    ThrowOutOfMemory(signature);
}

// Discards the text and leaves the string empty with its own buffer. The capacity must be at least
// 1, for the terminator.
void StrStoreW::allocateExact(uint32_t capacity, const char* signature)
{
    char16_t* fresh = AllocateUnits(capacity);
    if (!fresh)
        failAllocation(signature);
    releaseBuffer();
    data_ = fresh;
    capacity_ = capacity;
    data_[0] = 0;
}

// Keeps the text, so the new capacity must exceed the current length.
void StrStoreW::reallocateExact(uint32_t capacity, const char* signature)
{
    // The shared empty text was not allocated by malloc, so it cannot be passed to realloc.
    if (capacity_ == 0) {
        allocateExact(capacity, signature);
        return;
    }
    // When realloc fails the old block still exists; failAllocation then frees it through data_.
    auto* grown = static_cast<char16_t*>(std::realloc(data_, size_t(capacity) * sizeof(char16_t)));
    if (!grown)
        failAllocation(signature);
    data_ = grown;
    capacity_ = capacity;
}

// Guarantees room for count more units plus the terminator. With length 31 and capacity 32, adding
// 10 needs 42 and allocates 42 + 64 = 106.
void StrStoreW::reserveForAppend(uint32_t count, const char* signature)
{
    const uint64_t needed = uint64_t(length_) + count + 1;
    if (needed <= capacity_)
        return;
    const uint64_t grown = needed + AppendSlack(length_);
    if (grown > kMaxCapacity)
        failAllocation(signature);
    reallocateExact(uint32_t(grown), signature);
}

void StrStoreW::truncateTo(uint32_t n) noexcept
{
    // Besides saving work, this return keeps an empty bufferless string from writing to the shared
    // terminator. The new length must lie within the buffer.
    if (n == length_)
        return;
    length_ = n;
    data_[n] = 0;
}

// Meant for a string that holds no text yet: with a bufferless source and no exact flag it returns
// without changing anything.
void StrStoreW::copyFrom(const StrStoreW& other, bool exact, const char* signature)
{
    if (other.capacity_ == 0 && !exact)
        return;
    // A source using less than half its buffer is copied tightly. Length 10 in capacity 32 gives
    // 11; length 20 keeps 32.
    const bool tight = exact || uint64_t(other.length_) * 2 < other.capacity_;
    const uint32_t capacity = tight ? other.length_ + 1 : other.capacity_;
    allocateExact(capacity, signature);
    std::memcpy(data_, other.data_, size_t(other.length_) * sizeof(char16_t));
    length_ = other.length_;
    data_[length_] = 0;
}

// --- Construction ------------------------------------------------------------------

StrStoreW::StrStoreW()
{
    allocateExact(kDefaultCapacity, "StrStoreW::StrStoreW(void)");
}

StrStoreW::StrStoreW(const char* ansiText)
{
    allocateExact(kDefaultCapacity, "StrStoreW::StrStoreW(const char *)");
    try {
        setStringAndStringLength(ansiText, -1);
    } catch (...) {
        // A throwing constructor gets no destructor call, so the buffer must be released here.
        releaseBuffer();
        throw;
    }
}

// Fills a string under construction. minimumCapacity is a floor: three characters get 32 units
// with the default floor and 4 with a floor of 1.
void StrStoreW::initCopy(const char16_t* text, size_t n, uint32_t minimumCapacity, const char* signature)
{
    if (n + 1 > kMaxCapacity)
        failAllocation(signature);
    allocateExact(std::max(uint32_t(n) + 1, minimumCapacity), signature);
    // The text pointer may be null when n is 0, and memcpy must not be given a null pointer.
    if (n > 0)
        std::memcpy(data_, text, n * sizeof(char16_t));
    length_ = uint32_t(n);
    data_[length_] = 0;
}

StrStoreW::StrStoreW(const char16_t* text)
{
    initCopy(text, platform::TextLength(text), kDefaultCapacity, "StrStoreW::StrStoreW(const wchar_t *)");
}

StrStoreW::StrStoreW(const char16_t* text, unsigned flags)
{
    initCopy(text, platform::TextLength(text), (flags & kExactCapacity) ? 1 : kDefaultCapacity,
             "StrStoreW::StrStoreW(const wchar_t *, unsigned)");
}

StrStoreW::StrStoreW(const char16_t* start, const char16_t* end, unsigned flags)
{
    // The end pointer is inclusive, so start == end means one character. A null or reversed range
    // gives an empty string.
    const size_t count = (start && end && end >= start) ? size_t(end - start) + 1 : 0;
    initCopy(start, count, (flags & kExactCapacity) ? 1 : kDefaultCapacity,
             "StrStoreW::StrStoreW(const wchar_t *start, const wchar_t *end, unsigned)");
    // A NUL inside the range ends the text there.
    length_ = uint32_t(platform::TextLength(data_));
}

// The unnamed int only selects this overload. Capacity includes the terminator, which is why 0 is
// raised to 1.
StrStoreW::StrStoreW(int, unsigned capacity)
{
    allocateExact(capacity == 0 ? 1 : capacity, "StrStoreW::StrStoreW(int, unsigned)");
}

StrStoreW::StrStoreW(int value)
{
    allocateExact(kDefaultCapacity, "StrStoreW::StrStoreW(int)");
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    for (const char* p = digits; p != result.ptr; ++p)
        data_[length_++] = char16_t(*p);
    data_[length_] = 0;
}

StrStoreW::StrStoreW(const StrStoreW& other)
{
    copyFrom(other, false, "StrStoreW::StrStoreW(const StrStoreW &)");
}

StrStoreW::StrStoreW(const StrStoreW* other)
{
    if (other)
        copyFrom(*other, false, "StrStoreW::StrStoreW(const StrStoreW &)");
    else
        allocateExact(kDefaultCapacity, "StrStoreW::StrStoreW(void)");
}

StrStoreW::StrStoreW(const QString& copyfrom)
{
    // The length comes from the QString, so embedded NULs are kept; the floor of 1 makes the
    // buffer tight.
    initCopy(reinterpret_cast<const char16_t*>(copyfrom.utf16()), size_t(copyfrom.size()), 1,
             "StrStoreW::StrStoreW(const UnicodeString &copyfrom)");
}

StrStoreW::StrStoreW(const StrStoreW& other, unsigned flags)
{
    copyFrom(other, (flags & kExactCapacity) != 0, "StrStoreW::StrStoreW(const StrStoreW &, unsigned)");
}

// The moved-from string has no buffer (capacity 0, the shared empty text);
// every member still works on it and allocates when it needs room.
StrStoreW::StrStoreW(StrStoreW&& other) noexcept
    : data_(other.data_), length_(other.length_), capacity_(other.capacity_)
{
    // The source must forget the buffer, or both destructors would free it.
    other.data_ = noBuffer_;
    other.length_ = 0;
    other.capacity_ = 0;
}

StrStoreW::~StrStoreW()
{
    releaseBuffer();
}

StrStoreW& StrStoreW::operator=(const StrStoreW& other)
{
    // Self-assignment is caught in assignText, which returns when given the string's own pointer
    // and full length. An existing buffer is reused if it is large enough.
    setStringAndStringLength(other.data_, int(other.length_));
    return *this;
}

StrStoreW& StrStoreW::operator=(StrStoreW&& other) noexcept
{
    if (this != &other) {
        // After the release this string is in the bufferless state, and the swaps pass that state
        // to the source.
        releaseBuffer();
        std::swap(data_, other.data_);
        std::swap(length_, other.length_);
        std::swap(capacity_, other.capacity_);
    }
    return *this;
}

// --- Reading ---------------------------------------------------------------------

QString StrStoreW::toQString() const
{
    // The explicit length carries embedded NULs over into the QString.
    return QString(reinterpret_cast<const QChar*>(data_), qsizetype(length_));
}

int StrStoreW::equalsNoCase(const StrStoreW& a, const StrStoreW& b)
{
    try {
        if (a.length_ != b.length_)
            return 0;
        return platform::EqualsNoCaseN(a.data_, b.data_, a.length_) ? 1 : 0;
    } catch (const Exception& e) {
        throw WrappedException(u"2011041295", e);
    }
}

// --- Assigning ----------------------------------------------------------------------

void StrStoreW::assignFromOutside(const char16_t* text, uint32_t n, const char* signature)
{
    // Growth here is exact: 10 characters get a capacity of 11, without the slack that appends
    // add.
    if (uint64_t(n) + 1 > capacity_) {
        // Nothing of the old text is kept, so a fresh block avoids realloc's copy.
        char16_t* fresh = AllocateUnits(uint64_t(n) + 1);
        if (!fresh)
            failAllocation(signature);
        // The copy is made before the old buffer is released, so the source may still lie in it.
        std::memcpy(fresh, text, size_t(n) * sizeof(char16_t));
        releaseBuffer();
        data_ = fresh;
        capacity_ = n + 1;
    } else {
        // A long-lived string that once held a large text gives memory back.
        if (capacity_ > kShrinkCapacity && n < 127 && !LiesWithin(text, data_, capacity_))
            unAllocate(n + 1);
        // The source can lie in this same buffer and overlap the target, which memcpy does not
        // allow. In that case the shrinking above is skipped too, as it would discard the source.
        std::memmove(data_, text, size_t(n) * sizeof(char16_t));
    }
    length_ = n;
    data_[n] = 0;
}

void StrStoreW::setString(const char16_t* text)
{
    assignText(text, -1, "StrStoreW::setString()");
}

void StrStoreW::setStringAndStringLength(const char16_t* text, int n)
{
    assignText(text, n, "StrStoreW::setStringAndStringLength()");
}

void StrStoreW::assignText(const char16_t* text, int n, const char* signature)
{
    // Null counts as empty text, whatever n says.
    if (!text) {
        assignFromOutside(u"", 0, signature);
        return;
    }
    // The whole own text is already in place. A shorter n from the same pointer does not match and
    // goes on to the part handling below.
    if (text == data_ && (n < 0 || uint32_t(n) == length_))
        return;
    const size_t count = n < 0 ? platform::TextLength(text) : size_t(n);
    if (count + 1 > kMaxCapacity)
        ThrowOutOfMemory(signature);
    if (LiesWithin(text, data_, length_)) {
        // A part of the own text: taken out first, then assigned like any other text.
        StrStoreW copy{NoBuffer{}};
        // The copy starts without a buffer, so it makes a single allocation of the exact size.
        copy.assignFromOutside(text, uint32_t(count), signature);
        assignFromOutside(copy.data_, copy.length_, signature);
        return;
    }
    assignFromOutside(text, uint32_t(count), signature);
}

void StrStoreW::assignAnsi(const char* bytes, size_t n, const char* signature)
{
    if (!bytes || n == 0) {
        assignFromOutside(u"", 0, signature);
        return;
    }
    const AnsiDecoding decoded(bytes, n, signature);
    const char16_t* units = decoded.units();
    // The text ends at the first decoded NUL even if n reaches further: the five bytes "ab\0cd"
    // give length 2. The UTF-16 overload with an explicit length keeps such NULs.
    const size_t untilNul = std::find(units, units + decoded.count(), u'\0') - units;
    if (untilNul + 1 > kMaxCapacity)
        ThrowOutOfMemory(signature);
    assignFromOutside(units, uint32_t(untilNul), signature);
}

void StrStoreW::setStringAndStringLength(const char* ansiText, int n)
{
    // A negative n means NUL-terminated; a null pointer leads to count 0 or is caught in
    // assignAnsi.
    const size_t count = (ansiText && n < 0) ? std::strlen(ansiText) : size_t(std::max(n, 0));
    assignAnsi(ansiText, count, "StrStoreW::setStringAndStringLength()");
}

// Returns the number of units decoded. Empty input gives 0, and so does a fallback to ANSI after
// the message box; -1 means that non-empty input decoded to nothing and was then read as ANSI.
int64_t StrStoreW::setStringFromCodePage(const char* bytes, int64_t byteCount, int32_t codePage)
{
    const char* signature = "StrStoreW::setStringFromCodePage()";
    if (!bytes || byteCount <= 0) {
        assignFromOutside(u"", 0, signature);
        return 0;
    }
    const auto n = size_t(byteCount);
    const char* ansiSignature = "StrStoreW::setStringAndStringLength()";
    if (!CodePages::IsSupported(codePage)) {
        ShowUndecodableBox(codePage);
        assignAnsi(bytes, n, ansiSignature);
        return 0;
    }
    // Decoded straight into the buffer the string then adopts: one pass, no copy.
    const uint64_t allocated = uint64_t(CodePages::MaxDecodedUnits(n, codePage)) + 1;
    // The scratch buffer owns its block until it is adopted, so a throw in between does not leak.
    // The string's old text stays intact meanwhile.
    UnitBuffer buffer(AllocateUnits(allocated));
    if (!buffer)
        ThrowOutOfMemory(signature);
    const int64_t decoded = CodePages::Decode(bytes, n, codePage, buffer.get());
    if (decoded < 0) {
        buffer.reset();
        ShowUndecodableBox(codePage);
        assignAnsi(bytes, n, ansiSignature);
        return 0;
    }
    if (decoded == 0) {
        buffer.reset();
        assignAnsi(bytes, n, ansiSignature);
        return -1;
    }
    // The narrowing is exact because AllocateUnits has already refused anything above the 32-bit
    // limit.
    uint32_t capacity = uint32_t(allocated);
    const uint32_t exact = uint32_t(decoded) + 1;
    // With 3001 units allocated and 1000 decoded, exact is 1001 and waste 2000, which is above
    // 3001 / 8 = 375, so the block is shrunk. Small remainders are not worth a realloc.
    const uint32_t waste = capacity - exact;
    // Multi-byte input leaves much of the worst-case buffer unused; give it back.
    if (waste >= 64 && waste > capacity / 8) {
        // A successful realloc has already disposed of the old block, so the owner must release
        // that pointer before taking the new one, or it would be freed twice. On failure the
        // larger block stays in use.
        if (auto* shrunk = static_cast<char16_t*>(std::realloc(buffer.get(), size_t(exact) * sizeof(char16_t)))) {
            (void)buffer.release();
            buffer.reset(shrunk);
            capacity = exact;
        }
    }
    buffer.get()[decoded] = 0;
    // From here on nothing can fail, so the old text is dropped only once its replacement is
    // ready.
    releaseBuffer();
    data_ = buffer.release();
    length_ = uint32_t(decoded);
    capacity_ = capacity;
    return decoded;
}

// size counts the terminator, and 0 is ignored. With a fill character the whole text is
// overwritten, old part included; without one the old text stays and growth is zeroed. "abc" with
// size 6 and no fill becomes "abc" plus two NULs, length 5.
void StrStoreW::setStringLength(uint32_t size, const char16_t* fill)
{
    if (size == 0)
        return;
    const uint32_t oldLength = length_;
    if (capacity_ < size)
        reallocateExact(size, "StrStoreW::setStringLength()");
    const uint32_t newLength = size - 1;
    if (fill)
        std::fill_n(data_, newLength, *fill);
    else if (newLength > oldLength)
        std::fill_n(data_ + oldLength, newLength - oldLength, u'\0');
    length_ = newLength;
    data_[newLength] = 0;
}

// Takes ownership of a malloc block that must have room for n + 1 units. Returns 0 when adopted;
// null empties the string, keeps its buffer and returns 1.
int StrStoreW::adoptBuffer(char16_t* mallocBuffer, uint32_t n)
{
    if (!mallocBuffer) {
        truncateTo(0);
        return 1;
    }
    // Being handed its own buffer back must not free it.
    if (mallocBuffer != data_)
        releaseBuffer();
    data_ = mallocBuffer;
    length_ = n;
    capacity_ = n + 1;
    data_[n] = 0;
    return 0;
}

void StrStoreW::setRange(const char16_t* first, const char16_t* last)
{
    // last is inclusive; a null or reversed range counts as empty.
    const size_t count = (first && last && last >= first) ? size_t(last - first) + 1 : 0;
    if (count + 1 > kMaxCapacity)
        ThrowOutOfMemory("StrStoreW::appendString()");
    // The test covers the whole capacity, not just the text, because shrinking may move the entire
    // block. The recursive call reads from the copy, so it does not come back here.
    if (count > 0 && LiesWithin(first, data_, capacity_)) {
        // Emptying and shrinking would destroy the range before it is read.
        StrStoreW copy{NoBuffer{}};
        copy.assignFromOutside(first, uint32_t(count), "StrStoreW::appendString()");
        setRange(copy.data_, copy.data_ + count - 1);
        return;
    }
    truncateTo(0);
    // The old text is already cut off, as a shrink discards it. The argument includes the
    // terminator.
    unAllocate(uint32_t(count) + 1);
    // As appendString: a range that starts with NUL appends nothing.
    if (count > 0 && first[0] != 0)
        appendRaw(first, uint32_t(count));
}

void StrStoreW::setRangeA(const char* first, const char* last)
{
    size_t count = 0;
    // Here a null last means that first is NUL-terminated; otherwise last is inclusive, as in
    // setRange.
    if (first)
        count = !last ? std::strlen(first) : (last >= first ? size_t(last - first) + 1 : 0);
    if (count + 1 > kMaxCapacity)
        ThrowOutOfMemory("StrStoreW::appendString()");
    truncateTo(0);
    unAllocate(uint32_t(count) + 1);
    appendStringA(first, int(count));
}

void StrStoreW::setSubstring(const StrStoreW& source, int first, int last)
{
    if (&source == this) {
        const StrStoreW copy(*this);
        setSubstring(copy, first, last);
        return;
    }
    // Both indexes are inclusive, and a negative or too large last means the end. From "hello", 1
    // to 3 gives "ell" and 1 to -1 gives "ello". An empty source gives end -1 and so an empty
    // result.
    const int end = (last < 0 || uint32_t(last) >= source.length_) ? int(source.length_) - 1 : last;
    const int start = std::max(first, 0);
    if (end < start) {
        setRange(nullptr, nullptr);
        return;
    }
    setRange(source.data_ + start, source.data_ + end);
}

// Reduces a buffer above 1024 units to 1024 when fewer than 128 are needed. The text is lost if it
// shrinks and untouched if it does not, so callers must be about to replace it.
void StrStoreW::unAllocate(uint32_t needed)
{
    if (capacity_ <= kShrinkCapacity || needed >= 128)
        return;
    auto* shrunk = static_cast<char16_t*>(std::realloc(data_, kShrinkCapacity * sizeof(char16_t)));
    if (!shrunk)
        failAllocation("StrStoreW::unAllocate()");
    data_ = shrunk;
    capacity_ = kShrinkCapacity;
    length_ = 0;
    data_[0] = 0;
}

// Unlike unAllocate this keeps the text. Length 50 in capacity 1000, cut to 10, leaves capacity
// 11; a newLength above the current length only trims the spare room.
void StrStoreW::truncateAndShrink(uint32_t newLength)
{
    if (capacity_ == 0)
        return;
    if (newLength < length_)
        truncateTo(newLength);
    if (capacity_ > length_ + 1) {
        // Shrinking in place cannot fail in practice; should it, the larger buffer stays.
        if (auto* shrunk = static_cast<char16_t*>(std::realloc(data_, size_t(length_ + 1) * sizeof(char16_t)))) {
            data_ = shrunk;
            capacity_ = length_ + 1;
        }
    }
}

// --- Appending -----------------------------------------------------------------------

void StrStoreW::appendRaw(const char16_t* text, uint32_t count)
{
    // Equality also grows, because the terminator needs a unit: in capacity 32, 21 + 10 fits and
    // 21 + 11 does not. The source must lie outside this buffer, since growing may move it.
    if (uint64_t(length_) + count >= capacity_) [[unlikely]]
        reserveForAppend(count, "StrStoreW::appendString()");
    std::memcpy(data_ + length_, text, size_t(count) * sizeof(char16_t));
    length_ += count;
    data_[length_] = 0;
}

// The part is appended to a copy and the copy assigned back, so the source
// stays valid while the buffer changes.
void StrStoreW::appendOwnPart(const char16_t* text, uint32_t count)
{
    const char* signature = "StrStoreW::appendString()";
    StrStoreW copy{NoBuffer{}};
    copy.copyFrom(*this, false, signature);
    copy.appendRaw(text, count);
    assignFromOutside(copy.data_, copy.length_, signature);
}

void StrStoreW::appendString(const char16_t* text, int n, bool dropTrailingNuls)
{
    // A leading NUL means nothing to append, even when n is positive.
    if (!text || text[0] == 0)
        return;
    size_t count;
    if (n < 0) {
        count = platform::TextLength(text);
        if (uint64_t(length_) + count + 1 > kMaxCapacity) [[unlikely]]
            failAllocation("StrStoreW::appendString()");
    } else {
        // An explicit n keeps embedded NULs. With dropTrailingNuls only those at the end go:
        // "ab\0\0" with n = 4 adds two units.
        count = size_t(n);
        if (dropTrailingNuls)
            while (count > 0 && text[count - 1] == 0)
                --count;
    }
    if (count == 0)
        return;
    // Growing the buffer could free the source before it is read, so a part of the own text takes
    // the detour through a copy.
    if (LiesWithin(text, data_, length_)) [[unlikely]] {
        appendOwnPart(text, uint32_t(count));
        return;
    }
    appendRaw(text, uint32_t(count));
}

void StrStoreW::appendStringA(const char* ansiText, int n)
{
    if (!ansiText)
        return;
    const size_t count = n < 0 ? std::strlen(ansiText) : size_t(n);
    if (count == 0)
        return;
    const AnsiDecoding decoded(ansiText, count, "StrStoreW::appendString()");
    if (decoded.count() + 1 > kMaxCapacity)
        failAllocation("StrStoreW::appendString()");
    // Trailing NULs are dropped so that a byte count including the terminator does not put a NUL
    // into the text.
    appendString(decoded.units(), int(decoded.count()), true);
}

StrStoreW& StrStoreW::appendExceptionText(const Exception& exception)
{
    appendString(exception.ClassName());
    appendString(u": ");
    appendString(exception.Message().data(), int(exception.Message().size()));
    return *this;
}

// --- Removing and editing in place -------------------------------------------------------

int StrStoreW::removeChars(int n, unsigned flags)
{
    // The flags are tested in a fixed order and the first match wins. Each branch returns the
    // number of characters removed; here an n beyond the length removes nothing.
    if (flags & kRemoveLast) {
        if (n <= 0 || uint32_t(n) > length_)
            return 0;
        truncateTo(length_ - uint32_t(n));
        return n;
    }
    if (flags & kRemoveLeadingSpacesAndBars) {
        uint32_t run = 0;
        while (run < length_ && (data_[run] == u' ' || data_[run] == u'|'))
            ++run;
        // A text made up entirely of spaces and bars is left as it is. " | x" loses three
        // characters; n plays no part in this mode.
        if (run == 0 || run == length_)
            return 0;
        std::memmove(data_, data_ + run, size_t(length_ - run) * sizeof(char16_t));
        truncateTo(length_ - run);
        return int(run);
    }
    if (flags & kRemoveFirst) {
        if (n < 0)
            return 0;
        // Unlike removal at the end, a count that is too large empties the string and returns the
        // old length.
        if (uint32_t(n) >= length_) {
            const int oldLength = int(length_);
            truncateTo(0);
            return oldLength;
        }
        std::memmove(data_, data_ + n, size_t(length_ - uint32_t(n)) * sizeof(char16_t));
        truncateTo(length_ - uint32_t(n));
        return n;
    }
    return 0;
}

// Removes c and everything after it: "key=value" cut at '=' becomes "key" and returns 3. Returns
// -1, with the text unchanged, when c does not occur.
int StrStoreW::truncateAtChar(char16_t c)
{
    const char16_t* begin = data_;
    const char16_t* end = begin + length_;
    const char16_t* found = std::find(begin, end, c);
    if (found == end)
        return -1;
    const auto index = uint32_t(found - begin);
    truncateTo(index);
    return int(index);
}

void StrStoreW::trim(int mode)
{
    uint32_t start = 0;
    uint32_t end = length_;
    // Any mode other than the two one-sided ones trims both ends. For text of spaces only, start
    // reaches end and the second loop has nothing left to do.
    if (mode != kTrimEnd)
        while (start < end && platform::IsSpace(data_[start]))
            ++start;
    if (mode != kTrimStart)
        while (end > start && platform::IsSpace(data_[end - 1]))
            --end;
    if (start == 0 && end == length_)
        return;
    // For " ab " start is 1 and end is 3: two units move to the front and the length becomes 2.
    if (start > 0)
        std::memmove(data_, data_ + start, size_t(end - start) * sizeof(char16_t));
    truncateTo(end - start);
}

int StrStoreW::replaceChar(char16_t from, char16_t to)
{
    int count = 0;
    for (uint32_t i = 0; i < length_; ++i) {
        if (data_[i] == from) {
            data_[i] = to;
            ++count;
        }
    }
    return count;
}

// Replaces matches from left to right without overlap and returns their number: "aaa" with "aa"
// replaced by "b" becomes "ba", count 1.
int StrStoreW::replace(const char16_t* find, const char16_t* replacement, bool caseSensitive, bool firstOnly)
{
    const size_t findLength = platform::TextLength(find);
    // Also protects the unsigned subtraction for lastStart, which would wrap if the search text
    // were longer than the string.
    if (length_ == 0 || findLength == 0 || findLength > length_)
        return 0;
    const size_t replacementLength = platform::TextLength(replacement);
    // Folded once, so most positions are rejected by comparing one character before the full
    // comparison runs.
    const char16_t firstFolded = platform::ToLower(find[0]);
    auto matchesAt = [&](size_t i) {
        if (caseSensitive)
            return data_[i] == find[0] && std::memcmp(data_ + i, find, findLength * sizeof(char16_t)) == 0;
        return platform::ToLower(data_[i]) == firstFolded && platform::EqualsNoCaseN(data_ + i, find, findLength);
    };

    const size_t lastStart = length_ - findLength;
    size_t i = 0;
    // The first match is sought before any allocation, so a text without one costs no memory and
    // keeps its buffer.
    while (i <= lastStart && !matchesAt(i))
        ++i;
    if (i > lastStart)
        return 0;

    // The result is built apart from this string, so find and replacement may even point into the
    // own text; it stays unchanged until the final move.
    StrStoreW result(0, length_ + 1);
    size_t copiedUpTo = 0;
    int count = 0;
    while (i <= lastStart) {
        if (!matchesAt(i)) {
            ++i;
            continue;
        }
        result.appendRaw(data_ + copiedUpTo, uint32_t(i - copiedUpTo));
        if (replacementLength > 0)
            result.appendRaw(replacement, uint32_t(replacementLength));
        ++count;
        // Continuing behind the match means that inserted text is not searched again.
        i += findLength;
        copiedUpTo = i;
        if (firstOnly)
            break;
    }
    result.appendRaw(data_ + copiedUpTo, uint32_t(length_ - copiedUpTo));
    *this = std::move(result);
    return count;
}

// --- Conversions out ------------------------------------------------------------------------

const char* StrStoreW::getStringA(char** cache)
{
    // Empty text returns this static string and leaves the cache untouched, so the pointer must
    // not be deleted.
    static const char emptyText[] = "";
    if (length_ == 0)
        return emptyText;
    std::string encoded;
    if (!CodePages::Encode(data_, length_, CodePages::kAnsi, encoded))
        throw Exception(u"StrStoreW::getStringA(): WideCharToMultiByte() failed");
    char* fresh = new (std::nothrow) char[encoded.size() + 1];
    if (!fresh)
        throw EOutOfMemoryError(u"StrStoreW::getStringA(): can't allocate memory");
    std::memcpy(fresh, encoded.data(), encoded.size());
    fresh[encoded.size()] = 0;
    // Without a cache the caller owns the new[] block.
    if (!cache)
        return fresh;
    // An unchanged conversion returns the old pointer, so pointers handed out earlier stay valid
    // until the text really differs.
    if (*cache && std::strcmp(*cache, fresh) == 0) {
        delete[] fresh;
        return *cache;
    }
    delete[] *cache;
    *cache = fresh;
    return fresh;
}

int StrStoreW::convertWideCharToMultiByte(const char16_t* text, char** buffer, int32_t codePage, int* capacity,
                                          int count, unsigned flags)
{
    // A missing text or buffer pointer gives -1 and a negative code page -4; otherwise the result
    // is the number of encoded bytes.
    if (!text || !buffer)
        return -1;
    if (codePage < 0)
        return -4;
    const size_t units = count < 0 ? platform::TextLength(text) : size_t(count);
    std::string encoded;
    if (!CodePages::Encode(text, units, codePage, encoded))
        throw Exception(u"StrStoreW::convertWideCharToMultiByte(): WideCharToMultiByte() failed");
    const auto needed = int64_t(encoded.size());
    // Without the exact flag the buffer gets 1024 bytes more than required, so a later, somewhat
    // longer text can reuse it.
    const int64_t size = (flags & kExactBufferSize) ? needed + 2 : needed + 1026;
    char* out = ProvideNarrowBuffer(buffer, capacity, needed + 2, size,
                                    u"StrStoreW::convertWideCharToMultiByte(): new char[] failed");
    std::memcpy(out, encoded.data(), encoded.size());
    return int(needed);
}

int StrStoreW::convertUnicodeToUtf8(const char16_t* text, char** buffer, int* capacity, int count, unsigned flags)
{
    if (!text || !buffer)
        return 0;
    const size_t units = count < 0 ? platform::TextLength(text) : size_t(count);
    // Four bytes per unit plus the terminator is more than EncodeUtf8 can write. Ten units require
    // 41 bytes and allocate 1065 unless the exact size is asked for.
    const int64_t worstCase = int64_t(units) * 4 + 1;
    const int64_t size = (flags & kExactBufferSize) ? worstCase : worstCase + 1024;
    char* out = ProvideNarrowBuffer(buffer, capacity, worstCase, size,
                                    u"StrStoreW::convertUnicodeToUtf8(): new char[] failed");
    const size_t written = EncodeUtf8(text, units, out);
    out[written] = 0;
    // The count leaves out the terminator.
    return int(written);
}

// --- Free functions ------------------------------------------------------------------------------

Exception WrappedException(const char16_t* code, const Exception& caught)
{
    // The exception is built and returned, not thrown; the caller throws it. Wrapping at several
    // levels nests the texts, so the codes show the path taken. A null code leaves the brackets
    // empty.
    std::u16string text = u"*** An exception occurred (";
    text += code ? code : u"";
    text += u"). ";
    text += caught.ClassName();
    text += u": ";
    text += caught.Message();
    text += u". ***";
    return Exception(std::move(text));
}

char16_t* SwapByteOrder(char16_t* text, size_t n)
{
    if (!text)
        return text;
    // Works in place: 0x1234 becomes 0x3412, and a second call restores it. The result points just
    // past the last swapped unit; null comes back unchanged.
    for (size_t i = 0; i < n; ++i)
        text[i] = char16_t((text[i] >> 8) | (text[i] << 8));
    return text + n;
}

void AssignUnitsCopy(StrStoreW& target, const char16_t* begin, const char16_t* end)
{
    if (!begin || begin >= end) {
        target.setString(u"");
        return;
    }
    // end is exclusive here while the constructor wants the last unit, hence the - 1. The separate
    // copy allows a range inside target, and the text stops at the first NUL.
    StrStoreW copy(begin, end - 1, 0);
    target = std::move(copy);
}
