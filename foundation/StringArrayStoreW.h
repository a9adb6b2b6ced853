#pragma once
// StringArrayStoreW: a list of texts, newest first, bounded by a maximum and
// kept in the settings store under a key of its own (recent files and
// folders, open-from-the-web lists, file filters). Each entry may carry a
// short list of integers, such as the code page a recent file was opened
// with. With a negative maximum the list is unbounded and serves as the
// pending-command queue.
//
// Stored form of an entry: its text alone, or "::n,a,b,...::" + text when it
// carries numbers other than -1 (or when its text itself begins with "::",
// which would otherwise be misread as that prefix).

#include "foundation/IntStoreW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreW.h"
#include "platform/RegistryApi.h"

#include <QtCore/qcontainerfwd.h>

#include <cstdint>
#include <memory>

class OlmRegistryExW;
class QString;

class StringArrayStoreObject {
public:
    // A copy of the text with exact capacity (null gives the empty text), no numbers.
    explicit StringArrayStoreObject(const StrStoreW& text);
    explicit StringArrayStoreObject(const char16_t* text);
    StringArrayStoreObject(const StringArrayStoreObject& other);
    StringArrayStoreObject& operator=(const StringArrayStoreObject&) = delete;
    ~StringArrayStoreObject();

    // Same text (case-sensitively) and same numbers; an absent and an empty number
    // list count as equal.
    bool equals(const StringArrayStoreObject& other) const;

    // Replaces text and numbers by those of a stored entry (numbers that are all -1
    // are not kept). With expand and a store, the text's path placeholders are
    // expanded. A malformed prefix leaves the text after the value's last "::"
    // (unexpanded) and the numbers read before the fault, and returns false.
    bool setFromEncoded(OlmRegistryExW* store, const char16_t* encoded, bool expand);

    const StrStoreW& getText() const { return text_; }
    // Null when the entry has no numbers.
    const IntStoreW* getNumbers() const { return numbers_.get(); }

private:
    friend class StringArrayStoreW;

    // Reads the "::n,a,b::" prefix; true when it is well formed, with *textStart
    // set to the text behind it.
    bool decodeNumbers(const char16_t* encoded, const char16_t** textStart);
    // Drops a number list that says nothing (empty or all -1).
    void dropUnsetNumbers();
    void setNumber(int n, int32_t value);

    StrStoreW text_;
    std::unique_ptr<IntStoreW> numbers_;
};

bool DeleteStringArrayStoreObject(void* item);
// A deep copy; null stays null.
void* CopyStringArrayStoreObject(void* item);

class StringArrayStoreW : public PointerArrayManagerW {
public:
    // addStringEx2 flags.
    enum : unsigned {
        AddAtFront = 0x01,          // the default; accepted for callers that say so
        AddRemoveEqual = 0x02,      // delete other entries equal to the new one
        AddCaseSensitive = 0x04,    // comparisons of 0x02 and 0x80 respect case
        AddCompareBeforeParen = 0x08, // with 0x02: compare only up to the new text's first "("
        AddKeepOldSpelling = 0x10,  // with 0x02: take the spelling of the replaced entry
        AddAtEnd = 0x20,
        AddNoCut = 0x40,            // leave the list longer than its maximum
        AddUnlessPresent = 0x80,
        AddEmptyIsSuccess = 0x100,  // result for an empty text that is not added
        AddEmptyText = 0x200,       // add an empty text like any other
        AddTrim = 0x400,
    };
    // findString flags.
    enum : unsigned {
        FindCaseSensitive = 0x1,
        FindEntryInsideText = 0x2,  // an entry that occurs inside the given text
        FindReturnIndex = 0x4,      // index of the first match or -1 instead of 1 or 0
    };
    // addStringEx2 text kinds.
    enum : int {
        PtrWideText = 1,   // const char16_t*, NUL-terminated
        PtrStrStore = 2,   // const StrStoreW*
    };

    static constexpr int32_t DefaultMaximum = 20;

