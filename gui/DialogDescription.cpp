/*
 * Builds dialog descriptions, works out the answer of a dialog nobody attends to, and turns a
 * description with its answer into a log line. A plain box takes its buttons and Esc answer from
 * the style's button group, then its default button and icon from other bits of the same style; a
 * notice is filled in directly. The functions keep no state between calls, and the owner pointer
 * is stored without being used.
 */
#include "gui/DialogDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace platform {
namespace {

// What a button group settles: the buttons in the order shown, and the Esc answer that goes with
// them.
struct PlainButtonSet {
    std::vector<DialogButton> buttons;
    int escapeAnswer;
};

// The buttons of the system message box by the style's button group. Esc
// answers Cancel where there is one, OK on a box that has only OK, and
// nothing otherwise.
PlainButtonSet PlainButtons(uint32_t style)
{
    // Buttons that several groups share are made once here; those of a single group are written
    // out in its case.
    const DialogButton ok{IDOK, QStringLiteral("OK")};
    const DialogButton cancel{IDCANCEL, QStringLiteral("Cancel")};
    const DialogButton retry{IDRETRY, QStringLiteral("&Retry")};
    const DialogButton yes{IDYES, QStringLiteral("&Yes")};
    const DialogButton no{IDNO, QStringLiteral("&No")};
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{ok, cancel}, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {{{IDABORT, QStringLiteral("&Abort")}, retry, {IDIGNORE, QStringLiteral("&Ignore")}}, 0};
    case MB_YESNOCANCEL: return {{yes, no, cancel}, IDCANCEL};
    case MB_YESNO: return {{yes, no}, 0};
    case MB_RETRYCANCEL: return {{retry, cancel}, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {{cancel, {IDTRYAGAIN, QStringLiteral("&Try Again")}, {IDCONTINUE, QStringLiteral("&Continue")}},
                IDCANCEL};
    // Also takes group values that name no set, so the list is never empty and its first button
    // can be read without a check.
    default: return {{ok}, IDOK};
    }
}

QString KindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Task: return QStringLiteral("task");
    case DialogKind::Input: return QStringLiteral("input");
    case DialogKind::Plain: return QStringLiteral("plain");
    case DialogKind::Form: return QStringLiteral("form");
    }
    // Reached only by a value outside the enumeration; with no default label, compilers can warn
    // about a kind that has no name yet.
    return {};
}

} // namespace

bool DialogDescription::HasButton(int id) const
{
    return std::any_of(buttons.begin(), buttons.end(), [id](const DialogButton& button) { return button.id == id; });
}

uint32_t IconOfStyle(uint32_t style)
{
    const uint32_t icon = style & MB_ICONMASK;
    // The four icons are the values 0x10 to 0x40, so one comparison is enough: 0x50 gives 0, and a
    // style without icon bits gives 0 too.
    return icon <= MB_ICONINFORMATION ? icon : 0;
}

DialogDescription NoticeDescription(void* owner, const QString& caption, const QString& instruction,
                                    const QString& content, uint32_t icon)
{
    DialogDescription description;
    description.owner = owner;
    description.caption = caption;
    description.instruction = instruction;
    description.content = content;
    description.icon = icon;
    // The kind stays Task and defaultButton stays -1, which stands for this one button.
    description.buttons = {{IDOK, QStringLiteral("OK")}};
    description.escapeAnswer = IDOK;
    return description;
}

