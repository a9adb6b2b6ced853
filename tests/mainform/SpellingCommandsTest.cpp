// The main window's spell-checking commands: which view a check takes and
// when it refuses, the check of every document of a strip with its cancel
// question, and the live-spelling switch.

#include "mainform/MainFormTestSupport.h"

#include "editor/interfaceclass.h"
#include "gui/LiveSpelling.h"
#include "gui/SpellCheckDialog.h"
#include "gui/SpellCheckRun.h"
#include "gui/SpellChecker.h"
#include "gui/SpellingOptionsDialog.h"

#include <QApplication>
#include <QTabBar>

#include <algorithm>

namespace {

class SpellingCommandsTest : public MainWindowTest {
protected:
    TZOVQEForm& Started(const QString& text)
    {
        TZOVQEForm& window = OpenShowing(text);
        return window;
    }
    // The spell-check dialogs asked (their words) and the other dialogs shown (their instructions or texts).
    struct Answers {
        std::vector<int> spelling;   // for the check dialogs in turn; Ignore after them
        int cancelRemaining = platform::IDNO;
    };
    DialogRecorder Answering(Answers answers)
    {
        return DialogRecorder([answers, next = size_t(0)](const platform::DialogDescription& description) mutable {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            if (description.kind == platform::DialogKind::Form)
                answer.button = next < answers.spelling.size() ? answers.spelling[next++] : SpellCheckDialog::kIgnoreButton;
            else if (description.caption == u"Markvane: Cancel Remaining Spell Checks?")
                answer.button = answers.cancelRemaining;
            return answer;
        });
    }
    static QStringList Shown(const DialogRecorder& recorder)
    {
        QStringList shown;
        for (const platform::DialogDescription& description : recorder.dialogs())
            shown.append(description.kind == platform::DialogKind::Form
                             ? u"asked "_qs + description.content
                             : description.instruction.isEmpty() ? description.content : description.instruction);
        return shown;
    }
};

} // namespace

TEST_F(SpellingCommandsTest, TheViewCheckedAndTheRefusals)
{
    TZOVQEForm& window = Started(u"some text"_qs);
    EditView* first = window.LMDEdit1;
    EditDocument* text = first->editDocument();
    window.SelectTab(window.LMDTabControl2, AddDocument(nullptr, false), nullptr, TZOVQEForm::kSelectNoFocus);
    EditView* other = window.LMDEdit2;
    first->setFocus();
    ASSERT_TRUE(other->editDocument());
    // The focus stays in the first view; the second plays the current one.
    window.CurrentEditView = other;
    struct Case {
        const char* content;
        bool readOnly;
        EditView* view;      // what GetSpellCheckView gives
        int reasons;
        bool allowed;
    };
    const Case cases[] = {
        {"some text", false, first, 0, true},
        {"some text", true, other, SpellingCommands::kSpellRefusedReadOnly, false},
        {" \r\n\t\r\n", false, first, SpellingCommands::kSpellRefusedBlank, false},
        {" \r\n", true, other, SpellingCommands::kSpellRefusedBlank | SpellingCommands::kSpellRefusedReadOnly, false},
    };
    other->editDocument()->loadText(u"other text");
    for (const Case& test : cases) {
        text->setReadOnly(false);
        text->loadText(QString::fromLatin1(test.content));
        text->setReadOnly(test.readOnly);
        EXPECT_EQ(window.Spelling().GetSpellCheckView(SpellingCommands::kSpellCheckDocument), test.view)
            << test.content;
        int reasons = -1;
        EXPECT_EQ(window.Spelling().CanSpellCheck(first, SpellingCommands::kSpellCheckThisView, &reasons),
                  test.allowed);
        EXPECT_EQ(reasons, test.reasons) << test.content << test.readOnly;
        // The items ask about the view a check would take; the reasons stay the given view's.
        reasons = -1;
        EXPECT_TRUE(window.Spelling().CanSpellCheck(nullptr, SpellingCommands::kSpellCheckSpellView, &reasons) ==
                    (test.view == other || test.allowed));
        EXPECT_EQ(reasons, 0);
    }
    EXPECT_EQ(window.Spelling().GetSpellCheckView(0), nullptr);
    EXPECT_FALSE(window.Spelling().CanSpellCheck(nullptr, SpellingCommands::kSpellCheckThisView, nullptr))
        << "no view, nothing to check";

    // The refusals, told as the reasons say: a blank document is told as blank even when read-only.
    window.CurrentEditView = first;
    const std::pair<const char*, bool> refused[] = {{" \r\n", true}, {"words", true}, {"  ", false}};
    DialogRecorder recorder = Answering({});
    for (const auto& [content, readOnly] : refused) {
        text->setReadOnly(false);
        text->loadText(QString::fromLatin1(content));
        text->setReadOnly(readOnly);
        EXPECT_EQ(window.Spelling().SpellCheck(nullptr, SpellingCommands::kSpellCheckDocument), 0);
    }
    EXPECT_EQ(Shown(recorder), (QStringList{u"Can't spell check an empty document."_qs,
                                            u"Can't spell check a read only document."_qs,
                                            u"Can't spell check an empty document."_qs}));
    EXPECT_EQ(recorder.dialogs().front().caption, u"Markvane: Cannot Spell Check"_qs);
}

