/*
 * Keeps an ordered list of text entries, each with optional integers attached, and moves it to and
 * from a settings store. The list holds pointers to heap entries and hands the pointer list
 * underneath two callbacks to delete and copy them. In the store an entry is one string, with its
 * integers in a block before the text; encodeEntry writes that form and decodeNumbers with
 * setFromEncoded reads it, so they must change together. Saving runs from saveToRegistry through
 * writeEntries to encodeEntry, loading from loadFromRegistry through readEntries to
 * setFromEncoded. An integer of -1 means "not set" throughout.
 */
#include "foundation/StringArrayStoreW.h"

#include "foundation/OlmRegistryExW.h"
#include "foundation/StringFunctions.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Opens and closes the number block: the text "abc" with the numbers 5 and 7 is stored as
// "::2,5,7::abc", the count coming first.
constexpr char16_t kMarker[] = u"::";
// The prefix that keeps a text beginning with the marker from being read as numbers.
constexpr char16_t kTextOnlyPrefix[] = u"::1,-1::";

// Borrows the units of a text without owning them, so that both text forms share one comparison.
// It must not be used after the source text changes or goes away.
struct TextView {
    const char16_t* data;
    uint32_t length;
};

TextView TextViewOf(const char16_t* text)
{
    return {text, uint32_t(platform::TextLength(text))};
}

TextView TextViewOf(const StrStoreW& text)
{
    return {text.getString(), text.getLength()};
}

// Both texts must have at least n units; the callers check the lengths first.
bool SameUnitsCased(const char16_t* a, const char16_t* b, uint32_t n, bool caseSensitive)
{
    if (caseSensitive)
        return std::memcmp(a, b, size_t(n) * sizeof(char16_t)) == 0;
    return platform::EqualsNoCaseN(a, b, n);
}

bool SameText(TextView a, TextView b, bool caseSensitive)
{
    return a.length == b.length && SameUnitsCased(a.data, b.data, a.length, caseSensitive);
}

// An empty text stops at its NUL in the first test, so the second unit is not read past the end.
bool StartsWithMarker(const char16_t* text)
{
    return text[0] == u':' && text[1] == u':';
}

void AppendDecimal(StrStoreW& out, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so 16 are enough. The conversion writes
    // no NUL, which is why the length is passed on below.
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    char16_t units[16];
    int n = 0;
    for (const char* c = digits; c != end; ++c)
        units[n++] = char16_t(*c);
    out.appendString(units, n);
}

// Units of the new text that AddCompareBeforeParen compares: those before its first "(", when
// that stands at position 1 or later; otherwise the whole text (-1).
int64_t ComparedPrefix(const StrStoreW& text, unsigned flags)
{
    if (!(flags & StringArrayStoreW::AddCompareBeforeParen))
        return -1;
    const char16_t* const start = text.getString();
    const char16_t* const paren = std::find(start, start + text.getLength(), u'(');
    // "Song (live)" gives 5, the space included. "(live)" gives 0 and a text without "(" gives its
    // own length; both mean that the whole text is compared.
    const int64_t position = paren - start;
    return (position >= 1 && position < int64_t(text.getLength())) ? position : -1;
}

// With a prefix, only the first units of the entry count: for the added "Song (live)", an existing
// "Song book" matches too, because both begin with "Song ".
bool MatchesAddedText(const StrStoreW& entry, const StrStoreW& added, int64_t prefix, bool caseSensitive)
{
    if (prefix < 0)
        return SameText(TextViewOf(entry), TextViewOf(added), caseSensitive);
    return entry.getLength() >= uint64_t(prefix) &&
           SameUnitsCased(entry.getString(), added.getString(), uint32_t(prefix), caseSensitive);
}

QString StringValueName(int index)
{
    return QStringLiteral("String") + QString::number(index);
}

} // namespace

// --- StringArrayStoreObject -----------------------------------------------------------

StringArrayStoreObject::StringArrayStoreObject(const StrStoreW& text) : text_(text, StrStoreW::kExactCapacity) {}

StringArrayStoreObject::StringArrayStoreObject(const char16_t* text)
    : text_(text ? text : u"", StrStoreW::kExactCapacity)
{
}

// The numbers are copied into a store of their own, so that changing one entry leaves its copy as
// it was.
StringArrayStoreObject::StringArrayStoreObject(const StringArrayStoreObject& other)
    : text_(other.text_, StrStoreW::kExactCapacity),
      numbers_(other.numbers_ ? std::make_unique<IntStoreW>(*other.numbers_) : nullptr)
{
}

