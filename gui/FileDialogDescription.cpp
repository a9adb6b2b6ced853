/*
 * Turns a file dialog's description and answer into the forms other code needs: a cancelled
 * answer, Qt name filters and a line of JSON for the log. The filter text is split at "|" into
 * pairs; the description half loses its bracketed patterns, the pattern half is rewritten with
 * spaces, and both are joined again as Qt expects. The functions keep no state between calls and
 * show no window.
 */
#include "gui/FileDialogDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace platform {
namespace {

QString FileKindName(FileDialogKind kind)
{
    switch (kind) {
    case FileDialogKind::Open: return QStringLiteral("open file");
    case FileDialogKind::Save: return QStringLiteral("save file");
    }
    return {};
}

// "Web Files (*.htm;*.html)" shows its patterns again in Qt's own form, so the description loses them.
QString DescriptionOf(const QString& entry)
{
    // Cuts at the first bracket and trims: "Web Files (*.htm)" gives "Web Files", while an entry
    // without a bracket is kept whole.
    const qsizetype open = entry.indexOf(u'(');
    return (open < 0 ? entry : entry.left(open)).trimmed();
}

QString PatternsOf(const QString& patterns)
{
    // A run of separators counts as one, so "*.htm; *.html" gives "*.htm *.html" and a trailing
    // ";" adds no empty pattern.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    QStringList list = patterns.split(separators, Qt::SkipEmptyParts);
    for (QString& pattern : list)
        if (pattern == u"*.*")
            pattern = QStringLiteral("*");
    return list.join(u' ');
}

} // namespace

FileDialogAnswer CancelledFileAnswer(const FileDialogDescription& description)
{
    FileDialogAnswer answer;
    answer.filterIndex = description.filterIndex;
    answer.codePage = description.codePage;
    answer.signature = description.signature;
    return answer;
}

QStringList NameFiltersOf(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // Steps over whole pairs, so a last description with no patterns after it is dropped:
    // "A|*.a|B" yields the single filter "A (*.a)". An empty filter text yields an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = PatternsOf(parts[i + 1]);
        if (!patterns.isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(DescriptionOf(parts[i]), patterns);
    }
    return filters;
}

QByteArray FileDialogLogLine(const FileDialogDescription& description, const FileDialogAnswer& answer,
                             const QString& source, bool matched)
{
    QJsonObject line{
        {QStringLiteral("kind"), FileKindName(description.kind)},
        {QStringLiteral("caption"), description.caption},
        {QStringLiteral("folder"), description.folder},
        {QStringLiteral("fileName"), description.fileName},
        {QStringLiteral("filterIndex"), description.filterIndex},
        {QStringLiteral("multiSelect"), description.multiSelect},
        {QStringLiteral("accepted"), answer.accepted},
        {QStringLiteral("files"), QJsonArray::fromStringList(answer.files)},
        {QStringLiteral("source"), source},
        {QStringLiteral("matched"), matched},
    };
    // The encoding keys are left out unless the dialog asked for one; both the offered and the
    // chosen code page are logged, so a change can be seen.
    if (description.chooseEncoding) {
        line.insert(QStringLiteral("offeredCodePage"), description.codePage);
        line.insert(QStringLiteral("codePage"), answer.codePage);
        if (description.kind == FileDialogKind::Save)
            line.insert(QStringLiteral("signature"), answer.signature);
    }
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

} // namespace platform
