/*
 * Edits one file-type entry in place through a small modal dialog. EditFileTypeEntry points a form
 * at the entry, loads the widgets from it and hands a description and a callback that runs the
 * modal loop to platform::RunDialog. The answer can also come without that callback having run; it
 * is then put into the widgets and sent through OKBtnClick, so both ways write the entry at the
 * same place. The width the user gave the dialog is held in a variable of this file that
 * successive forms share.
 */
#include "forms/TEditParserForm.h"

#include "editor/parserclass.h"
#include "forms/FormControls.h"
#include "gui/DialogButtons.h"
#include "gui/DialogService.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDesignWidth = 542;
constexpr int kParserFormMinimumWidth = 400;

// Kept until the program ends, so that a widened dialog opens widened again.
int rememberedWidth = 0;

// The values index the texts of an answer, so their order must stay that of the fields in Describe
// and of the texts in Answer.
enum ParserField { kExtensionsField, kDelimitersField };

QLineEdit* NamedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QCheckBox* NamedCheckBox(const QString& caption, QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Changes the given bit and keeps the rest of the word: 0x5 with bit 0x4 off becomes 0x1.
void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

} // namespace

TEditParserForm::TEditParserForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("EditParserForm"));
    ParserOptionsGroupBox = new QGroupBox(QStringLiteral("Parser Options"), this);
    ParserOptionsGroupBox->setObjectName(QStringLiteral("ParserOptionsGroupBox"));
    QWidget* group = ParserOptionsGroupBox;
    FileExtEdit = NamedEdit(group, "FileExtEdit");
    FileExtLabel = BuddyLabel(QStringLiteral("&File extensions:"), FileExtEdit, group, "FileExtLabel");
    DelimitersEdit = NamedEdit(group, "DelimitersEdit");
    DelimitersLabel = BuddyLabel(QStringLiteral("&Delimiters:"), DelimitersEdit, group, "DelimitersLabel");
    EnableParserCheckBox = NamedCheckBox(QStringLiteral("&Enable syntax highlighting"), group, "EnableParserCheckBox");
    LiveSpellCheckBox = NamedCheckBox(QStringLiteral("&Live-spelling"), group, "LiveSpellCheckBox");
    LiveSpellCheckBox->hide();
    const DialogButtons dialogButtons = makeDialogButtons(this);
    OKBtn = dialogButtons.ok;
    CancelBtn = dialogButtons.cancel;
    // OK closes the dialog only after the fields went into the entry.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

    auto* fields = new QFormLayout;
    // The default growth policy depends on the style, and some styles keep fields at their size
    // hint; this one makes the edits take up the added width.
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->addRow(FileExtLabel, FileExtEdit);
    fields->addRow(DelimitersLabel, DelimitersEdit);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(EnableParserCheckBox);
    boxes->addWidget(LiveSpellCheckBox);
    boxes->addStretch(1);
    auto* groupLayout = new QVBoxLayout(ParserOptionsGroupBox);
    groupLayout->addLayout(fields);
    groupLayout->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ParserOptionsGroupBox);
    layout->addLayout(buttons);

    // Only the width may change: the fields stretch with it.
    setFixedHeight(sizeHint().height());
    setMinimumWidth(kParserFormMinimumWidth);
    // Zero means that no width was kept yet: the dialog opens at 542, but at 700 after one was
    // left at 700.
    resize(rememberedWidth > 0 ? rememberedWidth : kDesignWidth, height());
}

TEditParserForm::~TEditParserForm() = default;

int TEditParserForm::RememberedWidth() { return rememberedWidth; }

void TEditParserForm::ForgetRememberedWidth() { rememberedWidth = 0; }

