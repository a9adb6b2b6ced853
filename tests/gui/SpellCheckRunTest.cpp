// The modal check of an editor view: what each answer of the check dialog
// does to the text and to the checker, which stretch is checked, the end
// message, and repeated words. The dialog is answered through the dialog
// service, as the program's dialog script answers it.

#include "EditTestSupport.h"

#include "gui/EditView.h"
#include "gui/SpellCheckRun.h"
#include "gui/SpellChecker.h"
#include "support/DialogRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Dialog = SpellCheckDialog;

// A null replacement, as `{}` gives, leaves the dialog's own text in the field. An empty one, as
// u""_qs gives, is not null and does reach the check, which is how a test asks for a repeated word
// to be deleted.
struct Answer {
    int button;
    QString replacement;   // null: the field as the dialog filled it
};

// The order of the members matters: checker takes the path of userFolder and run is built on
// checker, so each must be declared after what it needs. The view comes after the document and is
// therefore destroyed before it.
class SpellCheckRunTest : public testing::Test {
protected:
    SpellCheckRunTest() { view.setEditDocument(&document); }

    // Checks the text with the answers given in turn (Cancel after them); the words asked.
    QStringList Check(const QString& text, std::vector<Answer> answers,
                      SpellCheckRun::CheckType type = SpellCheckRun::CheckType::Smart, int32_t anchor = 0,
                      int32_t caret = 0)
    {
        // The text goes in before the selection, since anchor and caret are offsets into the new
        // text.
        document.loadText(text);
        view.setSelection(anchor, caret);
        size_t next = 0;
        DialogRecorder recorder([&](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            // The end message is not a form. It is noted in endMessages and uses up none of the
            // answers.
            if (description.kind != platform::DialogKind::Form) {
                endMessages.append(description.content);
                return answer;
            }
            // Once the answers run out, Cancel ends the check. A test can thus leave out the last
            // answer to cancel at that question.
            answer.button = next < answers.size() ? answers[next].button : platform::IDCANCEL;
            if (next < answers.size() && !answers[next].replacement.isNull())
                answer.fieldTexts = QStringList{answers[next].replacement};
            ++next;
            return answer;
        });
        // The call returns only when the check is over, so the recorder then holds the whole run
        // of dialogs.
        run.CheckView(view, type);
        QStringList asked;
        for (const platform::DialogDescription& description : recorder.dialogs())
            if (description.kind == platform::DialogKind::Form)
                asked.append(description.instruction + u' ' + description.content);
        return asked;
    }
    QString Text() const { return document.text(); }

    QTemporaryDir userFolder;
    SpellChecker checker{{}, userFolder.path()};
    SpellCheckRun run{checker};
    EditDocument document;
    EditView view;
    // Check adds to this list and does not empty it, so a test that checks twice must clear it to
    // see the second message alone.
    QStringList endMessages;
};

} // namespace

TEST_F(SpellCheckRunTest, EachAnswerActsOnTheTextOrTheChecker)
{
    // Three answers serve six misspellings: "teh" occurs three times and "wrold" twice, but each
    // is asked about once.
    const QString text = QStringLiteral("teh cat saw teh wrold and teh wrold saw recieve");
    const QStringList asked = Check(text, {{Dialog::kChangeAllButton, u"the"_qs},
                                           {Dialog::kIgnoreAllButton, {}},
                                           {Dialog::kAddButton, {}}});
    EXPECT_EQ(asked, (QStringList{u"Not in list: teh"_qs, u"Not in list: wrold"_qs, u"Not in list: recieve"_qs}))
        << "Change All and Ignore All answer the later ones";
    EXPECT_EQ(Text(), QStringLiteral("the cat saw the wrold and the wrold saw recieve"));
    EXPECT_FALSE(run.CheckCanceled());
    EXPECT_EQ(endMessages, QStringList{u"The spell check is complete."_qs});

    // The checker keeps what was ignored and added; Change All was this check's only.
    EXPECT_EQ(Check(u"recieve wrold teh"_qs, {{Dialog::kIgnoreButton, {}}}), QStringList{u"Not in list: teh"_qs});
}

TEST_F(SpellCheckRunTest, ChangeIsOneUndoStepEachAndCancelEndsTheCheck)
{
    // Two answers meet three misspellings, so the question about "recieve" gets Cancel. The two
    // changes made before that stay in the text.
    EXPECT_EQ(Check(u"one wrold two teh three recieve"_qs,
                    {{Dialog::kChangeButton, u"world"_qs}, {Dialog::kChangeButton, u"the"_qs}}),
              (QStringList{u"Not in list: wrold"_qs, u"Not in list: teh"_qs, u"Not in list: recieve"_qs}));
    EXPECT_EQ(Text(), QStringLiteral("one world two the three recieve"));
    EXPECT_TRUE(run.CheckCanceled());
    EXPECT_EQ(endMessages, QStringList{u"The spell check was cancelled."_qs});
    EXPECT_EQ(view.selectedText(), QStringLiteral("recieve")) << "the word asked about stays selected";
    // The first undo takes back the later change, "the" to "teh", and leaves "world" alone. Had
    // the check put its changes into one step, both would go here.
    document.undo();
    EXPECT_EQ(Text(), QStringLiteral("one world two teh three recieve"));
    document.undo();
    EXPECT_EQ(Text(), QStringLiteral("one wrold two teh three recieve"));
}