    StringArrayStoreW() : StringArrayStoreW(DefaultMaximum) {}
    // A negative maximum makes the list unbounded.
    explicit StringArrayStoreW(int32_t maximum);
    StringArrayStoreW(const StringArrayStoreW& other) = default;
    StringArrayStoreW& operator=(const StringArrayStoreW& other) = default;
    ~StringArrayStoreW() = default;   // the base deletes the entries

    // Adds text (see the flags above); throws Exception for an unknown ptrtype.
    // outIndex receives the index of the new entry, or -1 when it was not added or
    // the cut to the maximum took it away again. True when the text was added and
    // the list cut; false when it was not added or the cut failed, except that an
    // empty text answers with flag 0x100.
    bool addStringEx2(const void* text, int ptrtype, int* outIndex, unsigned flags);

    // 1 or 0, or with FindReturnIndex the index of the first match or -1.
    int findString(const char16_t* text, unsigned flags) const;
    int findString(const StrStoreW& text, unsigned flags) const;

    // Number n of entry index; -1 when the entry, its numbers or that number is missing.
    int32_t getNumber(int index, int n) const;
    // Sets number n of an existing entry, growing its list with -1; returns value.
    int32_t setNumber(int index, int n, int32_t value);

    // Flag of encodeEntry: the text in the store's placeholder form.
    static constexpr unsigned EncodePathPlaceholders = 0x1;
    // Entry index in stored form. False, with out emptied, when there is no such
    // entry. An entry whose numbers are all -1 loses its number list here.
    bool encodeEntry(OlmRegistryExW* store, StrStoreW& out, int index, unsigned flags);

    // Flag of toStrings.
    static constexpr unsigned ToStringsClearFirst = 0x1;
    // Appends every entry's text in order.
    void toStrings(QStringList& list, unsigned flags) const;

    bool equals(const StringArrayStoreW& other) const;

    // Settings-store counts of loadFromRegistry and saveToRegistry; any other
    // value is the number of "String" values to read or write.
    static constexpr int CountMaximum = -1;          // the maximum; nothing when unbounded
    static constexpr int CountNumberOfStrings = -2;  // the number kept in "NumberOfStrings"
    // Flags of loadFromRegistry and saveToRegistry.
    enum : unsigned {
        StorePathPlaceholders = 0x1,  // expand (load) or make (save) path placeholders
        StoreLeaveOpen = 0x2,         // save: the store may hold an INI object and stays open
    };

    // Replaces the entries by those stored under keyPath, in stored order, and reads
    // "Version" and "FormatVersion" (both written back when missing). False without
    // a store, when the key or a value could not be read, or when the cut to the
    // maximum failed.
    bool loadFromRegistry(OlmRegistryExW* store, HKEY rootKey, const QString& keyPath, int count, unsigned flags);
    // Writes the entries, "Version" and a "FormatVersion" of 1; the places of counted
    // entries that the list does not have are deleted. False when anything failed.
    bool saveToRegistry(OlmRegistryExW* store, HKEY rootKey, const QString& keyPath, int count, unsigned flags);

    // Null for an index outside the list.
    const StringArrayStoreObject* getEntry(int index) const;

    int32_t getMaximum() const { return maximum_; }
    void setMaximum(int32_t maximum) { maximum_ = maximum; }
    int32_t getVersion() const { return version_; }
    void setVersion(int32_t version) { version_ = version; }
    int32_t getFormatVersion() const { return formatVersion_; }

private:
    StringArrayStoreObject* entryAt(int index) const;
    template <class Text>
    int findText(const Text& text, unsigned flags) const;
    // Deletes the entries equal to the one at *index (flag 0x02); *index follows it.
    void removeEntriesEqualTo(int* index, unsigned flags);
    // Deletes the entries from the maximum on, unless unbounded; false when that failed.
    bool cutToMaximum();
    // The count of -1 as a number of values.
    int countFromMaximum() const { return maximum_ < 0 ? 0 : maximum_; }
    // Appends the stored entries "String0".."String<count-1>"; false when one could
    // not be read or its entry not be made.
    bool readEntries(OlmRegistryExW& store, int count, bool expand);
    bool writeEntries(OlmRegistryExW& store, int count, unsigned flags);

    int32_t maximum_;
    int32_t version_ = 0;
    int32_t formatVersion_ = 1;
};