DialogDescription PlainDialogDescription(void* owner, const QString& text, const QString& caption, uint32_t style)
{
    DialogDescription description;
    description.kind = DialogKind::Plain;
    description.owner = owner;
    description.caption = caption;
    description.content = text;
    description.style = style;
    PlainButtonSet set = PlainButtons(style);
    description.buttons = std::move(set.buttons);
    description.escapeAnswer = set.escapeAnswer;
    // MB_DEFBUTTON2..4 pick a later button; one beyond the set leaves the first.
    const size_t defaultIndex = (style & MB_DEFMASK) / MB_DEFBUTTON2;
    // MB_DEFBUTTON2 is one step of the mask, so the division gives an index: MB_DEFBUTTON3 is
    // 0x200 / 0x100 = 2, which is Cancel among Yes, No and Cancel. With only OK and Cancel, index
    // 2 is past the end and OK is taken.
    description.defaultButton =
        defaultIndex < description.buttons.size() ? description.buttons[defaultIndex].id : description.buttons[0].id;
    description.icon = IconOfStyle(style);
    description.foreground = (style & MB_SETFOREGROUND) != 0;
    return description;
}

DialogAnswer UnchosenAnswer(const DialogDescription& description)
{
    DialogAnswer answer;
    answer.verifyChecked = description.verifyChecked;
    answer.inputText = description.inputText;
    // Texts are added in field order, since answers are matched to fields by index.
    for (const DialogField& field : description.fields)
        answer.fieldTexts << field.text;
    // A default of -1, or an id that no button has, falls through to the Esc answer: a notice gets
    // IDOK that way. The Esc answer itself is not looked up among the buttons.
    if (description.defaultButton >= 0 && description.HasButton(description.defaultButton))
        answer.button = description.defaultButton;
    else if (description.escapeAnswer != 0)
        answer.button = description.escapeAnswer;
    else if (!description.buttons.empty())
        answer.button = description.buttons.front().id;
    return answer;
}

QByteArray DialogLogLine(const DialogDescription& description, const DialogAnswer& answer, const QString& source,
                         bool matched)
{
    QJsonArray buttons;
    for (const DialogButton& button : description.buttons)
        buttons.append(QJsonObject{{QStringLiteral("id"), button.id}, {QStringLiteral("caption"), button.caption}});
    // QJsonObject sorts its keys, so the line does not follow the order written here. The default
    // is logged as described and may be -1, while the answer is the id actually given.
    QJsonObject line{
        {QStringLiteral("kind"), KindName(description.kind)},
        {QStringLiteral("caption"), description.caption},
        {QStringLiteral("instruction"), description.instruction},
        {QStringLiteral("text"), description.content},
        {QStringLiteral("footer"), description.footer},
        {QStringLiteral("footerIcon"), description.footerIcon},
        {QStringLiteral("expandedText"), description.expandedText},
        {QStringLiteral("icon"), int(description.icon)},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("default"), description.defaultButton},
        {QStringLiteral("cancellable"), description.escapeAnswer != 0},
        {QStringLiteral("answer"), answer.button},
        {QStringLiteral("source"), source},
        {QStringLiteral("matched"), matched},
    };
    // Whether the box is ticked comes from the answer, not from the description's initial state; a
    // dialog without the box logs neither key.
    if (!description.verifyText.isEmpty()) {
        line.insert(QStringLiteral("verifyText"), description.verifyText);
        line.insert(QStringLiteral("verifyChecked"), answer.verifyChecked);
    }
    if (description.kind == DialogKind::Input) {
        line.insert(QStringLiteral("inputType"), description.inputType);
        line.insert(QStringLiteral("inputText"), answer.inputText);
    }
    if (description.kind == DialogKind::Form) {
        QJsonArray fields;
        for (size_t index = 0; index < description.fields.size(); ++index) {
            // An answer may carry fewer texts than the form has fields, and the others are logged
            // with their initial text: with three fields and one answered text, the last two show
            // what they opened with.
            const qsizetype answered = qsizetype(index);
            fields.append(QJsonObject{{QStringLiteral("label"), description.fields[index].label},
                                      {QStringLiteral("text"), answered < answer.fieldTexts.size()
                                                                   ? answer.fieldTexts[answered]
                                                                   : description.fields[index].text}});
        }
        line.insert(QStringLiteral("fields"), fields);
    }
    // The compact form adds no line breaks and JSON escapes those inside strings, so a text of
    // several lines still makes one log line.
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

} // namespace platform
