/*
 * Checks a list of texts with a size limit, whose entries may carry numbers: adding, searching,
 * packing numbers in front of a text, comparing, and saving to and loading from numbered settings
 * values. ListOf builds the starting list, and TextsOf and NumbersOf turn results into plain
 * vectors that a failed comparison can print. The settings tests save through one shared store
 * object and look at the outcome with a separate TRegistry, or plant raw values first and then
 * load them. They work under one key, so a value left by an earlier save in the same test is still
 * there for the next step.
 */
#include "foundation/StringArrayStoreW.h"

#include "foundation/OlmRegistryExW.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/RegistryTestSupport.h"
#include "support/Utf8Text.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cctype>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;
using Numbers = std::vector<int32_t>;

// Copies the entries out in list order, so one comparison checks texts, order and count together.
Texts TextsOf(const StringArrayStoreW& list)
{
    Texts texts;
    for (uint32_t i = 0; i < list.getCount(); ++i) {
        const StrStoreW& text = list.getEntry(int(i))->getText();
        // Pointer and length are passed together, so the copy takes exactly the length the entry
        // reports and does not stop at a zero unit.
        texts.emplace_back(text.getString(), text.getLength());
    }
    return texts;
}

// An entry that has no number array gives an empty vector, just as an array with no items would. A
// test that must tell the two apart has to look at getNumbers() itself.
Numbers NumbersOf(const StringArrayStoreObject& entry)
{
    const IntStoreW* const numbers = entry.getNumbers();
    if (!numbers)
        return {};
    return Numbers(numbers->getItems(), numbers->getItems() + numbers->getCount());
}

// A list holding the texts in the given order (entry 0 first).
StringArrayStoreW ListOf(const Texts& texts, int32_t maximum = StringArrayStoreW::DefaultMaximum)
{
    StringArrayStoreW list(maximum);
    // The three flags make the result match the argument: AddAtEnd keeps the order, AddNoCut lets
    // the list grow past its maximum, and AddEmptyText admits empty texts. Tests rely on this to
    // start with a list that is already too long, such as three texts with a maximum of 2.
    for (const std::u16string& text : texts)
        list.addStringEx2(text.c_str(), StringArrayStoreW::PtrWideText, nullptr,
                         StringArrayStoreW::AddAtEnd | StringArrayStoreW::AddNoCut | StringArrayStoreW::AddEmptyText);
    return list;
}

// --- Adding -----------------------------------------------------------------------------

struct AddCase {
    // Also becomes part of the test's name through CaseName, so two names must still differ once
    // their punctuation and spaces have turned into underscores.
    const char* name;
    Texts before;
    // A negative value means no limit, and 0 means that nothing is kept.
    int32_t maximum;
    std::u16string text;
    unsigned flags;
    // Tells whether the text was accepted, not whether it is in the list afterwards: an entry that
    // is cut at once still gives true, with outIndex -1.
    bool result;
    // Position of the new entry once removals and the cut are done, or -1 if it is not in the
    // list.
    int outIndex;
    Texts after;
};

using List = StringArrayStoreW;

