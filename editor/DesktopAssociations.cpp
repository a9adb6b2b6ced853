/*
 * Registers the program with the desktop by writing a desktop entry and naming it in the user's
 * mimeapps.list, and undoes both again. The list is edited as text: it is split into lines,
 * sections and keys are found by index, single lines are changed, and the lines are joined again,
 * so foreign sections, comments and order survive. WithAddedAssociations and WithoutAssociations
 * work on strings alone. The install and remove functions do the file work around them and write
 * the list only when its text changed.
 */
#include "editor/DesktopAssociations.h"

#include "platform/AtomicFile.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace desktop {

namespace {

constexpr char kAddedSection[] = "Added Associations";
// Removal also clears the section where an older version made the program the default.
constexpr std::array<const char*, 2> kListSections = {"Default Applications", kAddedSection};
constexpr char kEntryDisplayName[] = "Markvane Zaru";

QString SectionHeader(const char* name) { return u'[' + QString::fromLatin1(name) + u']'; }

bool IsSectionHeader(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

// The lines of one section: from the line after its header up to the next header.
struct SectionRange {
    // A header of -1 means the section is absent. The end is exclusive: it is the next header's
    // index or the line count.
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange FindSection(const QStringList& lines, const char* name)
{
    const QString header = SectionHeader(name);
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the first section of that name is used. With "[A]" at 0, two keys and "[B]" at 3,
        // looking for A gives header 0 and end 3.
        if (range.header < 0) {
            if (lines[i].trimmed() == header)
                range.header = i;
        } else if (IsSectionHeader(lines[i])) {
            range.end = i;
            return range;
        }
    }
    if (range.header >= 0)
        range.end = lines.size();
    return range;
}

// The line of key in the section, or -1.
qsizetype FindKey(const QStringList& lines, const SectionRange& range, const QString& key)
{
    // For an absent section both bounds are -1, so the loop does not run and the answer is -1.
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const QString& line = lines[i];
        const qsizetype equals = line.indexOf(u'=');
        // An equals sign at 0 would mean an empty key, and -1 means no key at all. The whole
        // trimmed key must match, so a line commented out with "#" is not taken for its type.
        if (equals > 0 && line.left(equals).trimmed() == key)
            return i;
    }
    return -1;
}

QStringList EntriesOf(const QString& line)
{
    QStringList entries;
    // "text/html=a.desktop; b.desktop;" gives two entries, because the empty piece after the last
    // semicolon is dropped.
    for (const QString& entry : line.mid(line.indexOf(u'=') + 1).split(u';'))
        if (!entry.trimmed().isEmpty())
            entries.append(entry.trimmed());
    return entries;
}

QString ListLine(const QString& key, const QStringList& entries) { return key + u'=' + entries.join(u';') + u';'; }

QStringList SplitLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // A final newline leaves an empty last piece. It is dropped here and JoinLines puts the
    // newline back, so unchanged text that ends in a newline compares equal afterwards. Text
    // without one gains it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString JoinLines(const QStringList& lines) { return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n'; }

// A section's new lines go after its last non-blank line, so the blank line
// that separates it from the next section stays in its place.
qsizetype InsertionPoint(const QStringList& lines, const SectionRange& range)
{
    qsizetype at = range.end;
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the answer is
    // 2. An empty section stops right after its header.
    while (at > range.header + 1 && lines[at - 1].trimmed().isEmpty())
        --at;
    return at;
}

SectionRange EnsureSection(QStringList& lines, const char* name)
{
    SectionRange range = FindSection(lines, name);
    if (range.header >= 0)
        return range;
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
        lines.append(QString());
    lines.append(SectionHeader(name));
    // The new header is the last line, so its range is empty and a key found missing is inserted
    // directly below it.
    return {lines.size() - 1, lines.size()};
}

// A list section left without lines goes, with the blank line that
// WithAddedAssociations put before it at the end of the file.
void RemoveSectionIfEmpty(QStringList& lines, const char* name)
{
    const SectionRange range = FindSection(lines, name);
    if (range.header < 0)
        return;
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (!lines[i].trimmed().isEmpty())
            return;
    lines.remove(range.header, range.end - range.header);
    // The header index equals the new line count only when the section was the last one. Elsewhere
    // the blank line still separates its neighbours and stays.
    if (range.header == lines.size() && !lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
}

// In the desktop entry's Exec key: the path quoted with its reserved characters
// escaped, then escaped once more as a string value, and "%" doubled.
QString ExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // This must follow the loop, so that the escaping backslashes are doubled too: a$b becomes
    // a\$b and then a\\$b, and one backslash in the path ends up as four. A percent sign would
    // otherwise start a field code such as %f.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}


bool ReadWhole(const QString& path, QString& text, QString& error)
{
    QFile file(path);
    // A missing file counts as read, with text left as it was, so a first installation starts from
    // an empty list.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

bool WriteWhole(const QString& path, const QString& text, QString& error)
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QFileInfo(path).absolutePath() + QStringLiteral(": the folder cannot be made");
        return false;
    }
    try {
        platform::AtomicFile file(QFile::encodeName(path).toStdString(), 0644);
        const QByteArray bytes = text.toUtf8();
        file.Write(bytes.constData(), size_t(bytes.size()));
        file.Commit();
    } catch (const platform::AtomicFileError& failure) {
        error = path + QStringLiteral(": ") + QString::fromStdU16String(failure.Message());
        return false;
    }
    return true;
}

QString EntryPath() { return ApplicationsFolder() + u'/' + QString::fromLatin1(kDesktopEntryName); }

} // namespace

