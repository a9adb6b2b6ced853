#pragma once
// The main window's spell checker: Hunspell dictionaries, the user's own word
// lists and auto-corrections, the ignore rules of its options, and its
// configuration, kept in the settings under "DictionaryV10" per login name.
// The engine's spelling check, the check of an editor view and live spelling
// all ask it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class SpellWordParser;

class SpellChecker : public QObject {
    Q_OBJECT

public:
    // Bits of Options(): what the options dialog edits and the configuration keeps.
    static constexpr uint32_t kLiveSpelling = 0x1;       // misspelt words are marked while typing
    static constexpr uint32_t kLiveCorrect = 0x2;        // auto-corrections are applied while typing
    static constexpr uint32_t kIgnoreNumbers = 0x4;      // words holding digits are accepted
    static constexpr uint32_t kIgnoreHtml = 0x8;         // tags and character references are skipped
    static constexpr uint32_t kIgnoreInternet = 0x10;    // web and e-mail addresses are skipped
    static constexpr uint32_t kReportRepeated = 0x20;    // a word that repeats the one before is reported
    static constexpr uint32_t kIgnoreUpcase = 0x40;      // words in capitals are accepted
    static constexpr uint32_t kIgnoreDualCaps = 0x80;    // words starting with two capitals are accepted
    static constexpr uint32_t kDefaultOptions =
        kLiveSpelling | kLiveCorrect | kIgnoreNumbers | kIgnoreHtml | kIgnoreInternet | kReportRepeated;

    // dictionaryFolders: the folders searched for .aff/.dic pairs besides the
    // system's; userFolder: where the user's word lists are kept.
    SpellChecker(QStringList dictionaryFolders, QString userFolder, QObject* parent = nullptr);
    ~SpellChecker() override;
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    uint32_t Options() const;
    void SetOptions(uint32_t options);

    // A known word, a word of the user's lists or of the run's ignore list, or
    // one that an ignore rule of the options accepts.
    bool WordAcceptable(std::u16string_view word) const;
    // The rules applied after the dictionaries: the ignore-all list and the
    // shapes of web and e-mail addresses.
    bool RunPostCheckIgnore(std::u16string_view word) const;
    // What the parser must skip at `at` under the options (markup, addresses):
    // the offset past it, or `at`.
    size_t RunPreCheckIgnore(std::u16string_view text, size_t at) const;
    // Sets the parser up with the checker's own rules (its pre-check hook).
    void PrepareParser(SpellWordParser& parser) const;

    std::vector<std::u16string> Suggest(std::u16string_view word) const;
    // The user's auto-correction of the word, when there is one.
    bool AutoCorrection(std::u16string_view word, std::u16string& replacement) const;

    // Accepted until the program ends.
    void IgnoreAll(std::u16string_view word);
    // Accepted from now on: added to the user's own list (written by SaveCustomDictionaries).
    void AddWord(std::u16string_view word);

    // The options dialog ("Spelling Options"), modal; true when OK changed something.
    bool Setup(QWidget* parent);
    void LoadConfiguration();
    void SaveConfiguration();
    void SaveCustomDictionaries();
    // Dictionaries are loaded again when dictionariesChanged; configurationChanged follows.
    void FireConfigurationChanged(bool dictionariesChanged);

    // Whether `word` repeats the word before it: `previous`, with only white
    // space (`between`) separating them, the same but for case; always false
    // unless kReportRepeated is on. Known words are reported on this account.
    bool RepeatsPrevious(std::u16string_view previous, std::u16string_view between, std::u16string_view word) const;

    // The main dictionary: the name of an .aff/.dic pair ("en_US") looked for
    // in the dictionary folders, then in the system's Hunspell folder.
    QString MainDictionary() const;
    void SetMainDictionary(const QString& name);
    // Every .aff/.dic pair of those folders, by name, sorted, without repeats.
    QStringList AvailableDictionaries() const;
    // The extra word lists, by file name (in the dictionary folders) or path.
    QStringList WordLists() const;
    void SetWordLists(const QStringList& lists);
    // The user's own words (sorted), and their replacement by an edited list.
    QStringList UserWords() const;
    void SetUserWords(const QStringList& words);
    // False when no main dictionary could be loaded: only the word lists and the ignore rules accept words.
    bool HasDictionary() const;

    // Where the configuration is kept: the settings key of the current login name.
    static QString ConfigurationKey();
    // File names in the user's folder.
    static constexpr char16_t kUserWordsFile[] = u"custom-words.txt";
    static constexpr char16_t kAutoCorrectFile[] = u"autocorrect.txt";
    // The word list shipped beside the program, used unless the configuration names others.
    static constexpr char16_t kWebWordsFile[] = u"web-words.txt";
    static constexpr char16_t kDefaultDictionary[] = u"en_US";
    // Where the system's Hunspell dictionaries are.
    static constexpr char16_t kSystemDictionaryFolder[] = u"/usr/share/hunspell";

signals:
    void configurationChanged();

private:
    struct State;
    std::unique_ptr<State> state_;
};
