#pragma once
// StrStoreW: the program's string. A growable buffer of UTF-16 code units
// with an explicit length and capacity, always terminated by a NUL unit.
// Lengths, capacities and indexes count code units. Ranges given by first
// and last position are inclusive.

#include <cstddef>
#include <cstdint>

class Exception;
class QString;

class StrStoreW {
public:
    // Flag of the constructors that take one: the capacity is length + 1, no slack.
    static constexpr unsigned kExactCapacity = 0x1;

    // --- Construction -----------------------------------------------------
    StrStoreW();                                              // empty, capacity 32
    explicit StrStoreW(const char* ansiText);                 // from the ANSI code page
    explicit StrStoreW(const char16_t* text);                 // null counts as empty
    StrStoreW(const char16_t* text, unsigned flags);
    StrStoreW(const char16_t* start, const char16_t* end, unsigned flags); // inclusive range
    StrStoreW(int unused, unsigned capacity);                 // empty with a given capacity
    explicit StrStoreW(int value);                            // decimal text
    StrStoreW(const StrStoreW& other);
    explicit StrStoreW(const StrStoreW* other);               // null gives the empty string
    explicit StrStoreW(const QString& copyfrom);              // exact capacity
    StrStoreW(const StrStoreW& other, unsigned flags);
    StrStoreW(StrStoreW&& other) noexcept;
    ~StrStoreW();

    StrStoreW& operator=(const StrStoreW& other);             // as setStringAndStringLength
    StrStoreW& operator=(StrStoreW&& other) noexcept;

    // wchar_t is 32-bit here: an L"..." literal must not compile silently.
    StrStoreW(const wchar_t*) = delete;
    StrStoreW(const wchar_t*, unsigned) = delete;

    // --- Reading ----------------------------------------------------------
    char16_t* getString() const { return data_; }
    uint32_t getLength() const { return length_; }
    uint32_t getCapacity() const { return capacity_; }
    bool isEmpty() const { return length_ == 0; }
    QString toQString() const;

    // 1 when both have the same length and equal texts ignoring case, else 0.
    static int equalsNoCase(const StrStoreW& a, const StrStoreW& b);

    // --- Assigning --------------------------------------------------------
    void setString(const char16_t* text);
    void setStringAndStringLength(const char16_t* text, int n);
    void setStringAndStringLength(const char* ansiText, int n);
    // Decodes bytes of any code page. Returns the new length; 0 or -1 on the fallbacks to ANSI.
    int64_t setStringFromCodePage(const char* bytes, int64_t byteCount, int32_t codePage);
    void setStringLength(uint32_t size, const char16_t* fill);
    int adoptBuffer(char16_t* mallocBuffer, uint32_t n);
    void setRange(const char16_t* first, const char16_t* last);
    void setRangeA(const char* first, const char* last);
    void setSubstring(const StrStoreW& source, int first, int last);
    void unAllocate(uint32_t needed);
    // Cuts the text to newLength units (a longer length changes nothing) and gives the
    // buffer's memory beyond the text back, so that a large text can be consumed from its end.
    void truncateAndShrink(uint32_t newLength);

    // --- Appending --------------------------------------------------------
    void appendString(const char16_t* text, int n = -1, bool dropTrailingNuls = false);
    void appendString(const StrStoreW& text) { appendString(text.data_, int(text.length_)); }
    void appendStringA(const char* ansiText, int n = -1);
    StrStoreW& appendExceptionText(const Exception& exception);

    // --- Removing and editing in place -------------------------------------
    // Flags of removeChars, tried in this order; the first one given acts.
    static constexpr unsigned kRemoveLast = 0x1;                   // none when n exceeds the length
    static constexpr unsigned kRemoveLeadingSpacesAndBars = 0x2;   // the leading run of " " and "|"
    static constexpr unsigned kRemoveFirst = 0x4;                  // all when n reaches the length
    int removeChars(int n, unsigned flags);
    int truncateAtChar(char16_t c);
    // Modes of trim: the ends white space is removed from.
    static constexpr int kTrimBothEnds = 0;
    static constexpr int kTrimStart = 1;
    static constexpr int kTrimEnd = 2;
    void trim(int mode = kTrimBothEnds);
    int replaceChar(char16_t from, char16_t to);
    int replace(const char16_t* find, const char16_t* replacement, bool caseSensitive, bool firstOnly);

