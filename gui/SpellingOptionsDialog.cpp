/*
 * Turns the spelling settings into a flat list of text fields, has them edited, and turns the
 * answer back into settings. Execute drives this: Describe builds the fields, RunDialog receives
 * them with a callback that creates and runs the window, and the returned texts are read into
 * `values`. A field is known only by its position, so Describe, the constructor, Answer and
 * Execute must agree on the order. The option count, taken from OptionFields, is where the
 * dictionary and then the words follow.
 */
#include "gui/SpellingOptionsDialog.h"

#include "gui/DialogService.h"
#include "gui/SpellChecker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The readers compare with "1", so any other text counts as off.
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList CleanWords(const QString& text)
{
    QStringList words;
    for (const QString& line : text.split(u'\n'))
        if (const QString word = line.trimmed(); !word.isEmpty())
            words.append(word);
    // Words are trimmed before this point so that "cat" and " cat" are seen as repeats. The
    // comparison minds capitals: "Cat" and "cat" both stay.
    words.sort();
    words.removeDuplicates();
    return words;
}

} // namespace

// The place of an entry here is also the place of its field and its check box, so one more entry
// moves the dictionary and the words along by itself. The letter after "&" is the keyboard
// shortcut; it should differ from those of the other labels, including the two in Describe.
const std::vector<SpellingOptionsDialog::OptionField>& SpellingOptionsDialog::OptionFields()
{
    static const std::vector<OptionField> fields = {
        {SpellChecker::kLiveSpelling, u"Mark misspelt words while &typing (live spelling)"},
        {SpellChecker::kLiveCorrect, u"&Correct words while typing from the auto-correction list"},
        {SpellChecker::kIgnoreNumbers, u"Ignore words with &numbers"},
        {SpellChecker::kIgnoreHtml, u"Ignore &HTML tags and character references"},
        {SpellChecker::kIgnoreInternet, u"Ignore &Internet and e-mail addresses"},
        {SpellChecker::kReportRepeated, u"Report &repeated words"},
        {SpellChecker::kIgnoreUpcase, u"Ignore words in &UPPER CASE"},
        {SpellChecker::kIgnoreDualCaps, u"Ignore words starting with t&wo capitals"},
    };
    return fields;
}

platform::DialogDescription SpellingOptionsDialog::Describe(QWidget* owner, const Values& values)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = owner;
    description.caption = QStringLiteral("Spelling Options");
    // Each field starts with the present value, which the window shows and which Execute falls
    // back on when an answer is short.
    for (const OptionField& field : OptionFields())
        description.fields.push_back({QString::fromUtf16(field.label), Flag(values.options & field.bit)});
    description.fields.push_back({QStringLiteral("Main &dictionary:"), values.mainDictionary});
    // One word a line, the form CleanWords splits again.
    description.fields.push_back({QStringLiteral("&Your own words (one a line):"), values.userWords.join(u'\n')});
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

bool SpellingOptionsDialog::Execute(QWidget* owner, Values& values)
{
    const platform::DialogDescription description = Describe(owner, values);
    // The callback refers to locals of this call, so it may run only while the call lasts. It
    // reads the answer before the dialog, a local of its own, is destroyed.
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description, [&] {
        SpellingOptionsDialog dialog(owner, description, values.dictionaries);
        dialog.exec();
        return dialog.Answer();
    });
    // Anything but OK leaves `values` as it was.
    if (!answer || answer->button != platform::IDOK)
        return false;
    // An answer may carry fewer texts than there are fields. With 10 fields and an answer of 3,
    // places 3 to 9 are filled from the description, so those settings keep their values and the
    // indexing below stays in range.
    QStringList fields = answer->fieldTexts;
    for (qsizetype index = fields.size(); index < qsizetype(description.fields.size()); ++index)
        fields.append(description.fields[size_t(index)].text);
    const std::vector<OptionField>& options = OptionFields();
    // Only the bits listed in OptionFields are set or cleared; other bits in values.options pass
    // through unchanged.
    for (size_t index = 0; index < options.size(); ++index) {
        if (fields[qsizetype(index)] == u"1")
            values.options |= options[index].bit;
        else
            values.options &= ~options[index].bit;
    }
    const qsizetype dictionaryField = qsizetype(options.size());
    // A blank name keeps the present dictionary, whereas a blank word list does empty the user's
    // words.
    if (const QString name = fields[dictionaryField].trimmed(); !name.isEmpty())
        values.mainDictionary = name;
    values.userWords = CleanWords(fields[dictionaryField + 1]);
    return true;
}

// The description must hold a field for each option and two more, as Describe makes it; the
// indexing here is not checked. The widgets belong to their Qt parents, and the stored pointers
// only refer to them.
SpellingOptionsDialog::SpellingOptionsDialog(QWidget* owner, const platform::DialogDescription& description,
                                             const QStringList& dictionaries)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SpellingOptionsDialog"));
    setWindowTitle(description.caption);
    const size_t optionCount = OptionFields().size();
    auto* optionsBox = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(optionsBox);
    for (size_t index = 0; index < optionCount; ++index) {
        auto* check = new QCheckBox(description.fields[index].label, optionsBox);
        check->setChecked(description.fields[index].text == u"1");
        optionsLayout->addWidget(check);
        // Kept in field order, because Answer writes the flags out in the order of this list.
        OptionChecks.push_back(check);
    }

    DictionaryCombo = new QComboBox(this);
    DictionaryCombo->setObjectName(QStringLiteral("DictionaryCombo"));
    DictionaryCombo->addItems(dictionaries);
    const QString chosen = description.fields[optionCount].text;
    if (DictionaryCombo->findText(chosen) < 0)
        DictionaryCombo->addItem(chosen);   // configured but not found: kept, the default stands in for it
    // A combo box that cannot be edited ignores a name it does not hold. Without the item added
    // above, another dictionary would stay selected and OK would store it in place of the
    // configured one.
    DictionaryCombo->setCurrentText(chosen);
    WordsEdit = new QPlainTextEdit(description.fields[optionCount + 1].text, this);
    WordsEdit->setObjectName(QStringLiteral("WordsEdit"));
    WordsEdit->setMinimumHeight(160);

    auto* form = new QFormLayout;
    form->addRow(description.fields[optionCount].label, DictionaryCombo);
    auto* wordsLabel = new QLabel(description.fields[optionCount + 1].label, this);
    // The form's row ties its label to the combo box by itself; this label stands outside the
    // form, so its shortcut needs the link made here.
    wordsLabel->setBuddy(WordsEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // These slots set the result that Answer later turns into a button.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(optionsBox);
    layout->addLayout(form);
    layout->addWidget(wordsLabel);
    // The stretch gives spare height to the word list when the window grows.
    layout->addWidget(WordsEdit, 1);
    layout->addWidget(buttons);
}

// Meant to be called once exec has returned. Closing the window without OK counts as Cancel; the
// texts are filled in either way, and Execute disregards them unless the button is OK.
platform::DialogAnswer SpellingOptionsDialog::Answer() const
{
    platform::DialogAnswer answer;
    answer.button = result() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    for (const QCheckBox* check : OptionChecks)
        answer.fieldTexts.append(Flag(check->isChecked()));
    answer.fieldTexts.append(DictionaryCombo->currentText());
    answer.fieldTexts.append(WordsEdit->toPlainText());
    return answer;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_SpellingOptionsDialog.cpp"
