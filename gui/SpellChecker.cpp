/*
 * Decides whether a word counts as rightly spelled, from option rules on its shape, a Hunspell
 * dictionary, word lists and an ignore list. WordAcceptable answers from a cache and otherwise
 * asks State::Judge. The dictionaries are read on a thread that the constructor starts, and taken
 * over by the first call that needs them. Whatever may alter a verdict must be followed by Forget,
 * and a new choice of dictionary or lists by DropLoading as well. Const methods too write the
 * cache and the apostrophe buffer, without a lock, so calls from several threads must not overlap.
 */
#include "gui/SpellChecker.h"

#include "foundation/OlmRegistryExW.h"
#include "gui/DialogService.h"
#include "gui/SpellAutoCorrections.h"
#include "gui/SpellIgnoreRules.h"
#include "gui/SpellWordList.h"
#include "gui/SpellWordParser.h"
#include "gui/SpellingOptionsDialog.h"
#include "platform/HunspellDictionary.h"
#include "platform/Utf16View.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <unordered_map>

namespace {

constexpr char16_t kConfigurationRoot[] = u"Software\\Nortavel\\Markvane Zaru v6\\DictionaryV10";
constexpr char16_t kOptionsValue[] = u"Options";
constexpr char16_t kMainDictionaryValue[] = u"MainDictionary";
constexpr char16_t kWordListsValue[] = u"WordLists";
// Separates the names of the word lists in their one value (no file name holds it).
constexpr char16_t kListSeparator = u'|';
// Beyond this many remembered answers the cache starts afresh, so that a huge text cannot grow it without end.
constexpr size_t kCacheLimit = 200000;

QString Q(const char16_t* text)
{
    return QString::fromUtf16(text);
}


QString LoginName()
{
    // getpwuid returns static storage that a later call may overwrite, so the name is copied at
    // once. USER serves when the entry gives no name, and "user" when that variable is unset.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER", QStringLiteral("user"));
}

// Hunspell's dictionaries spell the apostrophe as "'"; the typographic one means the same.
std::u16string_view PlainApostrophes(std::u16string_view word, std::u16string& buffer)
{
    // The result views either the caller's word or the buffer, so it holds only while both live
    // and until the buffer's next use.
    if (word.find(u'\u2019') == std::u16string_view::npos)
        return word;
    buffer.assign(word);
    std::replace(buffer.begin(), buffer.end(), u'\u2019', u'\'');
    return buffer;
}

struct WordShape {
    bool digit = false;
    bool lower = false;
    bool upper = false;
    bool dualCaps = false;   // the first two letters are capitals
};

// Digits are no letters here: "THe" and "A4B" both have dualCaps, "McDonald" has not. Each half of
// a surrogate pair counts as a letter that is neither upper nor lower, so such a pair uses up both
// leading places.
WordShape ShapeOf(std::u16string_view word)
{
    WordShape shape;
    int letters = 0;
    int leadingCapitals = 0;
    for (const char16_t unit : word) {
        const QChar c(unit);
        if (c.isDigit()) {
            shape.digit = true;
        } else if (c.isLetter() || c.isSurrogate()) {
            const bool upper = c.isUpper();
            shape.upper = shape.upper || upper;
            shape.lower = shape.lower || c.isLower();
            if (letters < 2 && upper)
                ++leadingCapitals;
            ++letters;
        }
    }
    shape.dualCaps = leadingCapitals == 2;
    return shape;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return x == y || QChar::toCaseFolded(x) == QChar::toCaseFolded(y);
           });
}

// With is_transparent, together with std::equal_to<>, answers can be searched by a view without
// building a string for each lookup.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};

// Where the dictionaries of a configuration come from; a copy travels to the thread that loads them.
struct SpellSources {
    QStringList dictionaryFolders;
    QString mainDictionary;
    QStringList wordLists;

    QStringList SearchFolders() const { return dictionaryFolders + QStringList{Q(SpellChecker::kSystemDictionaryFolder)}; }

