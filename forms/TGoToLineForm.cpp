/*
 * Asks for two numbers in a modal form and hands them back as text. Run copies the caption, labels
 * and texts from the description into the widgets, runs the form, and builds the answer from the
 * two fields and the way it was closed. Nothing here converts the texts or checks their range.
 */
#include "forms/TGoToLineForm.h"

#include "gui/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The pattern accepts an empty field and sets no limit on length, so a reader of the text must
// expect both. The validator filters typing, not setText, and belongs to the edit, which deletes
// it.
QLineEdit* DigitsEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

} // namespace

TGoToLineForm::TGoToLineForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("GoToLineForm"));
    setWindowTitle(QStringLiteral("Go To Line"));
    GoToLineEdit = DigitsEdit(this, "GoToLineEdit");
    GoToLineLabel = new QLabel(QStringLiteral("Go to &line (1-1000):"), this);
    GoToLineLabel->setObjectName(QStringLiteral("GoToLineLabel"));
    // The buddy makes the label's Alt key move the focus to the field; a label text set later
    // needs its own ampersand for that.
    GoToLineLabel->setBuddy(GoToLineEdit);
    GoToCharEdit = DigitsEdit(this, "GoToCharEdit");
    GoToCharLabel = new QLabel(QStringLiteral("Go to &char position:"), this);
    GoToCharLabel->setObjectName(QStringLiteral("GoToCharLabel"));
    GoToCharLabel->setBuddy(GoToCharEdit);
    const DialogButtons dialogButtons = makeDialogButtons(this);
    OKBtn = dialogButtons.ok;
    CancelBtn = dialogButtons.cancel;

    auto* fields = new QFormLayout;
    fields->addRow(GoToLineLabel, GoToLineEdit);
    fields->addRow(GoToCharLabel, GoToCharEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // A dialog border: the size follows the labels, which the caller rewrites.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GoToLineEdit->setMinimumWidth(64);
}

void TGoToLineForm::PrepareRun(const platform::DialogDescription& description)
{
    setWindowTitle(description.caption);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{GoToLineLabel, GoToLineEdit}, {GoToCharLabel, GoToCharEdit}};
    // Rows are matched by position. Surplus description fields are ignored, and with only one
    // given, the character row keeps its present label and text.
    for (size_t index = 0; index < std::min(description.fields.size(), std::size(rows)); ++index) {
        rows[index].first->setText(description.fields[index].label);
        rows[index].second->setText(description.fields[index].text);
    }
}

platform::DialogAnswer TGoToLineForm::RunAnswer(const platform::DialogDescription& description, bool accepted) const
{
    platform::DialogAnswer answer = platform::UnchosenAnswer(description);
    answer.button = accepted ? platform::IDOK : platform::IDCANCEL;
    // The texts are returned on Cancel too, so the button alone tells whether they count.
    answer.fieldTexts = {GoToLineEdit->text(), GoToCharEdit->text()};
    return answer;
}

platform::DialogAnswer TGoToLineForm::Run(const platform::DialogDescription& description)
{
    PrepareRun(description);
    // Escape and the title bar's close button end exec() as rejected, and so come back as
    // IDCANCEL.
    return RunAnswer(description, exec() == QDialog::Accepted);
}