// The rows pin down the order of the steps: empty test, trimming, removal of equal entries,
// insertion, cut from the end. Appending x with AddRemoveEqual to x, a, X, y first removes x and
// X, which leaves a, y, so the new entry lands at index 2. Adding C in front of B, A with maximum
// 2 gives C, B, A and then drops A, while appending C to A, B drops C itself.
const AddCase kAddCases[] = {
    {"front insertion cuts the oldest", {u"B", u"A"}, 2, u"C", 0, true, 0, {u"C", u"B"}},
    {"AddAtFront is the default front insertion", {u"a"}, 20, u"b", List::AddAtFront, true, 0, {u"b", u"a"}},
    {"appending to a full list cuts the new entry", {u"A", u"B"}, 2, u"C", List::AddAtEnd, true, -1, {u"A", u"B"}},
    {"no cut keeps the list over its maximum", {u"A", u"B"}, 2, u"C", List::AddAtEnd | List::AddNoCut, true, 2,
     {u"A", u"B", u"C"}},
    {"unbounded list is never cut", {u"A", u"B"}, -1, u"C", List::AddAtEnd, true, 2, {u"A", u"B", u"C"}},
    {"maximum 0 keeps nothing", {}, 0, u"a", 0, true, -1, {}},
    {"present entry with AddUnlessPresent ignoring case", {u"abc", u"x"}, 20, u"ABC", List::AddUnlessPresent, false, -1,
     {u"abc", u"x"}},
    {"AddUnlessPresent with AddCaseSensitive sees other case as new", {u"abc"}, 20, u"ABC",
     List::AddCaseSensitive | List::AddUnlessPresent, true, 0, {u"ABC", u"abc"}},
    {"AddRemoveEqual moves an entry to the front", {u"a", u"b", u"c"}, 20, u"c", List::AddRemoveEqual, true, 0,
     {u"c", u"a", u"b"}},
    {"AddRemoveEqual ignores case", {u"a", u"B"}, 20, u"b", List::AddRemoveEqual, true, 0, {u"b", u"a"}},
    {"AddRemoveEqual with AddCaseSensitive respects case", {u"a", u"B"}, 20, u"b",
     List::AddRemoveEqual | List::AddCaseSensitive, true, 0, {u"b", u"a", u"B"}},
    {"AddRemoveEqual removes every equal entry", {u"x", u"X", u"y", u"x"}, 20, u"x", List::AddRemoveEqual, true, 0,
     {u"x", u"y"}},
    {"appended index drops for removed entries before it", {u"x", u"a", u"X", u"y"}, 20, u"x",
     List::AddRemoveEqual | List::AddAtEnd, true, 2, {u"a", u"y", u"x"}},
    {"AddCompareBeforeParen compares up to the first paren", {u"page (2)"}, 20, u"Page (1)",
     List::AddRemoveEqual | List::AddCompareBeforeParen, true, 0, {u"Page (1)"}},
    {"AddKeepOldSpelling takes the replaced spelling", {u"page (2)"}, 20, u"Page (1)",
     List::AddRemoveEqual | List::AddCompareBeforeParen | List::AddKeepOldSpelling, true, 0, {u"page (2)"}},
    {"AddKeepOldSpelling on whole texts", {u"ABC", u"d"}, 20, u"abc", List::AddRemoveEqual | List::AddKeepOldSpelling,
     true, 0, {u"ABC", u"d"}},
    {"AddCompareBeforeParen with a shorter entry", {u"Page"}, 20, u"Page (1)",
     List::AddRemoveEqual | List::AddCompareBeforeParen, true, 0, {u"Page (1)", u"Page"}},
    {"AddCompareBeforeParen with a paren at position 0 compares whole", {u"(a)"}, 20, u"(b)",
     List::AddRemoveEqual | List::AddCompareBeforeParen, true, 0, {u"(b)", u"(a)"}},
    {"AddCompareBeforeParen without AddRemoveEqual does nothing", {u"page (2)"}, 20, u"Page (1)",
     List::AddCompareBeforeParen, true, 0, {u"Page (1)", u"page (2)"}},
    {"empty text is refused", {u"a"}, 20, u"", 0, false, -1, {u"a"}},
    {"empty text answers with AddEmptyIsSuccess", {u"a"}, 20, u"", List::AddEmptyIsSuccess, true, -1, {u"a"}},
    {"empty text added with AddEmptyText", {u"a"}, 20, u"", List::AddEmptyText, true, 0, {u"", u"a"}},
    {"AddTrim trims", {u"a"}, 20, u" \tb  ", List::AddTrim, true, 0, {u"b", u"a"}},
    {"AddTrim trims after the empty test", {u"a"}, 20, u"   ", List::AddTrim, true, 0, {u"", u"a"}},
    {"AddTrim trims before removing equal entries", {u"b", u"c"}, 20, u" b ", List::AddRemoveEqual | List::AddTrim,
     true, 0, {u"b", u"c"}},
};

// Runs the one test body below once for each row, so a failing row is reported under its own name
// and does not hide the others.
class AddStringTest : public testing::TestWithParam<AddCase> {};

TEST_P(AddStringTest, ResultIndexAndEntries)
{
    const AddCase& c = GetParam();
    // The text can be handed over as a plain zero-terminated string or as a StrStoreW, with
    // ptrtype telling how the untyped pointer is to be read. Both forms must give the same
    // outcome.
    for (int ptrtype : {StringArrayStoreW::PtrWideText, StringArrayStoreW::PtrStrStore}) {
        SCOPED_TRACE(ptrtype);
        // Built afresh in each round, because the add changes the list.
        StringArrayStoreW list = ListOf(c.before, c.maximum);
        StrStoreW asStore(c.text.c_str());
        const void* text = ptrtype == StringArrayStoreW::PtrWideText ? static_cast<const void*>(c.text.c_str())
                                                                     : static_cast<const void*>(&asStore);
        // No row expects 99, so an index that was never written shows up as a failure.
        int outIndex = 99;
        EXPECT_EQ(list.addStringEx2(text, ptrtype, &outIndex, c.flags), c.result);
        EXPECT_EQ(outIndex, c.outIndex);
        EXPECT_EQ(TextsOf(list), c.after);
    }
}

// Test names in GoogleTest may hold only letters, digits and underscores, so the readable case
// name has to be converted.
std::string CaseName(const testing::TestParamInfo<AddCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AddStringTest, testing::ValuesIn(kAddCases), CaseName);