    // The .aff path of the named pair, or "".
    QString FindDictionary(const QString& name) const
    {
        for (const QString& folder : SearchFolders()) {
            const QDir dir(folder);
            const QString aff = dir.filePath(name + QStringLiteral(".aff"));
            // Both halves must be there; an .aff without its .dic is passed over and the next
            // folder tried.
            if (QFileInfo(aff).isFile() && QFileInfo(dir.filePath(name + QStringLiteral(".dic"))).isFile())
                return aff;
        }
        return QString();
    }

    QString FindWordList(const QString& name) const
    {
        // An absolute path is returned unchecked. Other names are looked for in dictionaryFolders
        // alone, not in the system's folder.
        if (QFileInfo(name).isAbsolute())
            return name;
        for (const QString& folder : dictionaryFolders) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile())
                return path;
        }
        return QString();
    }
};

struct SpellDictionaries {
    std::unique_ptr<platform::HunspellDictionary> dictionary;
    SpellWordList listWords;
};

// Touches nothing but its own copy of the sources, so that it may run on any thread.
SpellDictionaries LoadSpellDictionaries(const SpellSources& sources)
{
    SpellDictionaries loaded;
    // A configured pair that has gone falls back on the default one rather than on none.
    for (const QString& name : {sources.mainDictionary, Q(SpellChecker::kDefaultDictionary)}) {
        const QString aff = sources.FindDictionary(name);
        if (!aff.isEmpty()) {
            QString dic = aff;
            // FindDictionary's result ends in ".aff", so swapping the last four characters is
            // enough: "en_US.aff" becomes "en_US.dic". A pair that fails to open leaves dictionary
            // null, and the loop tries the default name.
            dic.replace(dic.size() - 4, 4, QStringLiteral(".dic"));
            loaded.dictionary = platform::HunspellDictionary::Open(aff, dic);
        }
        if (loaded.dictionary)
            break;
    }
    for (const QString& list : sources.wordLists)
        if (const QString path = sources.FindWordList(list); !path.isEmpty())
            loaded.listWords.Load(path);
    return loaded;
}

} // namespace

struct SpellChecker::State {
    QStringList dictionaryFolders;
    QString userFolder;
    uint32_t options = kDefaultOptions;
    QString mainDictionary = Q(kDefaultDictionary);
    QStringList wordLists{Q(kWebWordsFile)};

    // Loaded at the first word that needs them, again after a change of dictionaries.
    bool dictionariesLoaded = false;
    // The load the constructor starts for the configuration it read; a change of
    // dictionaries before it is taken makes it stale.
    std::future<SpellDictionaries> loading;
    std::unique_ptr<platform::HunspellDictionary> dictionary;
    SpellWordList listWords;
    SpellAutoCorrections corrections;

    SpellWordList userWords;
    // Set by AddWord and SetUserWords, cleared by a successful save.
    bool userWordsChanged = false;
    SpellWordList ignoredWords;

    // Verdicts by exact spelling, case included; they hold for the present options, lists and
    // dictionaries.
    std::unordered_map<std::u16string, bool, ViewHash, std::equal_to<>> answers;
    std::u16string apostropheBuffer;

    SpellSources Sources() const { return {dictionaryFolders, mainDictionary, wordLists}; }
    QStringList SearchFolders() const { return Sources().SearchFolders(); }
    // "" without a user's folder: a relative name would land in whatever folder the program runs in.
    QString UserFile(const char16_t* name) const
    {
        return userFolder.isEmpty() ? QString() : QDir(userFolder).filePath(Q(name));
    }

    // Reading Hunspell's files takes a good part of a second on a large dictionary:
    // it runs beside the window's start and the first document's load.
    void StartLoading()
    {
        // std::async copies the sources into the thread, so later changes of State do not reach
        // it. The future's destructor waits for the thread, so destroying the checker during a
        // load blocks until it ends.
        loading = std::async(std::launch::async, LoadSpellDictionaries, Sources());
    }

