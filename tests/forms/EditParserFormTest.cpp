// The file-type dialog: it edits the entry itself through its widgets, Cancel
// leaves the entry alone, the hidden live-spelling bit survives the edit, a
// widened dialog opens widened for the rest of the run, and the dialog seam
// answers it like any form.

#include "editor/parserclass.h"
#include "forms/TEditParserForm.h"
#include "foundation/PointerArrayManagerW.h"

#include "StartupWindowsFixture.h"
#include "support/DialogRecorder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Every test edits one parserclass entry through the real dialog. SetUp gives the entry known
// texts, Loaded() builds a form that points at it, and the checks then read the entry rather than
// the form. The remembered width belongs to the form class and outlives any single form, so it is
// forgotten before and after each test; otherwise one test's resize would change the opening width
// in the next.
class EditParserFormTest : public StartupWindowsTest {
protected:
    void SetUp() override
    {
        StartupWindowsTest::SetUp();
        TEditParserForm::ForgetRememberedWidth();
        entry_.Description.setString(u"Sample");
        entry_.FileExtensions.setString(u"smp,sample");
        entry_.Delimiters.setString(u"{}()");
    }

    void TearDown() override
    {
        TEditParserForm::ForgetRememberedWidth();
        StartupWindowsTest::TearDown();
    }

    // Parser has to be set before LoadFromParser(), which fills the widgets from it. The form
    // keeps the address of entry_, so OK changes the fixture's own object. A test that wants other
    // starting values must change entry_ before calling this.
    std::unique_ptr<TEditParserForm> Loaded()
    {
        auto form = std::make_unique<TEditParserForm>(&owner_);
        form->Parser = &entry_;
        form->LoadFromParser();
        return form;
    }

    QWidget owner_;
    parserclass entry_;
};

// Sends key events instead of calling setText(), so the text passes through whatever input
// handling the field has. Delete clears the old text first, which is why an empty string works
// too: nothing is typed and the field stays empty.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(EditParserFormTest, OkWritesTheFieldsIntoTheEntryAsTypedAndKeepsTheOtherBits)
{
    // Bits that have no widget in the dialog and must come back unchanged. Row one of the table
    // starts with these plus kHighlighting, clicks the box off, and must end with exactly these.
    constexpr uint32_t kOtherBits = 0x7fff0000 | parserclass::kColorScheme | parserclass::kNoExtensionMatching;
    const struct {
        uint32_t flags;
        const char* extensions;
        const char* delimiters;
        bool clickHighlighting;
        uint32_t expected;
    } cases[] = {
        // Blanks and dots stay: the user typed them.
        {kOtherBits | parserclass::kHighlighting, " .htm, .html", "<>", true, kOtherBits},
        {kOtherBits | parserclass::kLiveSpelling, "", "", true,
         kOtherBits | parserclass::kLiveSpelling | parserclass::kHighlighting},
        {parserclass::kHighlighting | parserclass::kLiveSpelling, "txt", "{}+-", false,
         parserclass::kHighlighting | parserclass::kLiveSpelling},
    };
    for (const auto& test : cases) {
        // The flags go in before Loaded(), because the check boxes take their state from the entry
        // at that moment.
        entry_.ParserFlags = test.flags;
        const auto form = Loaded();
        form->show();
        // isVisibleTo() tells whether the box itself was hidden, whatever the state of the window
        // around it. The box is still checked or unchecked from the flags, since it carries the
        // live-spelling bit through to OK.
        EXPECT_FALSE(form->LiveSpellCheckBox->isVisibleTo(form.get()));
        EXPECT_EQ(form->LiveSpellCheckBox->isChecked(), (test.flags & parserclass::kLiveSpelling) != 0);
        Retype(form->FileExtEdit, QString::fromLatin1(test.extensions));
        Retype(form->DelimitersEdit, QString::fromLatin1(test.delimiters));
        if (test.clickHighlighting)
            QTest::mouseClick(form->EnableParserCheckBox, Qt::LeftButton);
        QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(entry_.FileExtensions.toQString(), QString::fromLatin1(test.extensions));
        EXPECT_EQ(entry_.Delimiters.toQString(), QString::fromLatin1(test.delimiters));
        // Row two starts with highlighting off and live spelling on: one click adds kHighlighting
        // and the hidden box keeps kLiveSpelling. Row three clicks nothing, so both bits must come
        // back as they went in.
        EXPECT_EQ(entry_.ParserFlags, test.expected) << test.extensions;
    }
}

