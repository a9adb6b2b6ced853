/*
 * Asks what to find or replace in an edit view, and then runs the search. Execute describes the
 * form as a list of text fields, has RunDialog answer it, stores the choices in the caller's
 * options and passes them to the view's ViewSearch. The window is built from that same description
 * and gives its state back as the same list, so a scripted answer and a user's answer are read by
 * the same code. The list is indexed by the k...Field constants, and its order must agree in
 * Describe, Answer and those constants.
 */
#include "gui/FindReplaceDialog.h"

#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/ViewSearch.h"
#include "gui/Utf8Regex.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using Options = TLMDEditSearchDlgOptions;

// The option bits that the check-box fields stand for, in field order.
constexpr std::pair<int, uint8_t> kOptionFields[] = {
    {FindReplaceDialog::kCaseSensitiveField, Options::kCaseSensitive},
    {FindReplaceDialog::kWholeWordsField, Options::kWholeWords},
    {FindReplaceDialog::kRegularExpressionField, Options::kRegularExpression},
    {FindReplaceDialog::kSubstitutionField, Options::kRegexSubstitution},
    {FindReplaceDialog::kConfirmEachField, Options::kConfirmEach},
};

// Check boxes and radio pairs travel as text in the field list; "1" is the on state and anything
// else reads as off.
QString FlagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Tests one UTF-16 unit. Half of a surrogate pair is no letter, so a character outside the basic
// plane ends a word.
bool IsWordUnit(QChar unit) { return unit.isLetterOrNumber() || unit == u'_'; }

// The selection when it is one line, else the word at the caret.
QString InitialSearchText(EditView& view)
{
    // A selection that spans lines is passed over, and the word at the caret is tried in its
    // place.
    const QString selected = view.selectedText();
    if (!selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r'))
        return selected;
    const EditDocument* document = view.editDocument();
    if (!document || document->lineCount() == 0)
        return QString();
    const QString line = document->lineText(view.caretLine());
    // The column is clamped to the line's length, so a caret past the end cannot index outside the
    // text. In "int count = 0;" with the caret at 6, start moves back to 4 and end on to 9, giving
    // "count". With no word character on either side the result is empty.
    qsizetype start = std::min<qsizetype>(view.caretColumn(), line.size());
    qsizetype end = start;
    while (start > 0 && IsWordUnit(line[start - 1]))
        --start;
    while (end < line.size() && IsWordUnit(line[end]))
        ++end;
    return line.mid(start, end - start);
}

// Goes through the dialog service like the form itself, so this notice can also be answered
// without a window.
void ShowInvalidExpression(QWidget* owner, const QString& error)
{
    platform::RunDialog(platform::NoticeDescription(owner, QStringLiteral("Invalid Regular Expression"),
                                                    QStringLiteral("The regular expression is not valid."), error,
                                                    platform::MB_ICONERROR));
}

QComboBox* HistoryCombo(QWidget* parent, const char* name, const QStringList& history, const QString& text)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Typed text is not added to the list by the combo box; Execute keeps the history in the
    // options, through Remember.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(history);
    // Must follow addItems: the first item added to an empty combo box becomes current and would
    // overwrite the text.
    combo->setEditText(text);
    combo->setMinimumWidth(260);
    return combo;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// Adding the members to the group's layout makes the group their parent, although they were
// created as children of the dialog.
QGroupBox* Group(QWidget* parent, const QString& caption, std::initializer_list<QWidget*> members)
{
    auto* group = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* member : members)
        layout->addWidget(member);
    return group;
}

} // namespace