    // The dictionaries of the configuration have changed: what is being loaded is not theirs.
    void DropLoading()
    {
        // get() waits for a running load and discards it, leaving the future invalid; the next
        // LoadDictionaries then reads the files itself. Until then the old dictionary and
        // listWords stay in place.
        dictionariesLoaded = false;
        if (loading.valid())
            loading.get();
    }

    void LoadDictionaries()
    {
        if (dictionariesLoaded)
            return;
        // Set even when no dictionary could be opened, so a failed load is not tried again for
        // each word but only after DropLoading.
        dictionariesLoaded = true;
        SpellDictionaries loaded = loading.valid() ? loading.get() : LoadSpellDictionaries(Sources());
        dictionary = std::move(loaded.dictionary);
        listWords = std::move(loaded.listWords);
    }

    void Forget() { answers.clear(); }

    bool Judge(std::u16string_view word, const SpellChecker& checker)
    {
        // The shape rules come first, so words they accept never wait for a load. With the
        // matching bits on, "MP3" passes for its digit, "NATO" for its capitals and "THe" for its
        // two leading ones; "NATO" has no lower-case letter and so is not covered by
        // kIgnoreDualCaps.
        const WordShape shape = ShapeOf(word);
        if ((options & kIgnoreNumbers) && shape.digit)
            return true;
        if ((options & kIgnoreUpcase) && shape.upper && !shape.lower)
            return true;
        if ((options & kIgnoreDualCaps) && shape.dualCaps && shape.lower)
            return true;
        LoadDictionaries();
        // Hunspell alone gets the plain apostrophe; the word lists are asked with the word as
        // written.
        if (dictionary && dictionary->Spell(PlainApostrophes(word, apostropheBuffer)))
            return true;
        if (userWords.Contains(word) || listWords.Contains(word))
            return true;
        return checker.RunPostCheckIgnore(word);
    }
};

SpellChecker::SpellChecker(QStringList dictionaryFolders, QString userFolder, QObject* parent)
    : QObject(parent), state_(std::make_unique<State>())
{
    state_->dictionaryFolders = std::move(dictionaryFolders);
    state_->userFolder = std::move(userFolder);
    // The configuration has to be read before StartLoading: on a changed value its setters call
    // DropLoading, which would wait for and throw away a load already begun.
    LoadConfiguration();
    state_->userWords.Load(state_->UserFile(kUserWordsFile));
    state_->corrections.Load(state_->UserFile(kAutoCorrectFile));
    state_->StartLoading();
}

// Defined here, where State is complete, as unique_ptr needs to delete it.
SpellChecker::~SpellChecker() = default;

uint32_t SpellChecker::Options() const
{
    return state_->options;
}

void SpellChecker::SetOptions(uint32_t options)
{
    if (options == state_->options)
        return;
    state_->options = options;
    state_->Forget();
}

bool SpellChecker::WordAcceptable(std::u16string_view word) const
{
    if (word.empty())
        return true;
    if (const auto found = state_->answers.find(word); found != state_->answers.end())
        return found->second;
    const bool acceptable = state_->Judge(word, *this);
    if (state_->answers.size() >= kCacheLimit)
        state_->answers.clear();
    state_->answers.emplace(word, acceptable);
    return acceptable;
}

bool SpellChecker::RunPostCheckIgnore(std::u16string_view word) const
{
    if (state_->ignoredWords.Contains(word))
        return true;
    return (state_->options & kIgnoreInternet) && SpellIgnoreRules::LooksLikeAddress(word);
}

size_t SpellChecker::RunPreCheckIgnore(std::u16string_view text, size_t at) const
{
    if (at >= text.size())
        return at;
    // Markup is tried before references and addresses, and the first rule that moves past at wins.
    // An at beyond the text has already come back unchanged, so the rules get a valid position.
    const uint32_t options = state_->options;
    if (options & kIgnoreHtml) {
        if (const size_t end = SpellIgnoreRules::MarkupEnd(text, at); end > at)
            return end;
        if (const size_t end = SpellIgnoreRules::ReferenceEnd(text, at); end > at)
            return end;
    }
    if (options & kIgnoreInternet)
        return SpellIgnoreRules::AddressEnd(text, at);
    return at;
}