TEST_F(EditParserFormTest, TheFieldsShowTheEntryAndCancelLeavesItAsItWas)
{
    entry_.ParserFlags = parserclass::kDefaultFlags;
    const auto form = Loaded();
    form->show();
    // "Sample" comes from the Description given in SetUp.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Options for Sample Documents"));
    EXPECT_EQ(form->ParserOptionsGroupBox->title(), QStringLiteral("Parser Options"));
    EXPECT_EQ(form->FileExtLabel->buddy(), form->FileExtEdit);
    EXPECT_EQ(form->FileExtEdit->text(), QStringLiteral("smp,sample"));
    EXPECT_EQ(form->DelimitersEdit->text(), QStringLiteral("{}()"));
    EXPECT_TRUE(form->EnableParserCheckBox->isChecked());
    EXPECT_TRUE(form->OKBtn->isDefault());

    // All three editable widgets are changed before Cancel, so an edit that was written to the
    // entry early would show in one of the three checks at the end.
    Retype(form->FileExtEdit, QStringLiteral("changed"));
    Retype(form->DelimitersEdit, QStringLiteral("|"));
    QTest::mouseClick(form->EnableParserCheckBox, Qt::LeftButton);
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(entry_.FileExtensions.toQString(), QStringLiteral("smp,sample"));
    EXPECT_EQ(entry_.Delimiters.toQString(), QStringLiteral("{}()"));
    EXPECT_EQ(entry_.ParserFlags, uint32_t(parserclass::kDefaultFlags));
}

TEST_F(EditParserFormTest, AWidenedDialogOpensWidenedForTheRestOfTheRun)
{
    // This form stays alive to the end of the test, so the later calls to Loaded() prove that the
    // width is shared between separate forms.
    const auto first = Loaded();
    const int designWidth = first->width();
    const int fixedHeight = first->height();
    // Equal minimum and maximum heights fix the height; only the width can be dragged, and not
    // below 400.
    EXPECT_EQ(first->minimumHeight(), first->maximumHeight());
    EXPECT_EQ(first->minimumWidth(), 400);
    // Resizes before the dialog shows are not the user's.
    first->resize(designWidth + 40, fixedHeight);
    // Zero means that no width has been remembered yet.
    EXPECT_EQ(TEditParserForm::RememberedWidth(), 0);
    first->show();
    // Asks for 50 more in height as well. The height limits cut that back to fixedHeight, while
    // the 120 added to the width is taken and remembered.
    first->resize(designWidth + 120, fixedHeight + 50);
    EXPECT_EQ(first->height(), fixedHeight);
    EXPECT_EQ(TEditParserForm::RememberedWidth(), designWidth + 120);
    // Once hidden, a resize no longer counts: going back to designWidth must leave the remembered
    // designWidth + 120 alone.
    first->hide();
    first->resize(designWidth, fixedHeight);
    EXPECT_EQ(TEditParserForm::RememberedWidth(), designWidth + 120);

    // The temporary form is never shown, so it reads the remembered width without recording one of
    // its own.
    EXPECT_EQ(Loaded()->width(), designWidth + 120);
    TEditParserForm::ForgetRememberedWidth();
    EXPECT_EQ(Loaded()->width(), designWidth);
}