StringArrayStoreObject::~StringArrayStoreObject() = default;

bool StringArrayStoreObject::equals(const StringArrayStoreObject& other) const
{
    if (!SameText(TextViewOf(text_), TextViewOf(other.text_), true))
        return false;
    const uint32_t count = numbers_ ? numbers_->getCount() : 0;
    const uint32_t otherCount = other.numbers_ ? other.numbers_->getCount() : 0;
    // No number store and an empty one count as the same. Deciding here also keeps the call below
    // from going through a null pointer.
    if (count == 0 || otherCount == 0)
        return count == otherCount;
    return numbers_->equals(*other.numbers_) != 0;
}

// The store is created with the first number. The caller must keep n from 0 to INT32_MAX - 1,
// since n + 1 would overflow beyond that.
void StringArrayStoreObject::setNumber(int n, int32_t value)
{
    if (!numbers_)
        numbers_ = std::make_unique<IntStoreW>();
    numbers_->resize(n + 1, -1);
    (*numbers_)[n] = value;
}

void StringArrayStoreObject::dropUnsetNumbers()
{
    if (!numbers_)
        return;
    const int32_t* const items = numbers_->getItems();
    // An empty store passes this test as well and is dropped. One set number keeps the whole row,
    // so 5,-1 stays two numbers.
    if (std::all_of(items, items + numbers_->getCount(), [](int32_t value) { return value == -1; }))
        numbers_.reset();
}

// The text must begin with the marker. In "::2,5,7::abc" the count 2 is read up to its comma, then
// 5 up to a comma and 7 up to the closing marker, which leaves *textStart at "abc". On failure
// *textStart is not changed.
bool StringArrayStoreObject::decodeNumbers(const char16_t* encoded, const char16_t** textStart)
{
    const char16_t* end = nullptr;
    const int count = ParseInt(encoded + 2, &end);
    if (count < 1 || *end != u',')
        return false;
    const char16_t* position = end + 1;
    for (int i = 0; i < count; ++i) {
        // Each number is kept as soon as it is read, so a fault further on leaves it.
        setNumber(i, ParseInt(position, &end));
        // A comma must follow each number but the last, which needs the marker. A count that is
        // too large therefore ends at the first wrong separator, and the store grows only as
        // numbers are read.
        const bool last = i == count - 1;
        if (last ? !StartsWithMarker(end) : *end != u',')
            return false;
        position = end + (last ? 2 : 1);
    }
    *textStart = position;
    return true;
}

bool StringArrayStoreObject::setFromEncoded(OlmRegistryExW* store, const char16_t* encoded, bool expand)
{
    numbers_.reset();
    if (!encoded)
        encoded = u"";
    const char16_t* textStart = encoded;
    if (StartsWithMarker(encoded) && !decodeNumbers(encoded, &textStart)) {
        // With a broken block the text is what follows the last marker. "::2,5::abc" fails after
        // the 5, which stays as a number, and the text becomes "abc". The search can't come back
        // empty, as the text begins with a marker.
        text_.setString(encoded + FindLast(encoded, kMarker, kFindLastCaseSensitive) + 2);
        return false;
    }
    text_.setString(textStart);
    // Numbers that are all -1 read the same as none; dropping them lets an entry
    // stored behind the escaping prefix come back equal to what was saved.
    dropUnsetNumbers();
    if (expand && store)
        store->ExpandPathPlaceholders(text_);
    return true;
}

// --- List ----------------------------------------------------------------------------

bool DeleteStringArrayStoreObject(void* item)
{
    // The cast must name the real type, because deleting through void* would not run the
    // destructor that frees the text and the numbers.
    delete static_cast<StringArrayStoreObject*>(item);
    return true;
}

void* CopyStringArrayStoreObject(void* item)
{
    return item ? new StringArrayStoreObject(*static_cast<const StringArrayStoreObject*>(item)) : nullptr;
}

// A negative maximum means no limit; see cutToMaximum.
StringArrayStoreW::StringArrayStoreW(int32_t maximum)
    : PointerArrayManagerW(DeleteStringArrayStoreObject, CopyStringArrayStoreObject), maximum_(maximum)
{
}

