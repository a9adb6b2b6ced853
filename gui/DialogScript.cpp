#include "gui/DialogScript.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace platform {
namespace {

// The dialog script, one rule per line; the first rule that matches a dialog
// answers it:
//
//     <field>~<pattern> => <button id> [verify=0|1] [input=<text>] [fields=<text>|<text>...]
//
// <field>    caption, instruction, text (the dialog's content) or any (one
//            of the three).
// <pattern>  found anywhere in that field, letter case respected; blanks
//            around it are ignored and it cannot contain "=>".
// <button id> the answer: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
//            7 No, 100 and up the dialog's own buttons in the order shown;
//            or "show": the dialog is shown as in an ordinary run and
//            answered at the screen.
// verify=    the final state of the dialog's verification box.
// input=     the text of the input field; it takes the rest of the line.
// fields=    the texts of a form's fields in their order, separated by "|";
//            it takes the rest of the line (with input= the later of the two
//            ends the line, the earlier ends where it begins). Fields left
//            out keep their text.
//
// Empty lines and lines beginning with "#" are skipped. A dialog that no
// rule matches gets its default button, else what Esc answers, else its
// first button.
//
//     # keep the settings file in any case
//     caption~Turning Portable Mode Off => 1
//     instruction~Run another instance? => 7
//     any~element name => 1 input=div
//     caption~Go To Line => 1 fields=120|7
//
// File dialogs (open, save, and the encoding chosen with them) have rules of
// their own, matched against the dialog's caption:
//
//     file~<pattern> => 1 [encoding=<code page>] [signature=0|1] [filter=<n>] files=<name>[|<name>...]
//     file~<pattern> => 2
//     file~<pattern> => show
//
// 1 chooses the files (names separated by "|", the list taking the rest of
// the line; a relative name is taken in the dialog's folder), 2 cancels,
// show shows the dialog as in an ordinary run.
// encoding= is the chosen code page (-1 detects), signature= the byte-order
// mark of a save with encoding, filter= the filter entry from 1. A file
// dialog that no rule matches is cancelled.
//
//     file~Select File or Files to Open => 1 encoding=1251 files=/srv/a.html|b.html
//     file~Save As => 2

std::optional<DialogScript::Field> FieldNamed(const QString& name)
{
    if (name == u"caption")
        return DialogScript::Field::Caption;
    if (name == u"instruction")
        return DialogScript::Field::Instruction;
    if (name == u"text")
        return DialogScript::Field::Text;
    if (name == u"any")
        return DialogScript::Field::Any;
    if (name == u"file")
        return DialogScript::Field::File;
    return std::nullopt;
}

// Takes "<key><value>" that begins at `at` off the end of rest; none when at is -1.
std::optional<QString> TakeTrailingValue(QString& rest, QStringView key, qsizetype at)
{
    if (at < 0)
        return std::nullopt;
    QString value = rest.mid(at + key.size());
    rest.truncate(at);
    // The blank before the key belongs to neither value.
    while (rest.endsWith(u' '))
        rest.chop(1);
    return value;
}

// Reads "<id> [verify=0|1] [input=...] [fields=...]" into the rule; an empty result when it is well formed.
QString ParseAnswer(QString rest, DialogScript::Rule& rule)
{
    static constexpr QStringView kInput = u"input=";
    static constexpr QStringView kFields = u"fields=";
    const qsizetype inputAt = rest.indexOf(kInput);
    const qsizetype fieldsAt = rest.indexOf(kFields);
    // The later value takes the rest of the line; the earlier one ends where it begins.
    std::optional<QString> fields;
    if (fieldsAt > inputAt) {
        fields = TakeTrailingValue(rest, kFields, fieldsAt);
        rule.input = TakeTrailingValue(rest, kInput, inputAt);
    } else {
        rule.input = TakeTrailingValue(rest, kInput, inputAt);
        fields = TakeTrailingValue(rest, kFields, fieldsAt);
    }
    if (fields)
        rule.fields = fields->split(u'|');
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    bool isNumber = false;
    rule.answer = words.isEmpty() ? 0 : words.front().toInt(&isNumber);
    if (!words.isEmpty() && words.front() == u"show") {
        rule.answer = DialogScript::kShowToUser;
        isNumber = true;
    }
    if (!isNumber)
        return QStringLiteral("the answer is not a button id");
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i] == u"verify=0" || words[i] == u"verify=1")
            rule.verify = words[i].endsWith(u'1');
        else
            return QStringLiteral("\"%1\" is not understood").arg(words[i]);
    }
    return {};
}

// The integer of a "<key>=<n>" word, or none when the word is another.
std::optional<int> IntegerOption(const QString& word, QStringView key, bool& malformed)
{
    if (!word.startsWith(key) || word.size() <= key.size() || word[key.size()] != u'=')
        return std::nullopt;
    bool isNumber = false;
    const int value = word.mid(key.size() + 1).toInt(&isNumber);
    malformed = !isNumber;
    return value;
}