// With maximum 2 the list goes from A to B, A and then, after C is put in front, from C, B, A to
// C, B.
TEST(StringArrayStoreW, AddSequenceKeepsNewestFirstWithinMaximum)
{
    StringArrayStoreW list(2);
    for (const char16_t* text : {u"A", u"B", u"C"})
        EXPECT_TRUE(list.addStringEx2(text, StringArrayStoreW::PtrWideText, nullptr, 0));
    EXPECT_EQ(TextsOf(list), (Texts{u"C", u"B"}));
    // A list made without an argument has a limit of 20 entries.
    EXPECT_EQ(StringArrayStoreW().getMaximum(), 20);
}

TEST(StringArrayStoreW, AddRejectsBadPtrtypeAndNullText)
{
    StringArrayStoreW list;
    int outIndex = 5;
    // The message is compared as well as the type, so a plain EXPECT_THROW would not be enough
    // here. FAIL returns from the test when the call does not throw.
    try {
        list.addStringEx2(u"a", 3, &outIndex, 0);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"StringArrayStoreW::addStringEx2(): bad ptrtype");
    }
    // Zero is outside the accepted pointer kinds too, and the check must work when no index is
    // asked for.
    EXPECT_THROW(list.addStringEx2(u"a", 0, nullptr, 0), Exception);
    for (int ptrtype : {StringArrayStoreW::PtrWideText, StringArrayStoreW::PtrStrStore}) {
        outIndex = 5;
        // A null pointer is not an empty text: even with both flags that make empty texts
        // acceptable, the call answers false and sets the index to -1.
        EXPECT_FALSE(list.addStringEx2(nullptr, ptrtype, &outIndex, List::AddEmptyIsSuccess | List::AddEmptyText));
        EXPECT_EQ(outIndex, -1);
    }
    EXPECT_EQ(list.getCount(), 0u);
}

// --- Finding ------------------------------------------------------------------------------

struct FindCase {
    std::u16string text;
    unsigned flags;
    // Without FindReturnIndex this is 1 for found and 0 for not found. With it, it is the index of
    // the entry or -1, so 0 then means a hit on the first entry.
    int expected;
};