QString DesktopEntryText(const QString& programPath, const QStringList& mimeTypes)
{
    const QString program = ExecArgument(programPath);
    // The three values go in with one arg call, which does not search inserted text again, so a
    // path containing something like %2 is not replaced a second time. "%f" has no digit and
    // therefore stays for the desktop to fill in.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2 %f\n"
                          "MimeType=%3;\n"
                          "Actions=Validate;Edit;\n"
                          "Terminal=false\n"
                          "\n"
                          "[Desktop Action Validate]\n"
                          "Name=Validate with %1\n"
                          "Exec=%2 -v %f\n"
                          "\n"
                          "[Desktop Action Edit]\n"
                          "Name=Edit with %1\n"
                          "Exec=%2 -o %f\n")
        .arg(QString::fromLatin1(kEntryDisplayName), program, mimeTypes.join(u';'));
}

QString WithAddedAssociations(const QString& text, const QStringList& mimeTypes, const QString& entry)
{
    QStringList lines = SplitLines(text);
    for (const QString& type : mimeTypes) {
        // The section is looked up anew for each type, because an insertion in the previous round
        // moves the end of the range.
        const SectionRange range = EnsureSection(lines, kAddedSection);
        const qsizetype at = FindKey(lines, range, type);
        if (at < 0) {
            lines.insert(InsertionPoint(lines, range), ListLine(type, {entry}));
            continue;
        }
        QStringList entries = EntriesOf(lines[at]);
        // A type that already names the entry keeps its line untouched, so a repeated installation
        // changes nothing.
        if (entries.contains(entry))
            continue;
        // Appended last, so programs already listed for the type keep their places before this
        // one.
        entries.append(entry);
        lines[at] = ListLine(type, entries);
    }
    return JoinLines(lines);
}

QString WithoutAssociations(const QString& text, const QStringList& mimeTypes, const QString& entry)
{
    QStringList lines = SplitLines(text);
    for (const char* section : kListSections) {
        for (const QString& type : mimeTypes) {
            // Removing a line shifts the later indexes, so the range is found again for each type.
            const SectionRange range = FindSection(lines, section);
            if (range.header < 0)
                break;
            const qsizetype at = FindKey(lines, range, type);
            if (at < 0)
                continue;
            QStringList entries = EntriesOf(lines[at]);
            if (entries.removeAll(entry) == 0)
                continue;
            // The key goes with its last entry, as ListLine would otherwise leave a bare "type=;".
            // Other programs' entries on the line are kept in order.
            if (entries.isEmpty())
                lines.removeAt(at);
            else
                lines[at] = ListLine(type, entries);
        }
        RemoveSectionIfEmpty(lines, section);
    }
    return JoinLines(lines);
}

QString ApplicationsFolder()
{
    QString data;
    // An empty result means the folder is unknown. Callers test for it before they build any path
    // from it.
    return platform::GetAppDataFolder(data) ? data + QStringLiteral("/applications") : QString();
}

QString MimeAppsListPath()
{
    QString config;
    return platform::GetConfigFolder(config) ? config + QStringLiteral("/mimeapps.list") : QString();
}

bool InstallDesktopAssociations(const QString& programPath, const QStringList& mimeTypes, QString& error)
{
    const QString listPath = MimeAppsListPath();
    if (listPath.isEmpty() || ApplicationsFolder().isEmpty()) {
        error = QStringLiteral("Neither the XDG folders nor the home folder are known.");
        return false;
    }
    QString text;
    // The list is read before anything is written, so an unreadable one stops the installation
    // with no entry left behind. The entry is written before the list that names it.
    if (!ReadWhole(listPath, text, error) || !WriteWhole(EntryPath(), DesktopEntryText(programPath, mimeTypes), error))
        return false;
    const QString changed = WithAddedAssociations(text, mimeTypes, QString::fromLatin1(kDesktopEntryName));
    return changed == text || WriteWhole(listPath, changed, error);
}

bool RemoveDesktopAssociations(const QStringList& mimeTypes, QString& error)
{
    const QString listPath = MimeAppsListPath();
    // Without these folders an installation would have been refused, so there is nothing to remove
    // and that counts as success.
    if (listPath.isEmpty() || ApplicationsFolder().isEmpty())
        return true;
    QString text;
    if (!ReadWhole(listPath, text, error))
        return false;
    const QString changed = WithoutAssociations(text, mimeTypes, QString::fromLatin1(kDesktopEntryName));
    if (changed != text) {
        // Left with nothing at all, the list held only what the program put there (the sections and
        // comments of anyone else stay): it goes, as it came, instead of lying there empty.
        if (changed.trimmed().isEmpty()) {
            QFile emptied(listPath);
            if (!emptied.remove()) {
                error = listPath + QStringLiteral(": ") + emptied.errorString();
                return false;
            }
        } else if (!WriteWhole(listPath, changed, error)) {
            return false;
        }
    }
    // The entry goes last, once the list no longer names it. One that is already missing is no
    // error, so removal can be repeated after a partial failure.
    QFile entry(EntryPath());
    if (entry.exists() && !entry.remove()) {
        error = EntryPath() + QStringLiteral(": ") + entry.errorString();
        return false;
    }
    return true;
}

} // namespace desktop