platform::DialogDescription FindReplaceDialog::Describe(const QString& caption, EditView& view, bool replace,
                                                        const TLMDEditSearchDlgOptions& options)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = view.window();
    description.caption = caption;
    QString searchText = InitialSearchText(view);
    // With nothing usable in the view, the first text in the history is offered; value(0) gives an
    // empty string when there is no history yet.
    if (searchText.isEmpty())
        searchText = options.SearchTexts.value(0);
    const auto option = [&](uint8_t bit) { return FlagText(options.SearchOptions & bit); };
    // The last three fields are choices between two values: "1" means backward, from the text's
    // end and selected text, in that order, and "0" the other choice.
    description.fields = {
        {QStringLiteral("&Text to find:"), searchText},
        {QStringLiteral("&Replace with:"), options.ReplaceTexts.value(0)},
        {QStringLiteral("&Case sensitive"), option(Options::kCaseSensitive)},
        {QStringLiteral("&Whole words only"), option(Options::kWholeWords)},
        {QStringLiteral("Regular e&xpressions"), option(Options::kRegularExpression)},
        {QStringLiteral("Regular expression &substitution"), option(Options::kRegexSubstitution)},
        {QStringLiteral("&Prompt on replace"), option(Options::kConfirmEach)},
        {QStringLiteral("Direction"), FlagText(options.Direction == Options::kBackward)},
        {QStringLiteral("Origin"), FlagText(options.Start == Options::kFromTextEnd)},
        {QStringLiteral("Replace all in"), FlagText(options.ReplaceAllBounds == Options::kSelectedText)},
    };
    // The constructor takes the Replace All button as the sign of a replace dialog and puts the
    // first button's caption on its OK button, so both the presence and the order of these matter.
    if (replace)
        description.buttons = {{platform::IDOK, QStringLiteral("&Replace")},
                               {kReplaceAllButton, QStringLiteral("Replace &All")},
                               {platform::IDCANCEL, QStringLiteral("Cancel")}};
    else
        description.buttons = {{platform::IDOK, QStringLiteral("&Find")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

// Returns the search's result, or kCancelled when no search was run. The options are read to fill
// the form and updated from the answer, so the next call offers the same settings.
int FindReplaceDialog::Execute(const QString& caption, EditView& view, bool replace,
                               TLMDEditSearchDlgOptions& options)
{
    const platform::DialogDescription description = Describe(caption, view, replace, options);
    // The window is created inside the callback, so an answer from elsewhere costs no widgets.
    // Answer is read while the dialog still exists.
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description, [&] {
        FindReplaceDialog dialog(view.window(), description, options);
        dialog.exec();
        return dialog.Answer();
    });
    // Reset before the early returns, so a cancelled or failed run does not report the count of
    // the one before.
    options.ReplacementCount = 0;
    // No answer at all is treated as Cancel.
    const int button = answer ? answer->button : platform::IDCANCEL;
    if (button != platform::IDOK && button != kReplaceAllButton)
        return kCancelled;
    QStringList fields = answer->fieldTexts;
    // An answer may hold fewer texts than the form has fields. The rest take the values offered:
    // with one text given, the other nine come from the description, and the lookups by number
    // below stay in range.
    for (qsizetype index = fields.size(); index < qsizetype(description.fields.size()); ++index)
        fields.append(description.fields[size_t(index)].text);
    ViewSearch::Arguments arguments;
    arguments.text = fields[kSearchTextField];
    arguments.replacement = fields[kReplaceTextField];
    // Nothing to find counts as cancelled. This comes before the options are written, so the
    // earlier settings and histories stay as they were.
    if (arguments.text.isEmpty())
        return kCancelled;
    // Collects the bits of the ticked boxes; with case sensitive and whole words at "1", the
    // result is kCaseSensitive | kWholeWords.
    for (const auto& [field, bit] : kOptionFields)
        if (fields[field] == u"1")
            arguments.options |= bit;
    arguments.direction = fields[kDirectionField] == u"1" ? Options::kBackward : Options::kForward;
    arguments.start = fields[kStartField] == u"1" ? Options::kFromTextEnd : Options::kFromCursor;
    // Stored before the expression is checked, so one that turns out invalid still enters the
    // history together with its settings.
    options.SearchOptions = arguments.options;
    options.Direction = arguments.direction;
    options.Start = arguments.start;
    options.ReplaceAllBounds = fields[kBoundsField] == u"1" ? Options::kSelectedText : Options::kAllText;
    Options::Remember(options.SearchTexts, arguments.text);
    // A find dialog hides the replacement box, so its text is not added to the history there.
    if (replace)
        Options::Remember(options.ReplaceTexts, arguments.replacement);
    // Needs both conditions, as an answer naming the Replace All button could also arrive for a
    // find dialog, which does not offer it.
    options.LastReplaceWasAll = replace && button == kReplaceAllButton;
    // Compiled here to show the error text before the search starts. Plain text skips this, so a
    // search for "(" is fine without the option.
    if (arguments.options & Options::kRegularExpression) {
        const Utf8Regex expression(arguments.text, true);
        if (!expression.isValid()) {
            ShowInvalidExpression(view.window(), expression.errorText());
            return kCancelled;
        }
    }
    ViewSearch& search = ViewSearch::Of(view);
    // A find ends here, with ReplacementCount still 0 from above.
    if (!replace)
        return search.searchFirst(arguments);
    // The bounds matter to Replace All alone; a single replacement works from the direction and
    // start in the arguments.
    const ViewSearch::Replacements done = options.LastReplaceWasAll
                                              ? search.replaceAll(arguments, options.ReplaceAllBounds)
                                              : search.replaceFirst(arguments);
    options.ReplacementCount = done.count;
    return done.result;
}

// Creates the controls with their starting values, then leaves their placing to BuildControls,
// which uses the members set here. The lists in the combo boxes come from the options, the texts
// shown in them from the description.
FindReplaceDialog::FindReplaceDialog(QWidget* owner, const platform::DialogDescription& description,
                                     const TLMDEditSearchDlgOptions& options)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setWindowTitle(description.caption);
    // There is no separate flag for the kind of dialog: offering Replace All makes it a replace
    // dialog.
    const bool replace = description.HasButton(kReplaceAllButton);
    const auto field = [&](int index) { return description.fields[size_t(index)].text; };
    SearchTextCombo = HistoryCombo(this, "SearchTextCombo", options.SearchTexts, field(kSearchTextField));
    ReplaceTextCombo = HistoryCombo(this, "ReplaceTextCombo", options.ReplaceTexts, field(kReplaceTextField));
    // Must keep the order of kOptionFields, since the loop pairs the two by index: the first
    // member gets the label and state of the case-sensitive field, and so on. A new option needs
    // an entry in both.
    QCheckBox** checks[] = {&CaseSensitiveCheck, &WholeWordsCheck, &RegularExpressionCheck, &SubstitutionCheck,
                            &ConfirmEachCheck};
    for (size_t index = 0; index < std::size(kOptionFields); ++index) {
        const int at = kOptionFields[index].first;
        *checks[index] = new QCheckBox(description.fields[size_t(at)].label, this);
        (*checks[index])->setChecked(field(at) == u"1");
    }
    ForwardRadio = Radio(this, "ForwardRadio", QStringLiteral("F&orward"));
    BackwardRadio = Radio(this, "BackwardRadio", QStringLiteral("&Backward"));
    FromCursorRadio = Radio(this, "FromCursorRadio", QStringLiteral("From c&ursor"));
    // Captioned as the entire scope, this button stands for kFromTextEnd in the options.
    WholeTextRadio = Radio(this, "WholeTextRadio", QStringLiteral("&Entire scope"));
    AllTextRadio = Radio(this, "AllTextRadio", QStringLiteral("A&ll text"));
    SelectionRadio = Radio(this, "SelectionRadio", QStringLiteral("Selec&ted text"));
    // Each pair is a choice of its own, whatever widget holds it.
    const std::pair<QRadioButton*, QRadioButton*> choices[] = {
        {ForwardRadio, BackwardRadio}, {FromCursorRadio, WholeTextRadio}, {AllTextRadio, SelectionRadio}};
    // In step with the pairs above. The second button of a pair is its "1": a direction field of
    // "1" checks BackwardRadio, anything else ForwardRadio. One button of each pair is thus
    // checked from the start.
    const int fields[] = {kDirectionField, kStartField, kBoundsField};
    for (size_t index = 0; index < std::size(choices); ++index) {
        auto* group = new QButtonGroup(this);
        group->addButton(choices[index].first);
        group->addButton(choices[index].second);
        (field(fields[index]) == u"1" ? choices[index].second : choices[index].first)->setChecked(true);
    }
    BuildControls(description, replace);
}