// Without an entry the caption and the widgets stay as they are. Describe reads the widgets, so
// this has to run before it.
void TEditParserForm::LoadFromParser()
{
    if (!Parser)
        return;
    setWindowTitle(QStringLiteral("Edit Options for ") + Parser->Description.toQString() +
                   QStringLiteral(" Documents"));
    FileExtEdit->setText(Parser->FileExtensions.toQString());
    DelimitersEdit->setText(Parser->Delimiters.toQString());
    // A long list shows from its beginning.
    FileExtEdit->setCursorPosition(0);
    DelimitersEdit->setCursorPosition(0);
    EnableParserCheckBox->setChecked(Parser->ParserFlags & parserclass::kHighlighting);
    LiveSpellCheckBox->setChecked(Parser->ParserFlags & parserclass::kLiveSpelling);
}

// The one place that writes to the entry. The texts are not checked, so an empty list is stored
// empty, and without an entry the dialog is still accepted.
void TEditParserForm::OKBtnClick()
{
    if (Parser) {
        // As typed: the user's blanks and dots are the user's to keep.
        Parser->FileExtensions = StrStoreW(FileExtEdit->text());
        Parser->Delimiters = StrStoreW(DelimitersEdit->text());
        // The bits are set one by one because the word may hold other flags, which must survive
        // the edit.
        SetBit(Parser->ParserFlags, parserclass::kHighlighting, EnableParserCheckBox->isChecked());
        SetBit(Parser->ParserFlags, parserclass::kLiveSpelling, LiveSpellCheckBox->isChecked());
    }
    accept();
}

// The width is kept at each resize and not at OK, so a dialog that is widened and then cancelled
// still passes its width on.
void TEditParserForm::FormResize()
{
    // Resizes while the dialog is built or hidden are the program's, not the user's.
    if (isVisible())
        rememberedWidth = width();
}

void TEditParserForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// A snapshot of the widgets as they stand. The label texts keep their ampersands, and the hidden
// Live-spelling box is left out, so an answer cannot change it.
platform::DialogDescription TEditParserForm::Describe() const
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = parentWidget();
    description.caption = windowTitle();
    description.fields = {{FileExtLabel->text(), FileExtEdit->text()},
                          {DelimitersLabel->text(), DelimitersEdit->text()}};
    description.verifyText = EnableParserCheckBox->text();
    description.verifyChecked = EnableParserCheckBox->isChecked();
    description.buttons = {{platform::IDOK, OKBtn->text()}, {platform::IDCANCEL, CancelBtn->text()}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

// The texts are filled in for a cancelled dialog too; the caller has to look at the button before
// using them.
platform::DialogAnswer TEditParserForm::Answer(bool accepted) const
{
    platform::DialogAnswer answer;
    answer.button = accepted ? platform::IDOK : platform::IDCANCEL;
    answer.verifyChecked = EnableParserCheckBox->isChecked();
    answer.fieldTexts = {FileExtEdit->text(), DelimitersEdit->text()};
    return answer;
}

// A short answer is allowed: with one text the extensions change and the delimiters stay. The box
// has no such test and takes the answer's state each time.
void TEditParserForm::ApplyAnswer(const platform::DialogAnswer& answer)
{
    const QStringList& texts = answer.fieldTexts;
    if (kExtensionsField < texts.size())
        FileExtEdit->setText(texts[kExtensionsField]);
    if (kDelimitersField < texts.size())
        DelimitersEdit->setText(texts[kDelimitersField]);
    EnableParserCheckBox->setChecked(answer.verifyChecked);
}

bool EditFileTypeEntry(QWidget* owner, parserclass& entry)
{
    TEditParserForm form(owner);
    // The form only borrows the entry, which must stay alive until this function returns.
    form.Parser = &entry;
    form.LoadFromParser();
    bool shown = false;
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(form.Describe(), [&] {
        shown = true;
        return form.Answer(form.exec() == QDialog::Accepted);
    });
    // No answer at all counts as Cancel, as does a button other than OK. Nothing has been written
    // by then, since only OKBtnClick writes.
    if (!answer || answer->button != platform::IDOK)
        return false;
    // When the window was shown, the click on OK has already stored the fields, so this step is
    // skipped.
    if (!shown) {
        // Answered without the window: the answer takes the way typed fields would.
        form.ApplyAnswer(*answer);
        form.OKBtnClick();
    }
    return true;
}