void SpellChecker::PrepareParser(SpellWordParser& parser) const
{
    // The hooks hold this, so the parser must not outlive the checker. They read the options at
    // each call, not once at setup.
    parser.onPreCheckIgnore = [this](std::u16string_view text, size_t at) { return RunPreCheckIgnore(text, at); };
    parser.onBegin = [this](std::u16string_view text, size_t at) {
        return (state_->options & kIgnoreHtml) ? SpellIgnoreRules::EnclosingMarkupEnd(text, at) : at;
    };
}

std::vector<std::u16string> SpellChecker::Suggest(std::u16string_view word) const
{
    state_->LoadDictionaries();
    if (!state_->dictionary)
        return {};
    return state_->dictionary->Suggest(PlainApostrophes(word, state_->apostropheBuffer));
}

bool SpellChecker::AutoCorrection(std::u16string_view word, std::u16string& replacement) const
{
    return state_->corrections.Find(word, replacement);
}

void SpellChecker::IgnoreAll(std::u16string_view word)
{
    // A remembered "not acceptable" for the word would outlive the addition without Forget;
    // nothing is forgotten when Add returns false.
    if (state_->ignoredWords.Add(word))
        state_->Forget();
}

void SpellChecker::AddWord(std::u16string_view word)
{
    if (!state_->userWords.Add(word))
        return;
    state_->userWordsChanged = true;
    state_->Forget();
}

bool SpellChecker::RepeatsPrevious(std::u16string_view previous, std::u16string_view between,
                                   std::u16string_view word) const
{
    // Words that touch and words with digits are not reported: "The the" is a repeat, "10 10" is
    // not.
    if (!(state_->options & kReportRepeated) || previous.empty() || between.empty())
        return false;
    const bool onlySpace = std::all_of(between.begin(), between.end(), [](char16_t c) { return QChar(c).isSpace(); });
    return onlySpace && !ShapeOf(word).digit && SameIgnoringCase(previous, word);
}

bool SpellChecker::Setup(QWidget* parent)
{
    SpellingOptionsDialog::Values values{Options(), MainDictionary(), AvailableDictionaries(), UserWords()};
    if (!SpellingOptionsDialog::Execute(parent, values))
        return false;
    // The comparisons must come before the setters, after which old and new values would be equal.
    const bool dictionaryChanged = values.mainDictionary != MainDictionary();
    const bool wordsChanged = values.userWords != UserWords();
    const bool changed = dictionaryChanged || wordsChanged || values.options != Options();
    SetOptions(values.options);
    SetMainDictionary(values.mainDictionary);
    if (wordsChanged) {
        SetUserWords(values.userWords);
        SaveCustomDictionaries();
    }
    SaveConfiguration();
    // Runs after any OK, so configurationChanged is emitted even when nothing was altered.
    FireConfigurationChanged(dictionaryChanged);
    return changed;
}

QString SpellChecker::ConfigurationKey()
{
    return Q(kConfigurationRoot) + u'\\' + LoginName();
}

void SpellChecker::LoadConfiguration()
{
    // Always the registry, also in portable mode: the configuration belongs to the login, not to the program folder.
    OlmRegistryExW store(false);
    store.SetRootKey(HKEY_CURRENT_USER);
    if (!store.OpenKeyReadOnlyEx(ConfigurationKey()))
        return;
    // Each variable starts from the present setting, so a read that leaves it untouched keeps that
    // setting. The setters are used below so that a changed value also drops dictionaries and
    // answers that belong to the old one.
    uint32_t options = state_->options;
    store.ReadIntegerEx(Q(kOptionsValue), options, 0);
    StrStoreW dictionary(state_->mainDictionary);
    store.ReadStringEx(Q(kMainDictionaryValue), dictionary, 0);
    StrStoreW lists(state_->wordLists.join(kListSeparator));
    store.ReadStringEx(Q(kWordListsValue), lists, 0);
    store.CloseAll();
    SetOptions(options);
    SetMainDictionary(dictionary.toQString());
    // SkipEmptyParts makes an empty value an empty list rather than a list of one empty name.
    SetWordLists(lists.toQString().split(kListSeparator, Qt::SkipEmptyParts));
}