TEST(StringArrayStoreW, FindStringFlags)
{
    // Two entries differ only in case, which lets the rows show that a search ignoring case stops
    // at index 0 and a case-sensitive one goes on to index 2.
    const StringArrayStoreW list = ListOf({u"Alpha", u"beta", u"alpha"});
    // FindEntryInsideText turns the search around and looks for an entry within the given text.
    // The list order decides between several hits: in "an alpha, beta here" the case-sensitive
    // search skips Alpha, then finds beta at index 1, although alpha stands earlier in the text.
    const FindCase cases[] = {
        {u"alpha", 0, 1},
        {u"alpha", List::FindReturnIndex, 0},
        {u"alpha", List::FindCaseSensitive | List::FindReturnIndex, 2},
        {u"ALPHA", List::FindCaseSensitive | List::FindReturnIndex, -1},
        {u"BETA", List::FindReturnIndex, 1},
        {u"alph", List::FindReturnIndex, -1},
        {u"alphas", 0, 0},
        {u"gamma", 0, 0},
        {u"xxBETAyy", List::FindEntryInsideText | List::FindReturnIndex, 1},
        {u"xxBETAyy", List::FindCaseSensitive | List::FindEntryInsideText | List::FindReturnIndex, -1},
        {u"an alpha, beta here", List::FindCaseSensitive | List::FindEntryInsideText | List::FindReturnIndex, 1},
        {u"an alpha here", List::FindCaseSensitive | List::FindEntryInsideText | List::FindReturnIndex, 2},
        {u"an ALPHA here", List::FindEntryInsideText | List::FindReturnIndex, 0},
        {u"", List::FindReturnIndex, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(Utf8(c.text) + " flags " + std::to_string(c.flags));
        // The two overloads, for a plain pointer and for a StrStoreW, must agree on each row.
        EXPECT_EQ(list.findString(c.text.c_str(), c.flags), c.expected);
        EXPECT_EQ(list.findString(StrStoreW(c.text.c_str()), c.flags), c.expected);
    }
    // The cast selects the pointer overload, which has to treat null as not found.
    EXPECT_EQ(list.findString(static_cast<const char16_t*>(nullptr), List::FindReturnIndex), -1);
}

// --- Numbers -----------------------------------------------------------------------------

TEST(StringArrayStoreW, NumbersGrowWithMinusOneAndMissingReadAsMinusOne)
{
    // Reading outside the stored numbers gives -1, the same value that fills gaps, so a caller
    // cannot tell a missing number from a stored -1.
    StringArrayStoreW list = ListOf({u"a", u"b"});
    EXPECT_EQ(list.getNumber(0, 0), -1);
    // Setting index 2 of an entry without numbers creates three, and the two skipped places are
    // filled with -1.
    EXPECT_EQ(list.setNumber(0, 2, 7), 7);
    EXPECT_EQ(NumbersOf(*list.getEntry(0)), (Numbers{-1, -1, 7}));
    EXPECT_EQ(list.getNumber(0, 2), 7);
    EXPECT_EQ(list.getNumber(0, 1), -1);
    EXPECT_EQ(list.getNumber(0, 3), -1);
    EXPECT_EQ(list.getNumber(0, -1), -1);
    // From here on the entry has no numbers, or the entry index itself lies outside the list.
    EXPECT_EQ(list.getNumber(1, 0), -1);
    EXPECT_EQ(list.getNumber(2, 0), -1);
    EXPECT_EQ(list.getNumber(-1, 0), -1);

    // The value comes back even when nothing was stored, so the return value does not show that
    // the entry exists. No entry is created for index 5.
    EXPECT_EQ(list.setNumber(5, 0, 9), 9);
    EXPECT_EQ(list.setNumber(1, -1, 9), 9);
    // A negative number index must not leave an empty array behind, which the helper NumbersOf
    // would not reveal.
    EXPECT_EQ(list.getEntry(1)->getNumbers(), nullptr);
    EXPECT_EQ(list.getCount(), 2u);
}

// --- Encoding and decoding ------------------------------------------------------------------

struct EncodeCase {
    std::u16string text;
    Numbers numbers;
    std::u16string encoded;
    // What the entry holds after encoding. It can differ from the numbers set before, since
    // encoding drops an array that holds nothing but -1.
    Numbers numbersAfter;
};

// The encoded form is two colons, the count, the numbers after commas, two colons and then the
// text: numbers 1252 and 7 give "::2,1252,7::" in front. Entries without numbers are written as
// bare text, except when the text itself starts with the marker. Then "::1,-1::" goes in front, so
// that "::abc" becomes "::1,-1::::abc".
TEST(StringArrayStoreW, EncodeEntryAndDecodeItBack)
{
    const EncodeCase cases[] = {
        {u"C:\\a.htm", {1252, 7}, u"::2,1252,7::C:\\a.htm", {1252, 7}},
        {u"abc", {}, u"abc", {}},
        {u"abc", {-1, -1}, u"abc", {}},
        {u"abc", {-1, 5}, u"::2,-1,5::abc", {-1, 5}},
        {u"abc", {-5}, u"::1,-5::abc", {-5}},
        {u"a::b", {}, u"a::b", {}},
        {u"", {3}, u"::1,3::", {3}},
        // A text that begins with the marker must not be read as numbers.
        {u"::abc", {}, u"::1,-1::::abc", {}},
        {u"::abc", {-1}, u"::1,-1::::abc", {}},
        {u"::", {}, u"::1,-1::::", {}},
        {u"::2,5,7::x", {}, u"::1,-1::::2,5,7::x", {}},
        {u"::abc", {4}, u"::1,4::::abc", {4}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(Utf8(c.encoded));
        StringArrayStoreW list = ListOf({c.text});
        for (size_t n = 0; n < c.numbers.size(); ++n)
            list.setNumber(0, int(n), c.numbers[n]);
        StrStoreW out;
        ASSERT_TRUE(list.encodeEntry(nullptr, out, 0, 0));
        EXPECT_EQ(std::u16string(out.getString(), out.getLength()), c.encoded);
        EXPECT_EQ(NumbersOf(*list.getEntry(0)), c.numbersAfter);

        // Starts with another text so that the decoding has to replace it.
        StringArrayStoreObject decoded(u"old");
        EXPECT_TRUE(decoded.setFromEncoded(nullptr, out.getString(), false));
        // Holds for the rows with the "::1,-1::" prefix too, because a lone -1 is dropped on
        // decoding and the entry ends up without numbers, as it was.
        EXPECT_TRUE(decoded.equals(*list.getEntry(0)));
    }
}

TEST(StringArrayStoreW, EncodeMissingEntryEmptiesOut)
{
    StringArrayStoreW list = ListOf({u"a"});
    // Holds old content so that the test can see it emptied on failure; a caller that ignores the
    // result then does not go on with a stale text.
    StrStoreW out(u"left over");
    EXPECT_FALSE(list.encodeEntry(nullptr, out, 1, 0));
    EXPECT_EQ(out.getLength(), 0u);
    EXPECT_FALSE(list.encodeEntry(nullptr, out, -1, 0));
}

struct DecodeCase {
    std::u16string encoded;
    // False means that the text started with the marker but the number part was malformed. The
    // entry is still filled in that case.
    bool result;
    std::u16string text;
    Numbers numbers;
};

TEST(StringArrayStoreW, SetFromEncodedFallsBackToTextAfterLastMarker)
{
    // In "::2,5;7::abc" the count promises two numbers but the semicolon stops the reading after
    // 5, so the result is false, 5 is kept and the text is what follows the last marker, abc. In
    // "::1,5" the last marker is the opening one, which makes the text "1,5". A well-formed prefix
    // ends at its own closing marker, so "::2,5,7::a::b" keeps "a::b" whole. A marker further
    // inside, as in "a::2,5::b", has no meaning.
    const DecodeCase cases[] = {
        {u"::2,5,7::abc", true, u"abc", {5, 7}},
        {u"::2,5,7::a::b", true, u"a::b", {5, 7}},
        {u"::2,5;7::abc", false, u"abc", {5}},
        {u"plain", true, u"plain", {}},
        {u"a::2,5::b", true, u"a::2,5::b", {}},
        {u"", true, u"", {}},
        {u"::0,::abc", false, u"abc", {}},
        {u"::-1,5::abc", false, u"abc", {}},
        {u"::x::abc", false, u"abc", {}},
        {u"::2,5::abc", false, u"abc", {5}},
        {u"::1,5:x::def", false, u"def", {5}},
        {u"::1,5", false, u"1,5", {5}},
        {u"::", false, u"", {}},
        {u"::1,-1::x", true, u"x", {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(Utf8(c.encoded));
        StringArrayStoreW list = ListOf({u"old"});
        // The 9 must be gone after decoding, even in the rows that yield no numbers.
        list.setNumber(0, 0, 9);
        StringArrayStoreObject entry(*list.getEntry(0));
        EXPECT_EQ(entry.setFromEncoded(nullptr, c.encoded.c_str(), true), c.result);
        EXPECT_EQ(std::u16string(entry.getText().getString(), entry.getText().getLength()), c.text);
        EXPECT_EQ(NumbersOf(entry), c.numbers);
    }
}

// --- Comparing, copying, listing -----------------------------------------------------------

TEST(StringArrayStoreW, EqualsComparesTextsExactlyAndNumbers)
{
    StringArrayStoreW list = ListOf({u"a", u"b"});
    list.setNumber(1, 0, 1252);

    // Copying carries over the maximum along with the entries and their numbers.
    StringArrayStoreW copy(list);
    EXPECT_TRUE(copy.equals(list));
    EXPECT_EQ(copy.getMaximum(), list.getMaximum());

    copy.setNumber(1, 0, 65001);
    EXPECT_FALSE(copy.equals(list));
    EXPECT_EQ(list.getNumber(1, 0), 1252);   // the copy is deep

    EXPECT_FALSE(ListOf({u"a", u"B"}).equals(ListOf({u"a", u"b"})));
    EXPECT_FALSE(ListOf({u"a"}).equals(ListOf({u"a", u"b"})));
    EXPECT_TRUE(ListOf({}).equals(ListOf({})));

    // A stored -1 and a missing number read the same through getNumber, yet equals tells them
    // apart because one entry has a number array and the other has none.
    StringArrayStoreW withNumber = ListOf({u"a"});
    withNumber.setNumber(0, 0, -1);
    EXPECT_FALSE(withNumber.equals(ListOf({u"a"})));
}

TEST(StringArrayStoreW, ToStringsAppendsOrReplaces)
{
    const StringArrayStoreW list = ListOf({u"one", u"two"});
    QStringList strings{QStringLiteral("kept")};
    // Without the flag, existing strings stay in front and the entries are added after them.
    list.toStrings(strings, 0);
    EXPECT_EQ(strings, (QStringList{"kept", "one", "two"}));
    list.toStrings(strings, List::ToStringsClearFirst);
    EXPECT_EQ(strings, (QStringList{"one", "two"}));
}

// --- Settings store ---------------------------------------------------------------------------

const QString kListKey = QStringLiteral("Software\\Test\\List");

// Gives the settings tests a store to pass to the list, plus direct registry access to prepare and
// inspect values without going through the list's own encoding.
class StringArrayStoreWRegistry : public RegistryFolders {
protected:
    // What a later job sees under the list's key of the current user.
    struct Stored {
        explicit Stored(const QString& key = kListKey)
        {
            registry.SetRootKey(HKEY_CURRENT_USER);
            // The result is kept rather than asserted, since a constructor cannot use the fatal
            // assertions. Tests that depend on the key check opened themselves.
            opened = registry.OpenKey(key, false);
        }
        bool has(const QString& name) { return registry.ValueExists(name); }
        int32_t integer(const QString& name) { return registry.ReadInteger(name); }
        std::u16string text(const QString& name) { return registry.ReadString(name).toStdU16String(); }

        TRegistry registry;
        bool opened = false;
    };

    // Stores raw values under the list's key of the current user.
    static void Put(std::initializer_list<std::pair<QString, std::u16string>> values)
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER);
        // A fatal failure here returns from Put alone, not from the test that called it.
        ASSERT_TRUE(registry.OpenKey(kListKey, true));
        for (const auto& [name, value] : values)
            registry.WriteString(name, QString::fromStdU16String(value));
        registry.CloseKey();
    }

    // Shared by the saves and loads of one test, so a mode set on it, such as the INI file, stays
    // in force until it is changed.
    OlmRegistryExW store{true};
};

// A fixed count of 15 owns the places String0 to String14. The three entries fill the first three,
// and the old values at 3 and 14 are deleted so that they cannot come back on the next load.
// String15 lies outside the range and is left alone.
TEST_F(StringArrayStoreWRegistry, SaveWithFixedCountClearsPlacesOfMissingEntries)
{
    Put({{"String3", u"old 3"}, {"String14", u"old 14"}, {"String15", u"beyond"}});
    StringArrayStoreW list = ListOf({u"a", u"b", u"c"});
    list.setVersion(4);
    list.setNumber(1, 0, 1252);
    EXPECT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, 15, 0));

    Stored stored;
    ASSERT_TRUE(stored.opened);
    EXPECT_EQ(stored.text("String0"), u"a");
    EXPECT_EQ(stored.text("String1"), u"::1,1252::b");
    EXPECT_EQ(stored.text("String2"), u"c");
    EXPECT_FALSE(stored.has("String3"));
    EXPECT_FALSE(stored.has("String14"));
    EXPECT_TRUE(stored.has("String15"));
    // The number of entries is stored only on request with CountNumberOfStrings; a fixed count
    // does not need it.
    EXPECT_FALSE(stored.has("NumberOfStrings"));
    EXPECT_EQ(stored.integer("Version"), 4);
    EXPECT_EQ(stored.integer("FormatVersion"), 1);
}