// Lays out the controls made by the constructor and adds the buttons. For a find dialog the
// replace controls are hidden but still created, because Answer reads them in both kinds.
void FindReplaceDialog::BuildControls(const platform::DialogDescription& description, bool replace)
{
    auto* texts = new QGridLayout;
    auto* searchLabel = new QLabel(description.fields[kSearchTextField].label, this);
    // The buddy lets the label's shortcut key move the focus to the combo box, which has no
    // caption of its own.
    searchLabel->setBuddy(SearchTextCombo);
    texts->addWidget(searchLabel, 0, 0);
    texts->addWidget(SearchTextCombo, 0, 1);
    auto* replaceLabel = new QLabel(description.fields[kReplaceTextField].label, this);
    replaceLabel->setBuddy(ReplaceTextCombo);
    texts->addWidget(replaceLabel, 1, 0);
    texts->addWidget(ReplaceTextCombo, 1, 1);
    replaceLabel->setVisible(replace);
    ReplaceTextCombo->setVisible(replace);
    SubstitutionCheck->setVisible(replace);
    ConfirmEachCheck->setVisible(replace);
    // Substitution means something only for a regular expression.
    SubstitutionCheck->setEnabled(RegularExpressionCheck->isChecked());
    // Follows later changes; the line above sets just the starting state. Disabling the box does
    // not clear its tick, so the tick is still there when regular expressions are switched on
    // again.
    connect(RegularExpressionCheck, &QCheckBox::toggled, SubstitutionCheck, &QWidget::setEnabled);

    auto* groups = new QGridLayout;
    // Spans two rows, so that the options stand beside both the direction and the origin. The
    // bounds go below in the right column, and hiding them leaves the other groups where they are.
    groups->addWidget(Group(this, QStringLiteral("Options"), {CaseSensitiveCheck, WholeWordsCheck,
                                                              RegularExpressionCheck, SubstitutionCheck,
                                                              ConfirmEachCheck}),
                      0, 0, 2, 1);
    groups->addWidget(Group(this, QStringLiteral("Direction"), {ForwardRadio, BackwardRadio}), 0, 1);
    groups->addWidget(Group(this, QStringLiteral("Origin"), {FromCursorRadio, WholeTextRadio}), 1, 1);
    QGroupBox* bounds = Group(this, QStringLiteral("Replace all in"), {AllTextRadio, SelectionRadio});
    bounds->setVisible(replace);
    groups->addWidget(bounds, 2, 1);

    // The first button of the description, captioned Replace or Find. As the default button it
    // also answers the Enter key.
    OkBtn = new QPushButton(description.buttons[0].caption, this);
    OkBtn->setDefault(true);
    ReplaceAllBtn = new QPushButton(QStringLiteral("Replace &All"), this);
    ReplaceAllBtn->setVisible(replace);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    // The dialog's result says just that it was accepted, so the button is noted in pressed_
    // first; Answer needs it to tell Replace from Replace All.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        pressed_ = platform::IDOK;
        accept();
    });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] {
        pressed_ = kReplaceAllButton;
        accept();
    });
    // Takes the same way out as Escape and the close box, so pressed_ need not be set.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(ReplaceAllBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(groups);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Ties the window to the size its layout asks for: it cannot be resized by hand, and a find
    // dialog without the replace controls comes out smaller.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With the text selected and focused, typing replaces the offered text at once.
    SearchTextCombo->lineEdit()->selectAll();
    SearchTextCombo->setFocus();
}

// To be called after exec, as it depends on the dialog's result. The texts it returns are filled
// in even when the dialog was cancelled.
platform::DialogAnswer FindReplaceDialog::Answer() const
{
    platform::DialogAnswer answer;
    // pressed_ counts only for an accepted dialog; closing it any other way reads as Cancel.
    answer.button = result() == QDialog::Accepted ? pressed_ : platform::IDCANCEL;
    // In the order of the k...Field constants, as in Describe. Each radio pair is reported by its
    // second button, the one that means "1", which matches how the constructor set it.
    answer.fieldTexts = {SearchTextCombo->currentText(),
                         ReplaceTextCombo->currentText(),
                         FlagText(CaseSensitiveCheck->isChecked()),
                         FlagText(WholeWordsCheck->isChecked()),
                         FlagText(RegularExpressionCheck->isChecked()),
                         FlagText(SubstitutionCheck->isChecked()),
                         FlagText(ConfirmEachCheck->isChecked()),
                         FlagText(BackwardRadio->isChecked()),
                         FlagText(WholeTextRadio->isChecked()),
                         FlagText(SelectionRadio->isChecked())};
    return answer;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_FindReplaceDialog.cpp"