// Reads "1|2 [encoding=n] [signature=0|1] [filter=n] [files=...]" into the rule.
QString ParseFileAnswer(QString rest, DialogScript::Rule& rule)
{
    const qsizetype filesAt = rest.indexOf(QStringLiteral("files="));
    if (filesAt >= 0) {
        for (const QString& name : rest.mid(filesAt + 6).split(u'|'))
            if (!name.trimmed().isEmpty())
                rule.files << name.trimmed();
        rest.truncate(filesAt);
    }
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    if (words.size() == 1 && words.front() == u"show" && rule.files.isEmpty()) {
        rule.answer = DialogScript::kShowToUser;
        return {};
    }
    bool isNumber = false;
    rule.answer = words.isEmpty() ? 0 : words.front().toInt(&isNumber);
    if (!isNumber || (rule.answer != IDOK && rule.answer != IDCANCEL))
        return QStringLiteral("the answer of a file dialog is 1, 2 or show");
    if (rule.answer == IDOK && rule.files.isEmpty())
        return QStringLiteral("the answer 1 needs files=");
    for (qsizetype i = 1; i < words.size(); ++i) {
        bool malformed = false;
        if (const std::optional<int> codePage = IntegerOption(words[i], u"encoding", malformed))
            rule.codePage = *codePage;
        else if (const std::optional<int> filter = IntegerOption(words[i], u"filter", malformed))
            rule.filterIndex = *filter;
        else if (words[i] == u"signature=0" || words[i] == u"signature=1")
            rule.signature = words[i].endsWith(u'1');
        else
            malformed = true;
        if (malformed)
            return QStringLiteral("\"%1\" is not understood").arg(words[i]);
    }
    return {};
}

QString ParseRule(const QString& line, DialogScript::Rule& rule)
{
    const qsizetype arrow = line.indexOf(QStringLiteral("=>"));
    const qsizetype tilde = line.indexOf(u'~');
    if (arrow < 0 || tilde < 0 || tilde > arrow)
        return QStringLiteral("expected <field>~<pattern> => <button id>");
    const std::optional<DialogScript::Field> field = FieldNamed(line.left(tilde).trimmed());
    if (!field)
        return QStringLiteral("the field must be caption, instruction, text or any");
    rule.field = *field;
    rule.pattern = line.mid(tilde + 1, arrow - tilde - 1).trimmed();
    if (rule.field == DialogScript::Field::File)
        return ParseFileAnswer(line.mid(arrow + 2), rule);
    return ParseAnswer(line.mid(arrow + 2), rule);
}

bool Contains(const QString& field, const QString& pattern) { return field.contains(pattern, Qt::CaseSensitive); }

bool Matches(const DialogScript::Rule& rule, const DialogDescription& description)
{
    switch (rule.field) {
    case DialogScript::Field::Caption: return Contains(description.caption, rule.pattern);
    case DialogScript::Field::Instruction: return Contains(description.instruction, rule.pattern);
    case DialogScript::Field::Text: return Contains(description.content, rule.pattern);
    case DialogScript::Field::Any:
        return Contains(description.caption, rule.pattern) || Contains(description.instruction, rule.pattern) ||
               Contains(description.content, rule.pattern);
    case DialogScript::Field::File: return false;
    }
    return false;
}

} // namespace

DialogScript DialogScript::Parse(const QString& text, QStringList* errors)
{
    DialogScript script;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        Rule rule;
        const QString error = ParseRule(line, rule);
        if (error.isEmpty())
            script.rules_.push_back(std::move(rule));
        else if (errors)
            errors->append(QStringLiteral("line %1: %2").arg(i + 1).arg(error));
    }
    return script;
}

DialogScript DialogScript::Load(const QString& fileName, QStringList* errors)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errors)
            errors->append(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
        return {};
    }
    return Parse(QString::fromUtf8(file.readAll()), errors);
}

std::optional<DialogAnswer> DialogScript::Answer(const DialogDescription& description) const
{
    for (const Rule& rule : rules_) {
        if (!Matches(rule, description))
            continue;
        DialogAnswer answer = UnchosenAnswer(description);
        answer.button = rule.answer;
        if (rule.verify)
            answer.verifyChecked = *rule.verify;
        if (rule.input)
            answer.inputText = *rule.input;
        if (rule.fields)
            for (qsizetype index = 0; index < std::min(rule.fields->size(), answer.fieldTexts.size()); ++index)
                answer.fieldTexts[index] = rule.fields->at(index);
        return answer;
    }
    return std::nullopt;
}

std::optional<FileDialogAnswer> DialogScript::AnswerFile(const FileDialogDescription& description) const
{
    for (const Rule& rule : rules_) {
        if (rule.field != Field::File || !Contains(description.caption, rule.pattern))
            continue;
        FileDialogAnswer answer = CancelledFileAnswer(description);
        if (rule.answer != IDOK)
            return answer;
        answer.accepted = true;
        const QDir folder(description.folder);
        for (const QString& name : rule.files)
            answer.files << (description.folder.isEmpty() ? name : QDir::cleanPath(folder.filePath(name)));
        if (!description.multiSelect)
            answer.files = answer.files.mid(0, 1);
        // A dialog that offers no encoding keeps the page it was given.
        if (rule.codePage && description.chooseEncoding)
            answer.codePage = *rule.codePage;
        if (rule.signature && description.chooseEncoding)
            answer.signature = *rule.signature;
        if (rule.filterIndex)
            answer.filterIndex = *rule.filterIndex;
        return answer;
    }
    return std::nullopt;
}

bool DialogScript::ShowsFile(const FileDialogDescription& description) const
{
    for (const Rule& rule : rules_)
        if (rule.field == Field::File && Contains(description.caption, rule.pattern))
            return rule.answer == kShowToUser;
    return false;
}

} // namespace platform
