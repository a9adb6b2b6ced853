/*
 * Answers the engine's dialogs from a script file, from the default button or by showing them, and
 * logs the outcome. Run is the entry: with a script, ScriptedAnswer reads the file, parses its
 * lines into rules and takes the first usable one that matches. The real dialog is opened only
 * without a script and with a GUI application. RuleUses is the state kept between dialogs, and it
 * lasts as long as the process.
 */
#include "engine/EngineDialogService.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <map>
#include <optional>

namespace {

struct Rule {
    QString field;
    QString text;
    QString answer;
    int times = -1; // unlimited
};

// Uses of limited rules, by script file and rule line, for this process.
std::map<std::pair<QString, int>, int>& RuleUses()
{
    static std::map<std::pair<QString, int>, int> uses;
    return uses;
}

// Blank lines, comments and lines without "~" before the arrow give no rule and are skipped
// silently. "caption~Clean Up -> No times=2" becomes field "caption", text "Clean Up", answer "No"
// and two uses.
std::optional<Rule> ParseRule(QString line)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return std::nullopt;
    static const QRegularExpression arrow(QStringLiteral("\\s*(->|=>|\u2192)\\s*"));
    const QRegularExpressionMatch split = arrow.match(line);
    const int tilde = line.indexOf(QLatin1Char('~'));
    if (!split.hasMatch() || tilde < 0 || tilde > split.capturedStart())
        return std::nullopt;
    Rule rule;
    rule.field = line.left(tilde).trimmed().toLower();
    // Spaces right after "~" stay part of the text to find, while those before the arrow were
    // consumed by the arrow's pattern.
    rule.text = line.mid(tilde + 1, split.capturedStart() - tilde - 1);
    QString answer = line.mid(split.capturedEnd()).trimmed();
    static const QRegularExpression times(QStringLiteral("\\s+times=(\\d+)\\s*$"));
    if (const QRegularExpressionMatch count = times.match(answer); count.hasMatch()) {
        rule.times = count.captured(1).toInt();
        // Cuts the count off, so that it is not compared with button captions.
        answer.truncate(count.capturedStart());
    }
    rule.answer = answer.trimmed();
    return rule;
}

bool Matches(const Rule& rule, const DialogText& dialog)
{
    auto has = [&](const QString& field) { return field.contains(rule.text, Qt::CaseInsensitive); };
    if (rule.field == QLatin1String("caption"))
        return has(dialog.caption);
    if (rule.field == QLatin1String("instruction"))
        return has(dialog.instruction);
    if (rule.field == QLatin1String("content") || rule.field == QLatin1String("text"))
        return has(dialog.content);
    if (rule.field == QLatin1String("any"))
        return has(dialog.caption) || has(dialog.instruction) || has(dialog.content);
    // A misspelled field name ends up here, so its rule never applies.
    return false;
}

// Applied to both sides of the comparison in ButtonOf, so the answer "yes" finds the button
// "&Yes".
QString WithoutMnemonic(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// A button id written as a number, or the id of the button with that caption.
std::optional<int> ButtonOf(const QString& answer, const DialogText& dialog)
{
    bool number = false;
    const int id = answer.toInt(&number);
    // A number is returned without looking for it among the buttons, so a caption made of digits
    // cannot be chosen by its text.
    if (number)
        return id;
    for (const DialogButton& button : dialog.buttons) {
        if (WithoutMnemonic(button.caption).compare(WithoutMnemonic(answer), Qt::CaseInsensitive) == 0)
            return button.id;
    }
    return std::nullopt;
}

// Reads the file anew for each dialog, so edits take effect at once. Use counts are tied to line
// numbers, though, and inserting a line shifts them to other rules.
std::optional<int> ScriptedAnswer(const QString& scriptPath, const DialogText& dialog)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int number = 0; number < lines.size(); ++number) {
        const std::optional<Rule> rule = ParseRule(lines[number]);
        if (!rule || !Matches(*rule, dialog))
            continue;
        int& used = RuleUses()[{scriptPath, number}];
        if (rule->times >= 0 && used >= rule->times)
            continue;
        const std::optional<int> answer = ButtonOf(rule->answer, dialog);
        // An answer that names no button of this dialog leaves the use count alone and lets later
        // rules try.
        if (!answer)
            continue;
        ++used;
        return answer;
    }
    return std::nullopt;
}

void Log(const DialogText& dialog, int answer, bool scripted, bool unmatched)
{
    const QString path = qEnvironmentVariable("ZOV_DIALOG_LOG");
    if (path.isEmpty())
        return;
    QJsonArray buttons;
    for (const DialogButton& button : dialog.buttons)
        buttons.append(QJsonObject{{QStringLiteral("id"), button.id}, {QStringLiteral("caption"), button.caption}});
    const QJsonObject line{
        {QStringLiteral("source"), QStringLiteral("engine")},
        {QStringLiteral("kind"), dialog.kind},
        {QStringLiteral("caption"), dialog.caption},
        {QStringLiteral("instruction"), dialog.instruction},
        {QStringLiteral("content"), dialog.content},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("default"), dialog.defaultButton},
        {QStringLiteral("answer"), answer},
        {QStringLiteral("scripted"), scripted},
        {QStringLiteral("unmatched"), unmatched},
    };
    // Opened and closed for each line; if the file cannot be opened, the line is dropped and the
    // dialog's answer is unaffected.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace

namespace EngineDialogService {

bool Scripted()
{
    return qEnvironmentVariableIsSet("ZOV_DIALOG_SCRIPT");
}

int Run(const DialogText& dialog, const std::function<int()>& show)
{
    // A script that is set but cannot be read still keeps windows from opening; the default button
    // answers then.
    if (Scripted() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const std::optional<int> answer =
            Scripted() ? ScriptedAnswer(qEnvironmentVariable("ZOV_DIALOG_SCRIPT"), dialog) : std::nullopt;
        const int given = answer.value_or(dialog.defaultButton);
        // Marked unmatched whenever the default stood in for a missing answer, which includes runs
        // with neither script nor GUI.
        Log(dialog, given, Scripted(), !answer);
        return given;
    }
    const int answer = show();
    Log(dialog, answer, false, false);
    return answer;
}

} // namespace EngineDialogService