TEST_F(SpellingCommandsTest, SpellCheckAllAsksToCancelTheRestAndEndsWithOneMessage)
{
    TZOVQEForm& window = Started(QString());
    State().StartupFinished = 0;
    while (State().Documents->getCount() > 0)
        tabinfoclass::DeleteTab(State().TabBindings.get(), State().Documents->itemAs<fileinfoclass>(0),
                                State().Documents.get(), tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
    for (const char* text : {"first wrold", "second teh", "third recieve"})
        AddDocument(nullptr, false)->EditDocument->loadText(QString::fromLatin1(text));
    window.Documents().SelectTabWithIndex(window.LMDTabControl1, 0, nullptr, 0);
    window.LMDEdit1->setFocus();

    // Cancel in the first document, No to the question: the other two are checked, one end message after the last.
    {
        DialogRecorder recorder = Answering({{platform::IDCANCEL}, platform::IDNO});
        window.Spelling().ToolsSpellCheckAllClick(nullptr);
        EXPECT_EQ(Shown(recorder), (QStringList{u"asked wrold"_qs, u"Cancel spell checks?"_qs, u"asked teh"_qs,
                                                u"asked recieve"_qs, u"The spell check is complete.\n\nWords checked: 2"_qs}));
    }
    // Yes stops the run; cancelling the last document asks nothing more and says so.
    {
        DialogRecorder recorder = Answering({{platform::IDCANCEL}, platform::IDYES});
        window.Spelling().ToolsSpellCheckAllClick(nullptr);
        EXPECT_EQ(Shown(recorder), (QStringList{u"asked wrold"_qs, u"Cancel spell checks?"_qs}));
    }
    {
        window.Documents().SelectTabWithIndex(window.LMDTabControl1, 2, nullptr, 0);
        // The document's view still has the word the first run stopped at selected.
        window.LMDEdit1->setCaretOffset(0);
        DialogRecorder recorder = Answering({{platform::IDCANCEL}});
        window.Spelling().EditorPopupSpellCheckClick(nullptr);
        EXPECT_EQ(Shown(recorder), (QStringList{u"asked recieve"_qs, u"The spell check was cancelled.\n\nWords checked: 2"_qs}));
    }
    // F7 waits for the start-up; the other two commands do not.
    {
        DialogRecorder recorder = Answering({});
        window.Spelling().ToolsSpellCheckClick(nullptr);
        EXPECT_TRUE(recorder.dialogs().empty());
    }
}

TEST_F(SpellingCommandsTest, LiveSpellingSwitchTwiceLeavesEverythingAsItWas)
{
    TZOVQEForm& window = Started(u"a wrold of words"_qs);
    ASSERT_TRUE(window.Spelling().AddictSpell && window.Spelling().AddictLiveSpelling);
    const uint32_t flags3 = prg->Interface->Flags3;
    const uint32_t options = window.Spelling().AddictSpell->Options();
    const bool on = flags3 & interfaceclass::kFlags3LiveSpelling;
    EXPECT_EQ(window.Spelling().AddictLiveSpelling->IsEnabled(), on);
    EXPECT_EQ(bool(options & SpellChecker::kLiveSpelling), on);

    window.Spelling().OptionsLiveSpellClick(nullptr);
    EXPECT_EQ(window.Spelling().AddictLiveSpelling->IsEnabled(), !on);
    EXPECT_EQ(bool(window.Spelling().AddictSpell->Options() & SpellChecker::kLiveSpelling), !on);
    EXPECT_EQ(window.OptionsLiveSpell->isChecked(), !on);
    window.Spelling().OptionsLiveSpellClick(nullptr);
    EXPECT_EQ(prg->Interface->Flags3, flags3);
    EXPECT_EQ(window.Spelling().AddictSpell->Options(), options);
    EXPECT_EQ(window.Spelling().AddictLiveSpelling->IsEnabled(), on);

    // With the switch on, the shown words are marked.
    if (!on)
        window.Spelling().OptionsLiveSpellClick(nullptr);
    window.Spelling().AddictLiveSpelling->MarkShownLines(*window.LMDEdit1);
    EXPECT_EQ(LiveSpelling::Marks(*window.LMDEdit1), (std::vector<LiveSpelling::Mark>{{2, 5}}));
    EXPECT_EQ(window.MainSpellChecker(), window.Spelling().AddictSpell.get());

    // The options dialog shows the switch as the window has it and hands the user's choice back.
    const auto& fields = SpellingOptionsDialog::OptionFields();
    const qsizetype liveField = std::find_if(fields.begin(), fields.end(), [](const auto& field) {
                                    return field.bit == SpellChecker::kLiveSpelling;
                                }) - fields.begin();
    QString shown;
    DialogRecorder optionsDialog([&](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        shown = description.fields.at(size_t(liveField)).text;
        for (const platform::DialogField& field : description.fields)
            answer.fieldTexts.append(field.text);
        answer.fieldTexts[liveField] = u"0"_qs;
        answer.button = platform::IDOK;
        return answer;
    });
    window.Spelling().OptionsSpellCheckerClick(nullptr);
    EXPECT_EQ(shown, u"1"_qs);
    EXPECT_FALSE(prg->Interface->Flags3 & interfaceclass::kFlags3LiveSpelling);
    EXPECT_FALSE(window.Spelling().AddictLiveSpelling->IsEnabled());
    EXPECT_TRUE(LiveSpelling::Marks(*window.LMDEdit1).empty());
}