TEST_F(SpellCheckRunTest, TheStretchCheckedFollowsTheSelectionAndTheCaret)
{
    using Type = SpellCheckRun::CheckType;
    // The offsets in the cases below count in this text: "teh" is 0 to 3, "an" 4 to 6, "wrold" 7
    // to 12, "of" 13 to 15 and "recieve" 16 to 23.
    const QString text = QStringLiteral("teh an wrold of recieve");
    struct Case {
        Type type;
        int32_t anchor, caret;
        QStringList asked;
    };
    // The selection 4 to 12 covers two words, so Smart keeps to it as Selected does. From 9 to 10
    // lies within "wrold", and Smart starts with that whole word, not with the part after the
    // caret.
    const Case cases[] = {
        {Type::Selected, 4, 12, {u"Not in list: wrold"_qs}},
        {Type::Smart, 4, 12, {u"Not in list: wrold"_qs}},
        // One word selected, or none: from the caret's word to the end, then round from the start.
        {Type::Smart, 9, 10, {u"Not in list: wrold"_qs, u"Not in list: recieve"_qs, u"Not in list: teh"_qs}},
        {Type::Smart, 9, 9, {u"Not in list: wrold"_qs, u"Not in list: recieve"_qs, u"Not in list: teh"_qs}},
        {Type::Smart, 0, 0, {u"Not in list: teh"_qs, u"Not in list: wrold"_qs, u"Not in list: recieve"_qs}},
    };
    for (const Case& test : cases) {
        // Three answers suffice for the three misspelt words, so no case ends early through
        // Cancel.
        std::vector<Answer> ignores(3, {Dialog::kIgnoreButton, {}});
        EXPECT_EQ(Check(text, ignores, test.type, test.anchor, test.caret), test.asked)
            << test.anchor << ".." << test.caret;
    }
}

TEST_F(SpellCheckRunTest, EndMessageCountsTheWordsOrIsLeftOut)
{
    // The hook supplies the message itself, and the count follows it after an empty line. Short
    // words count too: the seven are a, cat, a, dog, and, a, bird.
    run.EndMessageWordCount = true;
    run.SetEndMessageHook([] { return u"Done."_qs; });
    Check(u"a cat, a dog and a bird"_qs, {});
    EXPECT_EQ(endMessages, QStringList{u"Done.\n\nWords checked: 7"_qs});
    // Never wins over the hook and the word count, which are both still set on the same run.
    run.EndMessageMode = SpellCheckRun::EndMessage::Never;
    endMessages.clear();
    Check(u"a cat"_qs, {});
    EXPECT_TRUE(endMessages.isEmpty());
}

TEST_F(SpellCheckRunTest, RepeatedWordsAreAskedAndDeletedWithTheirBlanks)
{
    // The empty replacement removes the second word and the blank before it, while the ignored "on
    // on" and the two blanks after it stay. "The the" counts as repeated although the case
    // differs, and the question names the second of the two.
    EXPECT_EQ(Check(u"the the cat sat on on  the mat. The the end"_qs,
                    {{Dialog::kChangeButton, u""_qs}, {Dialog::kIgnoreButton, {}}, {Dialog::kChangeButton, u""_qs}}),
              (QStringList{u"Repeated word: the"_qs, u"Repeated word: on"_qs, u"Repeated word: the"_qs}));
    EXPECT_EQ(Text(), QStringLiteral("the cat sat on on  the mat. The end"));
}

TEST_F(SpellCheckRunTest, AViewThatShowsAnotherDocumentMeanwhileEndsTheCheckUntouched)
{
    // Both texts begin with "teh" at offset 0, so a change that landed in the wrong document would
    // show in the other text.
    EditDocument other;
    other.loadText(u"teh other text");
    document.loadText(u"teh wrold");
    // The asker stands in for the dialog. It switches the view's document while the question is
    // open and then answers Change, so the check gets an answer for a text that the view no longer
    // shows.
    run.SetAsker([&](QWidget*, const SpellCheckDialog::Question&) {
        view.setEditDocument(&other);
        return SpellCheckDialog::Choice{Dialog::kChangeButton, u"the"_qs};
    });
    // The asker replaces only the question; other dialogs of the check still go to the dialog
    // service, where this recorder takes them.
    DialogRecorder endMessage;
    run.CheckView(view, SpellCheckRun::CheckType::Smart);
    EXPECT_EQ(other.text(), QStringLiteral("teh other text"));
    EXPECT_EQ(Text(), QStringLiteral("teh wrold"));
    EXPECT_TRUE(run.CheckCanceled());
}