TEST_F(StringArrayStoreWRegistry, CountFromMaximumAndFromNumberOfStrings)
{
    StringArrayStoreW list = ListOf({u"a", u"b", u"c"}, 2);   // longer than its maximum
    // The maximum of 2 sets the number of places, so the third entry is not written although the
    // list holds it.
    EXPECT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountMaximum, 0));
    {
        Stored stored;
        EXPECT_TRUE(stored.has("String1"));
        EXPECT_FALSE(stored.has("String2"));
    }
    // Here the length of the list counts, so the same list now stores all three entries and
    // records 3 as their number.
    EXPECT_TRUE(
        list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountNumberOfStrings, 0));
    EXPECT_EQ(Stored().integer("NumberOfStrings"), 3);
    EXPECT_EQ(Stored().text("String2"), u"c");

    // The stored count is taken whole, beyond the maximum.
    StringArrayStoreW loaded(1);
    // Although this list has a maximum of 1, three entries come in.
    EXPECT_TRUE(
        loaded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountNumberOfStrings, 0));
    EXPECT_EQ(TextsOf(loaded), (Texts{u"a", u"b", u"c"}));

    // The maximum bounds the count, and an explicit count is cut to the maximum.
    StringArrayStoreW bounded(2);
    EXPECT_TRUE(bounded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountMaximum, 0));
    EXPECT_EQ(TextsOf(bounded), (Texts{u"a", u"b"}));
    // Asking for 3 yields two entries, as the smaller of count and maximum applies.
    EXPECT_TRUE(bounded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, 3, 0));
    EXPECT_EQ(TextsOf(bounded), (Texts{u"a", u"b"}));

    // An unbounded list reads nothing for the count of its maximum.
    StringArrayStoreW unbounded(-1);
    // With a maximum of -1 there is no count to derive, so the load succeeds with no entries even
    // though values are stored.
    EXPECT_TRUE(
        unbounded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountMaximum, 0));
    EXPECT_EQ(unbounded.getCount(), 0u);
}