    // --- Conversions out (the caller owns what it receives) -----------------
    const char* getStringA(char** cache);
    // Both converters return the bytes written before any terminator and reuse *buffer
    // (allocated with new[]) while *capacity allows. Start with a null buffer and a capacity
    // of -1; without a capacity pointer every call allocates and the old buffer is not freed.
    // The UTF-8 form also writes a terminating NUL.
    // Flag of both converters: a new buffer is made just large enough, without the 1024 bytes of slack.
    static constexpr unsigned kExactBufferSize = 0x1;
    static int convertWideCharToMultiByte(const char16_t* text, char** buffer, int32_t codePage, int* capacity,
                                          int count, unsigned flags);
    static int convertUnicodeToUtf8(const char16_t* text, char** buffer, int* capacity, int count,
                                    unsigned flags);

    // --- Character references (text functions) ------------------------------
    // Flag of decodeEntities: return the number of references decoded (else 1
    // for a text without "&", 0 for any other).
    static constexpr unsigned kCountDecoded = 0x10;
    int decodeEntities(unsigned flags = 0);
    // Decodes the reference after an "&": returns its code point or 0; *used receives the
    // number of units taken after the "&" through the ";".
    static char32_t decodeCharacterReference(const char16_t* afterAmpersand, int* used);
    // Flags of encodeEntities; "&" is always encoded.
    static constexpr unsigned kKeepAngleBrackets = 0x02;   // "<" and ">" stay as they are
    static constexpr unsigned kKeepDoubleQuotes = 0x04;
    static constexpr unsigned kEncodeLessThan = 0x08;      // with kKeepAngleBrackets: "<" is encoded all the same
    StrStoreW& encodeEntities(const char16_t* source, int* outCount, unsigned flags);

    // --- Charsets, paths, extensions, URLs ----------------------------------
    char16_t* extractCharset(const char16_t* text);
    // Flags of extractExtension. Without a separator flag only the text's start ends the search for the ".".
    static constexpr unsigned kExtensionOfPath = 0x01;               // a file-path separator ends the search
    static constexpr unsigned kExtensionOfUrl = 0x02;                // "/" or "\" ends it
    static constexpr unsigned kExtensionOfLastUrlSegment = 0x04;     // the last segment without query and fragment
    static constexpr unsigned kExtensionBeforeLanguageCode = 0x08;   // "page.html.en" gives "html"
    StrStoreW& extractExtension(const char16_t* source, unsigned flags);
    // Flags of removeLastPathSegment: the separator (neither: -1).
    static constexpr unsigned kFilePathSegments = 0x01;
    static constexpr unsigned kUrlSegments = 0x02;
    int removeLastPathSegment(unsigned flags);
    // Flag of truncateAtLastBackslash and TruncateAtLastBackslash: cut at the
    // separator, dropping it, instead of after it.
    static constexpr unsigned kDropSeparator = 0x01;
    bool truncateAtLastBackslash(unsigned flags);
    int removeFragment(StrStoreW* removed);
    // Flag of findInCommaList, which finds nothing without it.
    static constexpr unsigned kFindListItem = 0x01;
    int findInCommaList(const char16_t* list, unsigned flags) const;

