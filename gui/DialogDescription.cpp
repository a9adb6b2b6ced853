#include "gui/DialogDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace platform {
namespace {

struct PlainButtonSet {
    std::vector<DialogButton> buttons;
    int escapeAnswer;
};

// The buttons of the system message box by the style's button group. Esc
// answers Cancel where there is one, OK on a box that has only OK, and
// nothing otherwise.
PlainButtonSet PlainButtons(uint32_t style)
{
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
    return icon <= MB_ICONINFORMATION ? icon : 0;
}

DialogDescription PlainDialogDescription(void* owner, const QString& text, const QString& caption, uint32_t style)
{
    DialogDescription spec;
    spec.kind = DialogKind::Plain;
    spec.owner = owner;
    spec.caption = caption;
    spec.content = text;
    spec.style = style;
    PlainButtonSet set = PlainButtons(style);
    spec.buttons = std::move(set.buttons);
    spec.escapeAnswer = set.escapeAnswer;
    // MB_DEFBUTTON2..4 pick a later button; one beyond the set leaves the first.
    const size_t defaultIndex = (style & MB_DEFMASK) / MB_DEFBUTTON2;
    spec.defaultButton = defaultIndex < spec.buttons.size() ? spec.buttons[defaultIndex].id : spec.buttons[0].id;
    spec.icon = IconOfStyle(style);
    spec.foreground = (style & MB_SETFOREGROUND) != 0;
    return spec;
}

DialogAnswer UnchosenAnswer(const DialogDescription& spec)
{
    DialogAnswer answer;
    answer.verifyChecked = spec.verifyChecked;
    answer.inputText = spec.inputText;
    for (const DialogField& field : spec.fields)
        answer.fieldTexts << field.text;
    if (spec.defaultButton >= 0 && spec.HasButton(spec.defaultButton))
        answer.button = spec.defaultButton;
    else if (spec.escapeAnswer != 0)
        answer.button = spec.escapeAnswer;
    else if (!spec.buttons.empty())
        answer.button = spec.buttons.front().id;
    return answer;
}

QByteArray DialogLogLine(const DialogDescription& spec, const DialogAnswer& answer, const QString& source, bool matched)
{
    QJsonArray buttons;
    for (const DialogButton& button : spec.buttons)
        buttons.append(QJsonObject{{QStringLiteral("id"), button.id}, {QStringLiteral("caption"), button.caption}});
    QJsonObject line{
        {QStringLiteral("kind"), KindName(spec.kind)},
        {QStringLiteral("caption"), spec.caption},
        {QStringLiteral("instruction"), spec.instruction},
        {QStringLiteral("text"), spec.content},
        {QStringLiteral("footer"), spec.footer},
        {QStringLiteral("footerIcon"), spec.footerIcon},
        {QStringLiteral("expandedText"), spec.expandedText},
        {QStringLiteral("icon"), int(spec.icon)},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("default"), spec.defaultButton},
        {QStringLiteral("cancellable"), spec.escapeAnswer != 0},
        {QStringLiteral("answer"), answer.button},
        {QStringLiteral("source"), source},
        {QStringLiteral("matched"), matched},
    };
    if (!spec.verifyText.isEmpty()) {
        line.insert(QStringLiteral("verifyText"), spec.verifyText);
        line.insert(QStringLiteral("verifyChecked"), answer.verifyChecked);
    }
    if (spec.kind == DialogKind::Input) {
        line.insert(QStringLiteral("inputType"), spec.inputType);
        line.insert(QStringLiteral("inputText"), answer.inputText);
    }
    if (spec.kind == DialogKind::Form) {
        QJsonArray fields;
        for (size_t index = 0; index < spec.fields.size(); ++index) {
            const qsizetype answered = qsizetype(index);
            fields.append(QJsonObject{{QStringLiteral("label"), spec.fields[index].label},
                                      {QStringLiteral("text"), answered < answer.fieldTexts.size()
                                                                   ? answer.fieldTexts[answered]
                                                                   : spec.fields[index].text}});
        }
        line.insert(QStringLiteral("fields"), fields);
    }
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

} // namespace platform