TEST_F(StringArrayStoreWRegistry, LoadReplacesEntriesSkipsEmptyValuesAndReadsVersions)
{
    // String1 is empty and gets skipped without leaving a gap, so String2 becomes entry 1 and
    // String3 entry 2. The malformed String3 is still loaded, with the text after its last marker
    // and the number read before the fault.
    Put({{"String0", u"first"}, {"String1", u""}, {"String2", u"::2,5,7::third"}, {"String3", u"::2,5;7::bad"}});
    {
        TRegistry registry;
        // No root key is set here, so this relies on a new TRegistry starting at the current user,
        // where Put stored the values.
        registry.OpenKey(kListKey, false);
        registry.WriteInteger("Version", 6);
        registry.WriteInteger("FormatVersion", 3);
    }
    StringArrayStoreW list = ListOf({u"stale"});
    EXPECT_TRUE(list.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, 10, 0));
    EXPECT_EQ(TextsOf(list), (Texts{u"first", u"third", u"bad"}));
    EXPECT_EQ(list.getNumber(1, 1), 7);
    // The 5 was read before the semicolon broke off the number part.
    EXPECT_EQ(list.getNumber(2, 0), 5);
    EXPECT_EQ(list.getVersion(), 6);
    EXPECT_EQ(list.getFormatVersion(), 3);

    // Saving writes format version 1 whatever was read.
    EXPECT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, 3, 0));
    EXPECT_EQ(Stored().integer("FormatVersion"), 1);
    EXPECT_EQ(Stored().integer("Version"), 6);
}