StringArrayStoreObject* StringArrayStoreW::entryAt(int index) const
{
    // A negative index has to be caught before the cast, which would turn -1 into 4294967295.
    return index < 0 ? nullptr : itemAs<StringArrayStoreObject>(uint32_t(index));
}

const StringArrayStoreObject* StringArrayStoreW::getEntry(int index) const
{
    return entryAt(index);
}

// The type of text is known only from ptrtype, so a pointer that doesn't match it can't be noticed
// here. *outIndex stays -1 unless the new entry is still in the list at the end.
bool StringArrayStoreW::addStringEx2(const void* text, int ptrtype, int* outIndex, unsigned flags)
{
    if (outIndex)
        *outIndex = -1;
    if (ptrtype != PtrWideText && ptrtype != PtrStrStore)
        throw Exception(u"StringArrayStoreW::addStringEx2(): bad ptrtype");
    if (!text)
        return false;
    const auto* const wide = ptrtype == PtrWideText ? static_cast<const char16_t*>(text) : nullptr;
    const auto* const store = ptrtype == PtrStrStore ? static_cast<const StrStoreW*>(text) : nullptr;

    const uint32_t length = wide ? uint32_t(platform::TextLength(wide)) : store->getLength();
    if (length == 0 && !(flags & AddEmptyText))
        return (flags & AddEmptyIsSuccess) != 0;
    if (flags & AddUnlessPresent) {
        const unsigned findFlags = (flags & AddCaseSensitive) ? unsigned(FindCaseSensitive) : 0u;
        // Without FindReturnIndex the result is 1 or 0 and can serve as a condition; with it, a
        // match at index 0 would look like none.
        if (wide ? findString(wide, findFlags) : findString(*store, findFlags))
            return false;
    }

    auto entry = wide ? std::make_unique<StringArrayStoreObject>(wide) : std::make_unique<StringArrayStoreObject>(*store);
    // Only the new entry is trimmed; the tests for empty and already present texts have used the
    // text as given.
    if (flags & AddTrim)
        entry->text_.trim();
    int index = (flags & AddAtEnd) ? push(entry.get()) : insertAt(entry.get(), 0);
    // The list owns the entry only once the insertion has returned. If that throws, the unique_ptr
    // still frees it.
    entry.release();

    if (flags & AddRemoveEqual)
        removeEntriesEqualTo(&index, flags);
    const bool cut = (flags & AddNoCut) || cutToMaximum();
    // The cut may have removed the new entry itself: with a maximum of 10 and 10 entries, one
    // added at the end gets index 10 and is dropped again.
    if (outIndex && uint32_t(index) < getCount())
        *outIndex = index;
    return cut;
}

// Expects the new entry to be in the list already, at *index, and keeps *index pointing at it
// while others are removed.
void StringArrayStoreW::removeEntriesEqualTo(int* index, unsigned flags)
{
    StringArrayStoreObject* const added = entryAt(*index);
    const bool caseSensitive = (flags & AddCaseSensitive) != 0;
    int64_t prefix = ComparedPrefix(added->text_, flags);
    for (int i = 0; i < int(getCount());) {
        const StringArrayStoreObject* const other = entryAt(i);
        if (i == *index || !MatchesAddedText(other->text_, added->text_, prefix, caseSensitive)) {
            ++i;
            continue;
        }
        if (flags & AddKeepOldSpelling) {
            // The old text must be taken before its entry is deleted. The prefix is then worked
            // out again: if "Song (live)" takes over "Song book", there is no "(" left and the
            // remaining entries are compared as a whole.
            added->text_ = other->text_;
            prefix = ComparedPrefix(added->text_, flags);
        }
        // After a removal the next entry moves to position i, so i stays. If the removal fails, i
        // must advance or the loop would not end.
        if (!removeAt(uint32_t(i), true)) {
            ++i;
            continue;
        }
        // Removing an entry in front moves the new one down: from index 3 to 2 when entry 1 goes.
        if (i < *index)
            --*index;
    }
}

bool StringArrayStoreW::cutToMaximum()
{
    if (maximum_ < 0)
        return true;
    // Entries 0 to maximum_ - 1 stay and the tail is deleted, so a maximum of 0 empties the list.
    return removeFrom(uint32_t(maximum_), kRemoveTail | kDeleteRemoved) >= 0;
}

