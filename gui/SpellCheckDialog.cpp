/*
 * Asks the user what to do with one word the spell check stopped at. Describe puts the question
 * into a platform::DialogDescription, and Ask hands that to platform::RunDialog together with a
 * callback that shows a SpellCheckDialog built from the same description. The answer comes back as
 * a button id and the field's text, which Ask turns into a Choice.
 */
#include "gui/SpellCheckDialog.h"

#include "gui/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ButtonText {
    int id;
    // The ampersand marks the access key. The keys differ among the buttons and from the H and S
    // of the field labels, so each reaches one control. The text is converted as Latin-1.
    const char* caption;
};

// In the order the dialog shows them.
constexpr ButtonText kButtons[] = {
    {SpellCheckDialog::kIgnoreButton, "&Ignore"},   {SpellCheckDialog::kIgnoreAllButton, "I&gnore All"},
    {SpellCheckDialog::kAddButton, "&Add"},         {SpellCheckDialog::kChangeButton, "&Change"},
    {SpellCheckDialog::kChangeAllButton, "Change A&ll"}, {platform::IDCANCEL, "Cancel"},
};

} // namespace

platform::DialogDescription SpellCheckDialog::Describe(QWidget* owner, const Question& question)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = owner;
    description.caption = QStringLiteral("Spell Check");
    description.instruction = question.repeated ? QStringLiteral("Repeated word:") : QStringLiteral("Not in list:");
    description.content = question.word;
    // The suggestions travel as one text with a line each; the constructor splits it again to fill
    // the list.
    description.expandedText = question.suggestions.join(u'\n');
    // value(0) gives an empty string when there are no suggestions. A repeated word starts with an
    // empty replacement even if suggestions came with it.
    const QString first = question.repeated ? QString() : question.suggestions.value(0);
    description.fields = {{QStringLiteral("C&hange to:"), first}};
    for (const ButtonText& button : kButtons)
        description.buttons.push_back({button.id, QString::fromLatin1(button.caption)});
    // Enter takes the suggestion when there is one; a repeated word is kept unless asked.
    description.defaultButton = first.isEmpty() ? int(kIgnoreButton) : int(kChangeButton);
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

SpellCheckDialog::Choice SpellCheckDialog::Ask(QWidget* owner, const Question& question)
{
    const platform::DialogDescription description = Describe(owner, question);
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description, [&] {
        SpellCheckDialog dialog(owner, description);
        dialog.exec();
        return dialog.Answer();
    });
    Choice choice;
    if (!answer)
        return choice;
    choice.button = answer->button;
    // If the answer brings no field text, the text the field started with is used.
    choice.replacement = answer->fieldTexts.value(kReplacementField, description.fields[kReplacementField].text);
    return choice;
}

SpellCheckDialog::SpellCheckDialog(QWidget* owner, const platform::DialogDescription& description)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SpellCheckDialog"));
    setWindowTitle(description.caption);
    WordEdit = new QLineEdit(description.content, this);
    WordEdit->setObjectName(QStringLiteral("WordEdit"));
    WordEdit->setReadOnly(true);
    WordEdit->setStyleSheet(QStringLiteral("color: #c00000;"));
    ReplacementEdit = new QLineEdit(description.fields[kReplacementField].text, this);
    ReplacementEdit->setObjectName(QStringLiteral("ReplacementEdit"));
    SuggestionList = new QListWidget(this);
    SuggestionList->setObjectName(QStringLiteral("SuggestionList"));
    // Splitting an empty text would give one empty entry and so a blank row in the list.
    if (!description.expandedText.isEmpty())
        SuggestionList->addItems(description.expandedText.split(u'\n'));
    // Choosing a suggestion copies it into the edit field, the only place Answer reads. A double
    // click therefore needs only to press Change, as its first click has already made the row
    // current.
    connect(SuggestionList, &QListWidget::currentTextChanged, ReplacementEdit, &QLineEdit::setText);
    connect(SuggestionList, &QListWidget::itemDoubleClicked, this, [this] { Press(kChangeButton); });

    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(description.instruction, this), 0, 0);
    texts->addWidget(WordEdit, 0, 1);
    auto* replacementLabel = new QLabel(description.fields[kReplacementField].label, this);
    replacementLabel->setBuddy(ReplacementEdit);
    texts->addWidget(replacementLabel, 1, 0);
    texts->addWidget(ReplacementEdit, 1, 1);
    auto* suggestionsLabel = new QLabel(QStringLiteral("&Suggestions:"), this);
    suggestionsLabel->setBuddy(SuggestionList);
    texts->addWidget(suggestionsLabel, 2, 0, Qt::AlignTop);
    texts->addWidget(SuggestionList, 2, 1);

    auto* buttons = new QVBoxLayout;
    for (const platform::DialogButton& button : description.buttons) {
        auto* push = new QPushButton(button.caption, this);
        push->setDefault(button.id == description.defaultButton);
        // In a QDialog, a push button is auto-default and would take over Enter once focused;
        // turning that off keeps Enter on the button the description names.
        push->setAutoDefault(false);
        // The id is copied because the lambda runs long after the loop's reference is gone.
        const int id = button.id;
        connect(push, &QPushButton::clicked, this, [this, id] { Press(id); });
        buttons->addWidget(push);
    }
    // The stretch takes up the spare height below the buttons and keeps them together at the top.
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
    // With the text selected and focused, typing replaces the suggestion at once.
    ReplacementEdit->selectAll();
    ReplacementEdit->setFocus();
}

void SpellCheckDialog::Press(int button)
{
    // Stored before the dialog closes, since Answer reads it once exec has returned.
    pressed_ = button;
    if (button == platform::IDCANCEL)
        reject();
    else
        accept();
}

platform::DialogAnswer SpellCheckDialog::Answer() const
{
    platform::DialogAnswer answer;
    // Escape and the title bar's close button end the dialog without going through Press, so
    // pressed_ says nothing then; the rejected result turns them into IDCANCEL.
    answer.button = result() == QDialog::Accepted ? pressed_ : platform::IDCANCEL;
    answer.fieldTexts = {ReplacementEdit->text()};
    return answer;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_SpellCheckDialog.cpp"
