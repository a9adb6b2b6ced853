/*
 * Builds a window from its own copy of a description, top to bottom in the constructor, then sizes
 * it to the caption and instruction. Optional parts are made only when the description asks for
 * them; their member pointers stay null otherwise, which later steps and the accessors test. Each
 * answering button goes through AddButton, which ties its id to done, so a click ends the dialog
 * with that id as its result; reject does the same with the escape answer. Afterwards answer
 * gathers the result, the tick and the input's text from the widgets, which live as long as the
 * dialog.
 */
#include "gui/TaskDialog.h"

#include "foundation/PathProcessorW.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {
namespace {

constexpr int kMinimumWidth = 380;
// What a window manager's title bar takes beside the caption: the window's icon and buttons.
constexpr int kTitleBarRoom = 160;
// A box grows for its caption and instruction up to this share of the screen's width; beyond it
// the instruction wraps.
constexpr double kWidestShare = 0.95;
constexpr int kIconSize = 32;
constexpr int kFooterIconSize = 16;

QStyle::StandardPixmap PixmapOfIcon(uint32_t icon)
{
    switch (icon) {
    case MB_ICONERROR: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONWARNING: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

QLabel* IconLabel(uint32_t icon, int size)
{
    auto* label = new QLabel;
    label->setPixmap(QApplication::style()->standardIcon(PixmapOfIcon(icon)).pixmap(size, size));
    label->setAlignment(Qt::AlignTop);
    return label;
}

// Texts hold "<" and "&" from file names and markup, so a text becomes rich
// text only when it has a link to show.
QLabel* TextLabel(const QString& text, bool hyperlinks)
{
    auto* label = new QLabel;
    const QString html = hyperlinks ? LinkTextToHtml(text) : QString();
    if (html.isEmpty()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else {
        label->setTextFormat(Qt::RichText);
        label->setText(html);
        // The texts may come from outside (an update server's reply): only
        // web pages open, never a local file, a script or another scheme.
        label->setOpenExternalLinks(false);
        QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) {
            if (IsWebPageAddress(link))
                QDesktopServices::openUrl(QUrl(link));
        });
    }
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    return label;
}

QString EscapedWithBreaks(const QString& text)
{
    // Escaping comes first, or the break tags put in below would be escaped too and show as text.
    QString escaped = text.toHtmlEscaped();
    // The pair goes before the lone line feed; the other way round a carriage return would stay
    // beside the break.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return escaped;
}

} // namespace

QString LinkTextToHtml(const QString& text)
{
    // The address cannot hold a quote. The caption is matched lazily, so two anchors in one text
    // stay two links, and it may run over several lines.
    static const QRegularExpression anchor(QStringLiteral(R"re(<a\s+href\s*=\s*"([^"]*)"\s*>(.*?)</a>)re"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    QString html;
    qsizetype done = 0;
    for (auto it = anchor.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        html += EscapedWithBreaks(text.mid(done, match.capturedStart() - done));
        // Both values go in with one call: with two chained calls a %2 inside the address would be
        // filled in as well.
        html += QStringLiteral("<a href=\"%1\">%2</a>")
                    .arg(match.captured(1).toHtmlEscaped(), EscapedWithBreaks(match.captured(2)));
        done = match.capturedEnd();
    }
    // An anchor is never empty, so done is still 0 only when there was no match at all.
    if (done == 0)
        return {};
    return html + EscapedWithBreaks(text.mid(done));
}

TaskDialog::TaskDialog(const DialogDescription& description, QWidget* parent)
    : QDialog(parent), description_(description), tag_(description.tag)
{
    setObjectName(QStringLiteral("TaskDialog"));
    setWindowTitle(description_.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    layout_ = new QVBoxLayout(this);
    // Showing the expanded text raises the layout's minimum size; this constraint passes it on to
    // the window, which grows to make room.
    layout_->setSizeConstraint(QLayout::SetMinimumSize);

    auto* header = new QWidget;
    BuildHeader(header);
    layout_->addWidget(header);
    if (description_.progressBar) {
        auto* busy = new QProgressBar;
        busy->setRange(0, 0);
        layout_->addWidget(busy);
    }
    if (description_.kind == DialogKind::Input)
        BuildInput();
    if (description_.commandLinks)
        BuildCommandLinks();
    // Made before the button row, which adds the expand button only when expanded_ is set.
    if (!description_.expandedText.isEmpty()) {
        expanded_ = TextLabel(description_.expandedText, description_.hyperlinks);
        expanded_->setVisible(false);
        layout_->addWidget(expanded_);
    }
    BuildButtonRow();
    if (!description_.footer.isEmpty())
        BuildFooter();

    // The description's default button wins when it is shown; otherwise the first listed one takes
    // its place, and with no buttons nothing is made default. The lookup needs buttons_ filled, so
    // it follows the building steps.
    const auto preferred = buttons_.find(description_.defaultButton);
    QAbstractButton* first = description_.buttons.empty() ? nullptr : buttons_[description_.buttons.front().id];
    QAbstractButton* defaultButton = preferred != buttons_.end() ? preferred->second : first;
    if (auto* push = qobject_cast<QPushButton*>(defaultButton))
        push->setDefault(true);
    if (input_)
        input_->setFocus();
    else if (defaultButton)
        defaultButton->setFocus();
    FitCaptionAndInstruction();
}

// Turns text widths into minimum widths for the layout. On a screen 1920 pixels wide the limit is
// 1824. A caption of 500 pixels asks for 660, with the title bar's room; one of 100 asks for 260
// and gets the minimum of 380.
void TaskDialog::FitCaptionAndInstruction()
{
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int widest = shown ? int(shown->availableGeometry().width() * kWidestShare) : QWIDGETSIZE_MAX;
    // Title bars mostly draw their caption bold.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int forCaption = QFontMetrics(titleFont).horizontalAdvance(description_.caption) + kTitleBarRoom;
    // The layout sets the window's minimum size (a minimum of the window's own would not hold).
    const QMargins margins = layout_->contentsMargins();
    // A strut counts only the space inside the margins, so they come off the width: 660 with a
    // margin of 9 on both sides gives 642.
    layout_->addStrut(std::max(kMinimumWidth, std::min(forCaption, widest)) - margins.left() - margins.right());
    if (auto* instruction = findChild<QLabel*>(QStringLiteral("instruction"))) {
        int forInstruction = 0;
        for (const QString& line : instruction->text().split(u'\n'))
            forInstruction = std::max(forInstruction, instruction->fontMetrics().horizontalAdvance(line));
        // The instruction shares the width with the margins and, when there is one, the icon and
        // the gap after it. With 18 for the margins and 32 plus 6 for the icon, a limit of 1824
        // leaves the label 1768; a longer line wraps.
        int beside = margins.left() + margins.right();
        if (description_.icon != 0)
            beside += kIconSize + std::max(0, instruction->parentWidget()->layout()->spacing());
        instruction->setMinimumWidth(std::min(forInstruction, widest - beside));
    }
}

TaskDialog::~TaskDialog() = default;

void TaskDialog::BuildHeader(QWidget* area)
{
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    if (description_.icon != 0)
        row->addWidget(IconLabel(description_.icon, kIconSize));
    auto* texts = new QVBoxLayout;
    if (!description_.instruction.isEmpty()) {
        QLabel* instruction = TextLabel(description_.instruction, description_.hyperlinks);
        QFont font = instruction->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.25);
        instruction->setFont(font);
        instruction->setObjectName(QStringLiteral("instruction"));
        texts->addWidget(instruction);
    }
    if (!description_.content.isEmpty()) {
        QLabel* content = TextLabel(description_.content, description_.hyperlinks);
        content->setObjectName(QStringLiteral("content"));
        texts->addWidget(content);
    }
    texts->addStretch();
    row->addLayout(texts, 1);
}

// Leaves exactly one control in input_. InputText tells the kinds apart by their class, so a new
// kind of control needs a branch there as well, or the description's starting text would come back
// as the answer.
void TaskDialog::BuildInput()
{
    switch (description_.inputType) {
    case kInputMemo: {
        auto* memo = new QPlainTextEdit(description_.inputText);
        input_ = memo;
        break;
    }
    case kInputEditableCombo:
    case kInputComboList: {
        auto* combo = new QComboBox;
        combo->setEditable(description_.inputType == kInputEditableCombo);
        if (!description_.inputText.isEmpty())
            combo->addItem(description_.inputText);
        combo->setCurrentText(description_.inputText);
        input_ = combo;
        break;
    }
    case kInputDate: {
        // A text that is not a date in the locale's short format starts the field at today.
        // InputText writes the date back in the same format, so both directions agree.
        QDate date = QLocale().toDate(description_.inputText, QLocale::ShortFormat);
        auto* edit = new QDateEdit(date.isValid() ? date : QDate::currentDate());
        edit->setCalendarPopup(true);
        input_ = edit;
        break;
    }
    default:
        // An edit line, also for the custom kind, which has no control of its own here.
        input_ = new QLineEdit(description_.inputText);
        break;
    }
    input_->setObjectName(QStringLiteral("input"));
    layout_->addWidget(input_);
}

void TaskDialog::BuildCommandLinks()
{
    for (const DialogButton& button : description_.buttons) {
        // Ids below kFirstCustomButton are left to the button row, which skips the others by the
        // opposite test, so no button is made twice or lost.
        if (button.id < kFirstCustomButton)
            continue;
        auto* link = new QCommandLinkButton(button.caption);
        layout_->addWidget(link);
        AddButton(link, button.id);
    }
}

void TaskDialog::BuildButtonRow()
{
    auto* row = new QHBoxLayout;
    if (expanded_) {
        expandButton_ = new QPushButton(description_.expandLabel);
        // Otherwise this button would become the default one on getting the focus, and Enter would
        // open the details instead of answering.
        expandButton_->setAutoDefault(false);
        connect(expandButton_, &QPushButton::clicked, this, [this] {
            const bool show = !expanded_->isVisible();
            expanded_->setVisible(show);
            expandButton_->setText(show ? description_.collapseLabel : description_.expandLabel);
        });
        row->addWidget(expandButton_);
    }
    if (!description_.verifyText.isEmpty()) {
        verifyBox_ = new QCheckBox(description_.verifyText);
        // Set before the signal is connected, so the starting state does not call verifyClicked.
        verifyBox_->setChecked(description_.verifyChecked);
        connect(verifyBox_, &QCheckBox::toggled, this, [this](bool ticked) {
            if (description_.verifyClicked)
                description_.verifyClicked(this, ticked);
        });
        row->addWidget(verifyBox_);
    }
    row->addStretch();
    for (const DialogButton& button : description_.buttons) {
        if (description_.commandLinks && button.id >= kFirstCustomButton)
            continue;
        auto* push = new QPushButton(button.caption);
        row->addWidget(push);
        AddButton(push, button.id);
    }
    layout_->addLayout(row);
}

void TaskDialog::BuildFooter()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout_->addWidget(line);
    auto* row = new QHBoxLayout;
    const int footerIcon = description_.footerIcon;
    if (footerIcon == kFooterWarningIcon || footerIcon == kFooterInformationIcon)
        row->addWidget(IconLabel(footerIcon == kFooterWarningIcon ? MB_ICONWARNING : MB_ICONINFORMATION, kFooterIconSize));
    QLabel* footer = TextLabel(description_.footer, description_.hyperlinks);
    footer->setObjectName(QStringLiteral("footer"));
    row->addWidget(footer, 1);
    layout_->addLayout(row);
}

void TaskDialog::AddButton(QAbstractButton* widget, int id)
{
    // The id is both the key here and the dialog's result. Two buttons with one id would both
    // close the dialog, but button() would find only the later one.
    buttons_[id] = widget;
    connect(widget, &QAbstractButton::clicked, this, [this, id] { done(id); });
}

QAbstractButton* TaskDialog::button(int id) const
{
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

// isVisible depends on the dialog too: before it is shown and after it closes this is false,
// whatever the state of the details.
bool TaskDialog::isExpanded() const { return expanded_ && expanded_->isVisible(); }

QString TaskDialog::InputText() const
{
    if (auto* line = qobject_cast<QLineEdit*>(input_))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(input_))
        return memo->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(input_))
        return combo->currentText();
    if (auto* date = qobject_cast<QDateEdit*>(input_))
        return QLocale().toString(date->date(), QLocale::ShortFormat);
    return description_.inputText;
}

// The button is the result last given to done, so it means something only once the dialog has
// closed; the tick and the text can be read earlier. Without a box the description's own
// verifyChecked comes back.
DialogAnswer TaskDialog::answer() const
{
    DialogAnswer answer;
    answer.button = result();
    answer.verifyChecked = verifyBox_ ? verifyBox_->isChecked() : description_.verifyChecked;
    answer.inputText = InputText();
    return answer;
}

// Does not go on to QDialog::reject, which would close the dialog with 0 as its result.
void TaskDialog::reject()
{
    if (description_.escapeAnswer != 0)
        done(description_.escapeAnswer);
}

void TaskDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (description_.foreground) {
        raise();
        activateWindow();
    }
}

} // namespace platform

// The meta-object code, compiled with what this file has already parsed.
#include "moc_TaskDialog.cpp"
