/*
 * Lets the user pick the tool for dropped files and whether this dialog comes up when files are
 * dropped. The form edits its own copy, Tools: FormShow loads it from prg->Tools and ApplySettings
 * writes it back on OK, so Cancel leaves the program's settings alone. RunDragDropToolForm fills
 * the form first, since Describe reads the controls, then lets platform::RunDialog either show the
 * window or return an answer without it. An OK passes through OKBtnClick either way.
 */
#include "forms/TDragDropToolForm.h"

#include "editor/EngineBinding.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/DialogButtons.h"
#include "gui/DialogService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Points to the form on the stack of RunDragDropToolForm while the dialog is at work, and is null
// otherwise.
TDragDropToolForm* DragDropToolForm = nullptr;

// The order is that of the radio buttons; the number is the id that gets stored, so "Quick &Quote"
// is third on screen but stored as 11. Rows can move, but their ids must stay with them, or a
// stored choice would select another tool.
const TDragDropToolForm::ToolItem TDragDropToolForm::kTools[kToolCount] = {
    {u"Quick &Lowercase", 1},
    {u"Quick &Uppercase", 2},
    {u"Quick &Quote", 11},
    {u"Quick &Strip HTML Tags", 3},
    {u"&Template", 4},
    {u"&Convert File Format", 5},
    {u"HTML Ti&dy (with dialog)", 12},
    {u"HTML Tidy (&no dialog)", 13},
};

namespace {

constexpr QSize kDesignClientSize(359, 254);
constexpr char16_t kToolFormHelpTopic[] = u"draganddrop_defaulttool_dialog.htm";

// The owner set in prg->Volatile wins over the argument, which is the fallback when any link of
// that chain is null.
QWidget* DialogParent(QWidget* owner)
{
    return prg && prg->Volatile && prg->Volatile->DialogOwner ? prg->Volatile->DialogOwner : owner;
}

// Used in both directions, so a field left out here is neither loaded nor saved by the dialog.
void CopyTools(toolsclass& to, const toolsclass& from)
{
    to.DefaultDragAndDropTool = from.DefaultDragAndDropTool;
    to.ToolFlags40 = from.ToolFlags40;
    to.LastToolFile = from.LastToolFile;
    to.LastValidateToolFile = from.LastValidateToolFile;
}

} // namespace

TDragDropToolForm::TDragDropToolForm(QWidget* owner)
    : QDialog(DialogParent(owner), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DragDropToolForm"));
    setWindowTitle(QStringLiteral("Drag and Drop Default Tool Select"));

    ToolSelectRadioGroup = new QGroupBox(QStringLiteral("Default Tool for Drag and Drop"), this);
    ToolSelectRadioGroup->setObjectName(QStringLiteral("ToolSelectRadioGroup"));
    ToolSelectButtons = new QButtonGroup(ToolSelectRadioGroup);
    auto* toolsLayout = new QVBoxLayout(ToolSelectRadioGroup);
    for (const ToolItem& item : kTools) {
        auto* button = new QRadioButton(QString::fromUtf16(item.caption), ToolSelectRadioGroup);
        // The tool id doubles as the button id, so checkedId() gives the tool without a lookup.
        ToolSelectButtons->addButton(button, item.toolId);
        toolsLayout->addWidget(button);
    }

    OtherGroupBox = new QGroupBox(QStringLiteral("Other"), this);
    OtherGroupBox->setObjectName(QStringLiteral("OtherGroupBox"));
    ShowDragDropToolDialogCheckBox =
        new QCheckBox(QStringLiteral("S&how this when files are dropped for tool processing"), OtherGroupBox);
    ShowDragDropToolDialogCheckBox->setObjectName(QStringLiteral("ShowDragDropToolDialogCheckBox"));
    auto* otherLayout = new QVBoxLayout(OtherGroupBox);
    otherLayout->addWidget(ShowDragDropToolDialogCheckBox);
    // Programmatic changes count as clicks: FormShow's tick reaches the copy the same way.
    connect(ShowDragDropToolDialogCheckBox, &QCheckBox::toggled, this,
            [this] { ShowDragDropToolDialogCheckBoxClick(); });

    const DialogButtons dialogButtons = makeDialogButtons(this);
    OKBtn = dialogButtons.ok;
    CancelBtn = dialogButtons.cancel;
    // OK closes the dialog only after the copy went back to the program.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    // Keeps Enter from pressing Help when that button has the focus.
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolSelectRadioGroup, 1);
    layout->addWidget(OtherGroupBox);
    layout->addLayout(buttons);
    // A dialog border: the size is fixed.
    setFixedSize(sizeHint().expandedTo(kDesignClientSize));
}

TDragDropToolForm::~TDragDropToolForm() = default;