template <class Text>
int StringArrayStoreW::findText(const Text& text, unsigned flags) const
{
    const TextView wanted = TextViewOf(text);
    const bool caseSensitive = (flags & FindCaseSensitive) != 0;
    const unsigned lastFlags = caseSensitive ? kFindLastCaseSensitive : 0;
    const uint32_t count = getCount();
    for (uint32_t i = 0; i < count; ++i) {
        const StrStoreW& entry = entryAt(int(i))->text_;
        // This flag turns the search round: the entry is looked for inside the given text, so the
        // entry "art" is found for "start".
        const bool found = (flags & FindEntryInsideText)
                               ? FindLast(wanted.data, entry.getString(), lastFlags) >= 0
                               : SameText(TextViewOf(entry), wanted, caseSensitive);
        if (found)
            return (flags & FindReturnIndex) ? int(i) : 1;
    }
    return (flags & FindReturnIndex) ? -1 : 0;
}

int StringArrayStoreW::findString(const char16_t* text, unsigned flags) const
{
    // The null test has to come before findText, which measures the text.
    if (!text)
        return (flags & FindReturnIndex) ? -1 : 0;
    return findText(text, flags);
}

int StringArrayStoreW::findString(const StrStoreW& text, unsigned flags) const
{
    return findText(text, flags);
}

// Returns -1 for a missing entry or number as well, which a caller can't tell from a stored -1.
int32_t StringArrayStoreW::getNumber(int index, int n) const
{
    const StringArrayStoreObject* const entry = entryAt(index);
    if (!entry || !entry->numbers_ || n < 0 || uint32_t(n) >= entry->numbers_->getCount())
        return -1;
    return (*entry->numbers_)[n];
}

int32_t StringArrayStoreW::setNumber(int index, int n, int32_t value)
{
    StringArrayStoreObject* const entry = entryAt(index);
    // The upper bound protects the n + 1 in the entry's setNumber. The value is returned even when
    // nothing was stored.
    if (entry && n >= 0 && n < INT32_MAX)
        entry->setNumber(n, value);
    return value;
}

bool StringArrayStoreW::encodeEntry(OlmRegistryExW* store, StrStoreW& out, int index, unsigned flags)
{
    out.setStringAndStringLength(u"", 0);
    StringArrayStoreObject* const entry = entryAt(index);
    if (!entry)
        return false;
    // Changes the entry itself: a row of nothing but -1 is removed, so that no block is written
    // for it.
    entry->dropUnsetNumbers();
    StrStoreW placeholderForm;
    const bool usePlaceholders = (flags & EncodePathPlaceholders) && store;
    // The placeholders go into a separate string, so the entry in memory keeps its real path.
    if (usePlaceholders)
        store->MakePathPlaceholders(placeholderForm, entry->text_, 0);
    const StrStoreW& text = usePlaceholders ? placeholderForm : entry->text_;

    if (const IntStoreW* const numbers = entry->numbers_.get()) {
        out.appendString(kMarker);
        AppendDecimal(out, int32_t(numbers->getCount()));
        for (uint32_t i = 0; i < numbers->getCount(); ++i) {
            out.appendString(u",", 1);
            AppendDecimal(out, (*numbers)[int(i)]);
        }
        out.appendString(kMarker);
    } else if (StartsWithMarker(text.getString())) {
        // The text "::x" without numbers is written as "::1,-1::::x". Reading takes one number,
        // -1, then the marker, leaves "::x" as the text and drops the number again.
        out.appendString(kTextOnlyPrefix);
    }
    out.appendString(text);
    return true;
}

// Appends to what the list holds unless told to clear it first. The numbers are not passed on.
void StringArrayStoreW::toStrings(QStringList& list, unsigned flags) const
{
    if (flags & ToStringsClearFirst)
        list.clear();
    const uint32_t count = getCount();
    list.reserve(list.size() + qsizetype(count));
    for (uint32_t i = 0; i < count; ++i)
        list.append(entryAt(int(i))->text_.toQString());
}

// Compares entries position by position, so the same entries in another order are not equal. The
// maximum and the version fields play no part.
bool StringArrayStoreW::equals(const StringArrayStoreW& other) const
{
    const uint32_t count = getCount();
    if (count != other.getCount())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!entryAt(int(i))->equals(*other.entryAt(int(i))))
            return false;
    }
    return true;
}

// --- Settings store ---------------------------------------------------------------------