    // --- Searching ----------------------------------------------------------
    // Flags of find and FindEx.
    static constexpr unsigned kFindAtEnd = 0x02;        // only an occurrence that ends the text
    static constexpr unsigned kFindIgnoreCase = 0x04;
    int find(const char16_t* sub, unsigned flags) const;
    bool containsChar(char16_t c) const;
    // Flag of endsWith.
    static constexpr unsigned kEndsWithIgnoreCase = 0x01;
    bool endsWith(const char16_t* text, unsigned flags) const;
    bool endsWithCaseSensitive(const char16_t* text) const;
    bool endsWithNoCase(const char16_t* text) const;
    bool endsWithSpace() const;
    char16_t lastNonSpaceChar() const;

    // --- Command-line tokens -------------------------------------------------
    // Flags of takeFirstToken; source is trimmed in any case.
    static constexpr unsigned kTakeTokenOff = 0x01;       // source keeps only what follows the token
    static constexpr unsigned kQuotedTokenParts = 0x02;   // spaces inside double quotes belong to the token
    static constexpr unsigned kStripTokenQuotes = 0x04;
    void takeFirstToken(StrStoreW& source, unsigned flags);
    bool stripQuotes();
    int removeOptionWithValue(const char16_t* option);

    // --- Editing --------------------------------------------------------------
    // Flags of collapseWhiteSpace; without kRemoveWhiteSpaceRuns a run becomes one space.
    static constexpr unsigned kKeepQuotedWhiteSpace = 0x01;   // runs inside single or double quotes stay
    static constexpr unsigned kRemoveWhiteSpaceRuns = 0x02;
    void collapseWhiteSpace(unsigned flags);
    int removeTags();
    int keepLettersOnly();
    int toggleCase();
    int removeSuffixNoCase(const char16_t* suffix);
    int replaceLast(const char16_t* find, const char16_t* replacement);

private:
    // A string without a buffer (capacity 0) points data_ at this shared empty
    // text, so getString() is never null. Such a string is what a move leaves
    // behind and what a failed allocation leaves before its exception. Never
    // free, realloc or write to data_ while capacity_ is 0: grow it first
    // through reallocateExact or reserveForAppend.
    static char16_t noBuffer_[1];

    struct NoBuffer {};
    explicit StrStoreW(NoBuffer) noexcept {}

    // Replaces the buffer by a fresh one of exactly `capacity` units holding the empty text.
    void allocateExact(uint32_t capacity, const char* signature);
    // Resizes the buffer to exactly `capacity` units (> length_), keeping the text.
    void reallocateExact(uint32_t capacity, const char* signature);
    // Makes room for `count` more units behind the text, with the growth slack of appends.
    void reserveForAppend(uint32_t count, const char* signature);
    // Appends count units as they are (NULs included); the source must not lie in the own buffer.
    void appendRaw(const char16_t* text, uint32_t count);
    void appendOwnPart(const char16_t* text, uint32_t count);
    // Frees the buffer and leaves the string without one.
    void releaseBuffer() noexcept;
    // Frees the buffer, then throws EOutOfMemoryError with the signature.
    [[noreturn]] void failAllocation(const char* signature);
    void assignFromOutside(const char16_t* text, uint32_t n, const char* signature);
    void assignText(const char16_t* text, int n, const char* signature);
    void assignAnsi(const char* bytes, size_t n, const char* signature);
    void copyFrom(const StrStoreW& other, bool exact, const char* signature);
    // Constructor body: copies n units into a new buffer of max(n + 1, minimumCapacity) units.
    void initCopy(const char16_t* text, size_t n, uint32_t minimumCapacity, const char* signature);
    void truncateTo(uint32_t n) noexcept;

    char16_t* data_ = noBuffer_;
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
};

// Assigns the units [begin, end) through a copy, so that the range may lie in
// the target's own buffer.
void AssignUnitsCopy(StrStoreW& target, const char16_t* begin, const char16_t* end);

// The exception that replaces one caught inside a guarded operation:
// "*** An exception occurred (" + code + "). " + class name + ": " + message + ". ***".
Exception WrappedException(const char16_t* code, const Exception& caught);

// Swaps the two bytes of each of n UTF-16 units in place; returns the pointer past them.
char16_t* SwapByteOrder(char16_t* text, size_t n);
