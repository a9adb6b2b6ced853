#pragma once
// SpellingCommands: the spell-checking commands: the check of the current
// document or its selection, of every document of a tab strip in turn, the
// spelling options and the live-spelling switch, and the spell checker's
// set-up with the views it marks. It owns the checker, its modal run and the
// live marks. It reaches the window only through SpellingCommandsHost; the
// window reaches it through TZOVQEForm::Spelling().

#include <QString>

#include <memory>

class CommandTable;
class EditView;
class LiveSpelling;
class QAction;
class QMenu;
class QObject;
class SpellCheckRun;
class SpellChecker;
class SpellingCommandsHost;
struct CommandItems;

class SpellingCommands {
public:
    // Flags of CanSpellCheck.
    enum : int {
        kSpellCheckThisView = 0x1,
        kSpellCheckSpellView = 0x2,   // the answer for the view a spell check would take, when there is one
    };
    // Bits of CanSpellCheck's reasons: why the view was refused.
    enum : int { kSpellRefusedBlank = 0x1, kSpellRefusedReadOnly = 0x2 };
    // Flags of SpellCheck.
    enum : int {
        kSpellCheckDocument = 0x1,        // the document of the view GetSpellCheckView gives
        kSpellCheckAllDocuments = 0x2,    // every document of the current tab strip in turn
        kSpellCheckNoEndMessage = 0x4,
        kSpellCheckSelectionOnly = 0x8,
    };
    // Results of SpellCheck besides 0.
    enum : int {
        kSpellCheckShuttingDown = 2,
        kSpellCheckNoTabStrip = -3,
    };

    explicit SpellingCommands(SpellingCommandsHost& host);
    ~SpellingCommands();
    SpellingCommands(const SpellingCommands&) = delete;
    SpellingCommands& operator=(const SpellingCommands&) = delete;

    // The checker with its folders and options, before the views are set up.
    void SetupSpellChecker();
    // The live marks over the documents' editor views, once they exist.
    void RegisterLiveSpellingViews();
    // The commands of the items; optionsMenu (null when this build lacks it) ticks the live-spelling switch.
    void RegisterCommands(CommandTable& commands, const CommandItems& items, QMenu* optionsMenu);

    // 0; kSpellCheckShuttingDown, kSpellCheckNoTabStrip, or ShowFunctionError's result for a strip
    // without its binding.
    int SpellCheck(QObject* sender, int flags);
    // With kSpellCheckDocument: the focused editor view, unless its document is read-only and it
    // is not the current view, when the current view; null without the flag.
    EditView* GetSpellCheckView(int flags);
    bool CanSpellCheck(EditView* view, int flags, int* reasons);
    // The spell checker checks as the user types, or stops.
    void SetLiveSpelling(bool on);
    void ToolsSpellCheckClick(QObject* sender);
    void ToolsSpellCheckAllClick(QObject* sender);
    void EditorPopupSpellCheckClick(QObject* sender);
    void OptionsSpellCheckerClick(QObject* sender);
    void OptionsLiveSpellClick(QObject* sender);
    // A check ended: the checker's configuration and the user's word lists are saved.
    void AddictSpellCompleteCheck();
    // The text that ends a check.
    QString AddictSpellEndMessage() const;

    std::unique_ptr<SpellChecker> AddictSpell;
    // The modal check of an editor view over AddictSpell.
    std::unique_ptr<SpellCheckRun> AddictSpellRun;
    // The squiggles under misspelt words in the two editor views.
    std::unique_ptr<LiveSpelling> AddictLiveSpelling;

private:
    SpellingCommandsHost& host_;
    // The Options menu's switch, ticked from the settings.
    QAction* liveSpellItem_ = nullptr;
};