bool StringArrayStoreW::loadFromRegistry(OlmRegistryExW* store, HKEY rootKey, const QString& keyPath, int count,
                                         unsigned flags)
{
    if (!store)
        return false;
    // Values missing for the current user come from the default profile.
    store->Reset(true, true);
    store->SetRootKey(rootKey);
    const bool opened = store->OpenKeyEx(keyPath, true);
    bool result = opened;
    // The old entries go even when the key could not be opened; only a null store leaves the list
    // as it was.
    removeAll(0);

    // Must be noted before count is overwritten, since it also decides about the cut at the end: a
    // list whose length came from the store is not cut to the maximum.
    const bool countIsStored = count == CountNumberOfStrings;
    if (count == CountMaximum)
        count = countFromMaximum();
    else if (countIsStored)
        store->ReadIntegerEx(QStringLiteral("NumberOfStrings"), count, OlmRegistryExW::kWriteBack);
    store->ReadIntegerEx(QStringLiteral("Version"), version_, OlmRegistryExW::kWriteBack);
    store->ReadIntegerEx(QStringLiteral("FormatVersion"), formatVersion_, OlmRegistryExW::kWriteBack);

    if (opened && !readEntries(*store, count, (flags & StorePathPlaceholders) != 0))
        result = false;
    store->CloseAll();

    if (!countIsStored && !cutToMaximum())
        result = false;
    return result;
}

bool StringArrayStoreW::readEntries(OlmRegistryExW& store, int count, bool expand)
{
    bool result = true;
    StrStoreW value;
    for (int i = 0; i < count; ++i) {
        value.setStringAndStringLength(u"", 0);
        // A missing value makes the result false, but the later ones are still read. Skipped
        // values leave no gap: String0 and String2 become entries 0 and 1.
        if (!store.ReadStringEx(StringValueName(i), value, 0)) {
            result = false;
            continue;
        }
        if (value.isEmpty())
            continue;
        try {
            auto entry = std::make_unique<StringArrayStoreObject>(u"");
            // The result is not used, so a value with a broken number block still gives an entry
            // with what could be read.
            entry->setFromEncoded(&store, value.getString(), expand);
            push(entry.get());
            entry.release();
        } catch (const EOutOfMemoryError&) {
            // When memory runs out, loading stops and the entries read so far stay in the list.
            return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return result;
}

bool StringArrayStoreW::saveToRegistry(OlmRegistryExW* store, HKEY rootKey, const QString& keyPath, int count,
                                       unsigned flags)
{
    if (!store)
        return false;
    // Writes go to the current user only; a caller that keeps the store open for
    // more jobs may hold an INI object.
    store->Reset(false, !(flags & StoreLeaveOpen));
    store->SetRootKey(rootKey);
    const bool opened = store->OpenKeyEx(keyPath, true);
    bool result = opened;

    if (count == CountMaximum) {
        count = countFromMaximum();
    } else if (count == CountNumberOfStrings) {
        count = int(getCount());
        // The write stands before "&& result" so that it is carried out even after an earlier
        // failure; the lines below keep the same order.
        result = store->WriteIntegerEx(QStringLiteral("NumberOfStrings"), count) && result;
    }
    result = store->WriteIntegerEx(QStringLiteral("Version"), version_) && result;
    result = store->WriteIntegerEx(QStringLiteral("FormatVersion"), 1) && result;

    if (opened)
        result = writeEntries(*store, count, flags) && result;
    // With StoreLeaveOpen the store is still open on return, and closing it is up to the caller.
    if (!(flags & StoreLeaveOpen))
        result = store->CloseAll() && result;
    return result;
}

bool StringArrayStoreW::writeEntries(OlmRegistryExW& store, int count, unsigned flags)
{
    bool result = true;
    StrStoreW encoded;
    const unsigned encodeFlags = (flags & StorePathPlaceholders) ? EncodePathPlaceholders : 0;
    for (int i = 0; i < count; ++i) {
        const QString name = StringValueName(i);
        const bool hasEntry = encodeEntry(&store, encoded, i, encodeFlags);
        // Places beyond the end of the list have no entry, and deleting their values counts as
        // success. Saving 3 entries with a count of 10 thus clears String3 to String9.
        bool written = hasEntry && store.WriteStringEx(name, encoded, 0);
        // A text the store refuses (one line of an INI file cannot hold a line
        // break) leaves its place empty, not holding an entry of an earlier save.
        if (!written)
            written = store.DeleteValueEx(name) && !hasEntry;
        // A failure is remembered, but the remaining entries are still written.
        result = written && result;
    }
    return result;
}