TEST_F(EditParserFormTest, TheDialogSeamShowsItOrAnswersItForTheEntryDescribedAsHtml)
{
    PointerArrayManagerW& fileTypes = *State().FileTypes;
    ASSERT_EQ(parserclass::AddDefaultFileTypes(&fileTypes), 0);
    parserclass* html = parserclass::Find(&fileTypes, parserclass::kFindByType, parserclass::kHtml, nullptr);
    ASSERT_TRUE(html);
    // The starting extensions and flags are kept because every later expectation is worked out
    // from them, not from fixed texts.
    const QString extensions = html->FileExtensions.toQString();
    const uint32_t flags = html->ParserFlags;

    // Only when the variable names a file is the dialog drawn and saved there as a picture. No
    // check depends on it, and the form is never accepted, so the entry goes on unchanged.
    if (const QByteArray file = qgetenv("ZOV_FILE_TYPE_DIALOG_SCREENSHOT"); !file.isEmpty()) {
        TEditParserForm form(&owner_);
        form.Parser = html;
        form.LoadFromParser();
        form.show();
        form.grab().save(QString::fromLocal8Bit(file));
    }

    // Shown: what the user types reaches the entry on OK.
    EXPECT_TRUE(WhileModal([&] { return EditFileTypeEntry(&owner_, *html); }, [this](QDialog& dialog) {
        // The second function runs while EditFileTypeEntry() is still waiting in its modal loop,
        // so it has to close the dialog itself for the call to return.
        auto* form = dynamic_cast<TEditParserForm*>(&dialog);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Options for HTML Documents"));
        EXPECT_EQ(form->parentWidget(), &owner_);
        // End puts the cursor behind the existing text and drops any selection, so ",xht" is
        // appended instead of replacing the extensions.
        QTest::keyClick(form->FileExtEdit, Qt::Key_End);
        QTest::keyClicks(form->FileExtEdit, QStringLiteral(",xht"));
        form->OKBtn->click();
    }));
    EXPECT_EQ(html->FileExtensions.toQString(), extensions + QStringLiteral(",xht"));
    EXPECT_FALSE(WhileModal([&] { return EditFileTypeEntry(&owner_, *html); },
                            [](QDialog& dialog) { dialog.reject(); }));
    const QString edited = extensions + QStringLiteral(",xht");
    EXPECT_EQ(html->FileExtensions.toQString(), edited);

    // Answered without the window: the answer's texts and box state go in on OK only.
    for (const int button : {platform::IDCANCEL, platform::IDOK}) {
        DialogRecorder answers([button](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            answer.button = button;
            answer.fieldTexts = {QStringLiteral("htm"), QStringLiteral("<>")};
            // The box state is turned round from what the dialog offered, so accepting it must
            // flip kHighlighting and nothing else: flags ^ kHighlighting.
            answer.verifyChecked = !description.verifyChecked;
            return answer;
        });
        EXPECT_EQ(EditFileTypeEntry(&owner_, *html), button == platform::IDOK);
        ASSERT_EQ(answers.dialogs().size(), 1u);
        const platform::DialogDescription& shown = answers.dialogs()[0];
        EXPECT_EQ(shown.caption, QStringLiteral("Edit Options for HTML Documents"));
        EXPECT_EQ(shown.owner, &owner_);
        EXPECT_EQ(shown.fields.size(), 2u);
        EXPECT_EQ(shown.verifyText, QStringLiteral("&Enable syntax highlighting"));
        // Cancel runs first, while the entry still holds the text in edited. With OK first, the
        // extensions would already read "htm" and the Cancel pass could prove nothing.
        const bool taken = button == platform::IDOK;
        EXPECT_EQ(html->FileExtensions.toQString(), taken ? QStringLiteral("htm") : edited);
        // Compared as a bool, so the Cancel pass also requires that the delimiters are still
        // something other than "<>".
        EXPECT_EQ(html->Delimiters.toQString() == QStringLiteral("<>"), taken);
        EXPECT_EQ(html->ParserFlags, taken ? flags ^ parserclass::kHighlighting : flags);
    }
}