// Can run twice for one dialog: RunDragDropToolForm calls it before describing the form, and
// showEvent calls it when the window appears. Both times it starts again from prg->Tools.
void TDragDropToolForm::FormShow()
{
    if (prg && prg->Tools)
        CopyTools(Tools, *prg->Tools);
    ShowDragDropToolDialogCheckBox->setChecked(Tools.ToolFlags40 & toolsclass::kToolFlags40ShowToolDialogOnDrop);
    // A tool id the table does not hold leaves the selection as it is.
    if (QAbstractButton* button = ToolSelectButtons->button(Tools.DefaultDragAndDropTool))
        button->setChecked(true);
}

// Gives -1 when no button is checked.
int32_t TDragDropToolForm::GetSelectedTool() const { return ToolSelectButtons->checkedId(); }

void TDragDropToolForm::SetFlagBit(uint32_t bit, bool on)
{
    // With flags 0x5 and bit 0x4, on leaves 0x5 and off gives 0x1; the other bits stay.
    Tools.ToolFlags40 = on ? (Tools.ToolFlags40 | bit) : (Tools.ToolFlags40 & ~bit);
}

void TDragDropToolForm::ApplySettings()
{
    // Just the tool is fetched here; the check box has already written its bit to Tools when
    // toggled.
    Tools.DefaultDragAndDropTool = GetSelectedTool();
    if (prg && prg->Tools)
        CopyTools(*prg->Tools, Tools);
}

void TDragDropToolForm::ShowDragDropToolDialogCheckBoxClick()
{
    SetFlagBit(toolsclass::kToolFlags40ShowToolDialogOnDrop, ShowDragDropToolDialogCheckBox->isChecked());
}

void TDragDropToolForm::OKBtnClick()
{
    // Saved before accept(), so the settings are in place by the time exec() returns.
    ApplySettings();
    accept();
}

void TDragDropToolForm::HelpBtnClick()
{
    if (EngineFunctions.ZOVDisplayHelpW)
        EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenHelpTopic, kToolFormHelpTopic, 0);
}

void TDragDropToolForm::showEvent(QShowEvent* event)
{
    // A restore from minimised is the system's show: it must not drop the choices made so far.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

platform::DialogDescription TDragDropToolForm::Describe() const
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = parentWidget();
    description.caption = windowTitle();
    // The tool travels as its id in decimal text, the form in which Answer returns it and
    // ApplyAnswer reads it.
    description.fields = {{ToolSelectRadioGroup->title(), QString::number(GetSelectedTool())}};
    description.verifyText = ShowDragDropToolDialogCheckBox->text();
    description.verifyChecked = ShowDragDropToolDialogCheckBox->isChecked();
    description.buttons = {{platform::IDOK, OKBtn->text()}, {platform::IDCANCEL, CancelBtn->text()}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

platform::DialogAnswer TDragDropToolForm::Answer(bool accepted) const
{
    platform::DialogAnswer answer;
    answer.button = accepted ? platform::IDOK : platform::IDCANCEL;
    answer.verifyChecked = ShowDragDropToolDialogCheckBox->isChecked();
    answer.fieldTexts = {QString::number(GetSelectedTool())};
    return answer;
}

void TDragDropToolForm::ApplyAnswer(const platform::DialogAnswer& answer)
{
    bool isNumber = false;
    // "12" picks the tool with id 12; "abc", an empty answer or an id outside the table keeps the
    // current choice. The check box is set in any case.
    const int toolId = answer.fieldTexts.value(0).trimmed().toInt(&isNumber);
    if (QAbstractButton* button = isNumber ? ToolSelectButtons->button(toolId) : nullptr)
        button->setChecked(true);
    ShowDragDropToolDialogCheckBox->setChecked(answer.verifyChecked);
}

int RunDragDropToolForm(QWidget* parent)
{
    // Set just for the constructor, where DialogParent reads it, and cleared afterwards so that a
    // later dialog does not take this parent.
    if (prg && prg->Volatile)
        prg->Volatile->DialogOwner = parent;
    TDragDropToolForm form(parent);
    if (prg && prg->Volatile)
        prg->Volatile->DialogOwner = nullptr;
    DragDropToolForm = &form;
    // Shown, it comes up over the middle of its parent and within the screen.
    form.FormShow();
    bool shown = false;
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(form.Describe(), [&] {
        // Records that the real window ran: the user's OK has then already saved through
        // OKBtnClick and must not be applied a second time below.
        shown = true;
        return form.Answer(form.exec() == QDialog::Accepted);
    });
    DragDropToolForm = nullptr;
    // No answer at all counts as Cancel, and nothing is written back.
    if (!answer || answer->button != platform::IDOK)
        return platform::IDCANCEL;
    if (!shown) {
        // Answered without the window: the answer takes the way the user's choices would.
        form.ApplyAnswer(*answer);
        form.OKBtnClick();
    }
    return platform::IDOK;
}