void SpellChecker::SaveConfiguration()
{
    OlmRegistryExW store(false);
    store.SetRootKey(HKEY_CURRENT_USER);
    store.OpenKeyEx(ConfigurationKey(), true);
    store.WriteIntegerEx(Q(kOptionsValue), int32_t(state_->options));
    store.WriteStringEx(Q(kMainDictionaryValue), state_->mainDictionary, 0);
    store.WriteStringEx(Q(kWordListsValue), state_->wordLists.join(kListSeparator), 0);
    store.CloseAll();
}

void SpellChecker::SaveCustomDictionaries()
{
    // Without a user's folder the added words last until the program ends.
    if (!state_->userWordsChanged || state_->userFolder.isEmpty())
        return;
    const QString path = state_->UserFile(kUserWordsFile);
    QString error;
    if (!QDir().mkpath(state_->userFolder))
        error = QStringLiteral("The folder cannot be made.");
    else if (state_->userWords.Save(path, error))
        state_->userWordsChanged = false;
    if (error.isEmpty())
        return;
    // The words stay in memory and are written again at the next save.
    const QString text = QStringLiteral("Your own spelling words could not be saved to \"%1\":\n%2").arg(path, error);
    platform::RunDialog(platform::PlainDialogDescription(nullptr, text, QStringLiteral("Markvane: Error"),
                                                         platform::MB_OK | platform::MB_ICONERROR));
}

void SpellChecker::FireConfigurationChanged(bool dictionariesChanged)
{
    // This forces a reload even when the names are the same, as for files that changed on disk.
    // Answers are dropped before the signal, so that slots which check again get new verdicts.
    if (dictionariesChanged)
        state_->DropLoading();
    state_->Forget();
    emit configurationChanged();
}

QString SpellChecker::MainDictionary() const
{
    return state_->mainDictionary;
}

void SpellChecker::SetMainDictionary(const QString& name)
{
    // An empty name selects the default. Choosing the present name again returns early and keeps
    // the loaded dictionary; a real change may block in DropLoading while a load is running.
    const QString chosen = name.isEmpty() ? Q(kDefaultDictionary) : name;
    if (chosen == state_->mainDictionary)
        return;
    state_->mainDictionary = chosen;
    state_->DropLoading();
    state_->Forget();
}

QStringList SpellChecker::AvailableDictionaries() const
{
    QStringList names;
    for (const QString& folder : state_->SearchFolders()) {
        const QDir dir(folder);
        // completeBaseName cuts only the last suffix, so "de.alt.aff" gives "de.alt". A name in
        // two folders is listed once; FindDictionary takes the earlier folder's pair.
        for (const QFileInfo& aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files))
            if (QFileInfo(dir.filePath(aff.completeBaseName() + QStringLiteral(".dic"))).isFile())
                names.append(aff.completeBaseName());
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

QStringList SpellChecker::WordLists() const
{
    return state_->wordLists;
}

void SpellChecker::SetWordLists(const QStringList& lists)
{
    if (lists == state_->wordLists)
        return;
    state_->wordLists = lists;
    state_->DropLoading();
    state_->Forget();
}

QStringList SpellChecker::UserWords() const
{
    return state_->userWords.Words();
}

void SpellChecker::SetUserWords(const QStringList& words)
{
    // The list is replaced, not extended; entries are trimmed and blank ones dropped. It counts as
    // changed even when equal to the old one, so Setup compares first.
    state_->userWords.Clear();
    for (const QString& word : words)
        if (const QString trimmed = word.trimmed(); !trimmed.isEmpty())
            state_->userWords.Add(Utf16View(trimmed));
    state_->userWordsChanged = true;
    state_->Forget();
}

bool SpellChecker::HasDictionary() const
{
    state_->LoadDictionaries();
    return state_->dictionary != nullptr;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_SpellChecker.cpp"