// A missing key counts as a successful load of nothing: the stale entry goes, and the list's own
// version 2 is written out, which also creates the key.
TEST_F(StringArrayStoreWRegistry, LoadOfMissingKeyGivesEmptyListAndWritesVersionsBack)
{
    StringArrayStoreW list = ListOf({u"stale"});
    list.setVersion(2);
    EXPECT_TRUE(list.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountMaximum, 0));
    EXPECT_EQ(list.getCount(), 0u);
    Stored stored;
    ASSERT_TRUE(stored.opened);
    EXPECT_EQ(stored.integer("Version"), 2);
    EXPECT_EQ(stored.integer("FormatVersion"), 1);
}

TEST_F(StringArrayStoreWRegistry, MissingNumberOfStringsIsWrittenBackAndNothingRead)
{
    Put({{"String0", u"a"}});
    StringArrayStoreW list(-1);
    // String0 exists, but without a stored count the load does not look at it. The marker value -2
    // is written in place of the count, and a negative count yields no entries.
    EXPECT_TRUE(
        list.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountNumberOfStrings, 0));
    EXPECT_EQ(list.getCount(), 0u);
    EXPECT_EQ(Stored().integer("NumberOfStrings"), -2);
}

TEST_F(StringArrayStoreWRegistry, LoadTakesValuesMissingForTheUserFromTheDefaultProfile)
{
    WriteText(DefaultUserHive(), "REGHIVE 1\n[Software\\Test\\List]\n\"String0\"=\"from default\"\n");
    // Done after the hive file is written, so that the store reads the new default profile. The
    // user's own hive has no such list at this point.
    Restart();
    StringArrayStoreW list;
    EXPECT_TRUE(list.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountMaximum, 0));
    EXPECT_EQ(TextsOf(list), (Texts{u"from default"}));
}

TEST_F(StringArrayStoreWRegistry, EntriesRoundTripExactly)
{
    StringArrayStoreW list(-1);
    // The first two texts look like encoded numbers, the third is long and has characters outside
    // ASCII, and the last holds the marker in its middle.
    for (const std::u16string& text : {std::u16string(u"::not numbers"), std::u16string(u"::2,5,7::x"),
                                       std::u16string(5000, u'p') + u"/\u00e9\u4e2d.htm", std::u16string(u"a::b")})
        list.addStringEx2(text.c_str(), StringArrayStoreW::PtrWideText, nullptr, StringArrayStoreW::AddAtEnd);
    list.setNumber(2, 0, 65001);
    // Index 1 is set first, so the entry holds -1 and 3 and is stored as "::2,-1,3::a::b".
    list.setNumber(3, 1, 3);
    list.setVersion(9);
    ASSERT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountNumberOfStrings,
                                    0));
    Restart();   // read back from the hive file, as the next run would

    StringArrayStoreW loaded(-1);
    EXPECT_TRUE(
        loaded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, StringArrayStoreW::CountNumberOfStrings, 0));
    EXPECT_TRUE(loaded.equals(list));
    // The 5000 letters are followed by seven units: slash, two non-ASCII characters, dot and htm.
    EXPECT_EQ(loaded.getEntry(2)->getText().getLength(), 5007u);
    EXPECT_EQ(loaded.getNumber(0, 0), -1);
    EXPECT_EQ(loaded.getVersion(), 9);
}

TEST_F(StringArrayStoreWRegistry, FileNamesWithLineBreaksOrBytesThatAreNoUtf8ComeBackOrAreLeftOut)
{
    // As the lists of open and of recent documents store paths. A name that is no UTF-8 holds
    // lone surrogates (one per such byte), and Linux allows line breaks in names.
    const std::u16string noUtf8 = std::u16string(u"/site/caf") + char16_t(0xDCE9) + u".html";
    const std::u16string lineBreaks = u"/site/line\nfeed\r.html";
    // Saved first in each round, so old values already occupy the places the second list is
    // written to.
    const Texts before = {u"/site/first.html", u"/site/second.html", u"/site/third.html"};
    const Texts paths = {u"/site/first.html", lineBreaks, noUtf8};
    // Switches the one store from the registry to the INI file; the registry round must come first
    // only in the sense that SetIniFile is called anew for each round.
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "INI file" : "registry");
        const StrStoreW iniFile(QString::fromStdString((root_ / "zovoptions.ini").string()));
        ASSERT_TRUE(store.SetIniFile(ini, &iniFile));
        for (const int count : {StringArrayStoreW::CountNumberOfStrings, 15}) {
            // The second save overwrites the first without clearing in between, which is what
            // makes a leftover second.html visible if its place is not removed.
            for (const Texts& texts : {before, paths}) {
                StringArrayStoreW list = ListOf(texts, -1);
                list.setNumber(2, 0, 65001);
                list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, count,
                                    StringArrayStoreW::StorePathPlaceholders);
            }
            Restart();
            StringArrayStoreW loaded(-1);
            EXPECT_TRUE(loaded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, count,
                                                StringArrayStoreW::StorePathPlaceholders));
            // One line of an INI file cannot hold a line break: that name is left out, not replaced
            // by what its place held before.
            EXPECT_EQ(TextsOf(loaded), ini ? (Texts{paths[0], paths[2]}) : paths);
            // The number belongs to the last path. It is at index 2 when three names come back and
            // at index 1 when the one with line breaks is left out, so it must move along with its
            // entry.
            EXPECT_EQ(loaded.getNumber(int(loaded.getCount()) - 1, 0), 65001);
        }
    }
}

TEST_F(StringArrayStoreWRegistry, SaveCanLeaveTheStoreOpen)
{
    StringArrayStoreW list = ListOf({u"a"});
    // With the flag the list's key stays current, so the caller can write further values beside
    // the entries and then has to close the store itself.
    EXPECT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, 1, StringArrayStoreW::StoreLeaveOpen));
    EXPECT_NE(store.CurrentKey(), nullptr);
    EXPECT_TRUE(store.WriteIntegerEx("Extra", 1));
    EXPECT_TRUE(store.CloseAll());
    EXPECT_EQ(Stored().integer("Extra"), 1);

    // Without the flag the save closes the key, leaving no current key behind.
    EXPECT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, 1, 0));
    EXPECT_EQ(store.CurrentKey(), nullptr);
}

TEST_F(StringArrayStoreWRegistry, WithoutStoreNothingHappens)
{
    StringArrayStoreW list = ListOf({u"a"});
    // Loading with no store fails before the list is emptied, so the old entries survive.
    EXPECT_FALSE(list.loadFromRegistry(nullptr, HKEY_CURRENT_USER, kListKey, 1, 0));
    EXPECT_FALSE(list.saveToRegistry(nullptr, HKEY_CURRENT_USER, kListKey, 1, 0));
    EXPECT_EQ(TextsOf(list), (Texts{u"a"}));
}

TEST_F(StringArrayStoreWRegistry, PathPlaceholdersInPortableMode)
{
    const StrStoreW iniFile(QString::fromStdString((root_ / "zovoptions.ini").string()));
    ASSERT_TRUE(store.SetIniFile(true, &iniFile));
    // This folder is the one that placeholders stand for: saving replaces it at the start of a
    // path, and loading puts it back.
    store.SetFolderText(StrStoreW(u"/opt/app/"));

    StringArrayStoreW list = ListOf({u"/opt/app/doc.htm", u"/home/u/x.htm"});
    list.setNumber(0, 0, 1252);
    ASSERT_TRUE(list.saveToRegistry(&store, HKEY_CURRENT_USER, kListKey, 2, StringArrayStoreW::StorePathPlaceholders));

    StrStoreW raw;
    store.Reset(false, true);
    store.OpenKeyEx(kListKey, false);
    // Reads the value without the list, to see the stored form. The number prefix stays in front,
    // and only the path behind it is changed: "/opt/app/doc.htm" becomes "**:\doc.htm".
    store.ReadStringEx("String0", raw, 0);
    store.CloseAll();
    EXPECT_EQ(raw.toQString(), QStringLiteral("::1,1252::**:\\doc.htm"));

    StringArrayStoreW expanded;
    EXPECT_TRUE(expanded.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, 2,
                                          StringArrayStoreW::StorePathPlaceholders));
    EXPECT_TRUE(expanded.equals(list));

    // Loading without the flag shows the marks as they are. A path outside the folder is marked as
    // well, with "*:" in front of the unchanged path.
    StringArrayStoreW asStored;
    EXPECT_TRUE(asStored.loadFromRegistry(&store, HKEY_CURRENT_USER, kListKey, 2, 0));
    EXPECT_EQ(TextsOf(asStored), (Texts{u"**:\\doc.htm", u"*:/home/u/x.htm"}));
}

} // namespace
