/*
 * Keeps an INI file as a list of sections, each with a list of entries, and beside each list a
 * hash from folded name to position. The constructor reads the file, detects its encoding and
 * hands the text to Parse; lookups and edits then work on memory alone until UpdateFile serializes
 * everything and writes it out. Removing an item shifts the positions after it, so both erasing
 * methods rebuild the index concerned. UpdateFile does not read the file again, so edits made to
 * it elsewhere since loading are not merged.
 */
#include "platform/MemIniFile.h"

#include "platform/AtomicFile.h"
#include "platform/CharClass.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"
#include "platform/Registry.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Order lives in entries and lookup in index, so the two must change together, with one entry per
// folded name. Sections are held by unique_ptr, so a Section pointer survives growth of sections_,
// but an Entry pointer may not survive a push into entries.
struct TMemIniFile::Section {
    struct Entry {
        QString name;
        QString value;
    };

    QString name;
    std::vector<Entry> entries;
    QHash<QString, size_t> index; // folded name -> position in entries

    // Expects a name already passed through Fold; null means the section has no such entry. The
    // pointer leads into entries and is good only until that vector changes.
    const Entry* Find(const QString& folded) const
    {
        auto it = index.constFind(folded);
        return it == index.constEnd() ? nullptr : &entries[*it];
    }
    Entry* Find(const QString& folded)
    {
        auto it = index.constFind(folded);
        return it == index.constEnd() ? nullptr : &entries[*it];
    }
};

namespace {

// Folds one UTF-16 unit at a time, so the length stays the same. Storing and looking up must both
// use this function, or a stored name would not be found again.
QString Fold(const QString& text)
{
    QString folded(text);
    for (QChar& c : folded)
        c = QChar(platform::ToLower(c.unicode()));
    return folded;
}

// Covers the space and every unit below it, such as tab and NUL; a no-break space (U+00A0) is
// kept.
bool IsBlankOrControl(char16_t c) { return c <= u' '; }

// The result is a view into the caller's text and lives no longer than it; an all-blank text gives
// an empty view.
std::u16string_view Trimmed(std::u16string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Makes a deep copy, which Parse relies on: the decoded text it reads is a temporary that is gone
// after loading.
QString ToQString(std::u16string_view text) { return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())); }

bool HasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

// The file's text, and in codePage the encoding it was found in.
std::u16string DecodeFileText(const std::string& bytes, int32_t& codePage)
{
    const char* data = bytes.data();
    size_t size = bytes.size();
    // The size test comes first so that memcmp never reads past the end of a very short file.
    const auto starts = [&](const char* mark, size_t n) { return size >= n && std::memcmp(data, mark, n) == 0; };
    // Each branch steps over its mark. Left in, it would precede the "[" of a first section line,
    // and that line would not be taken as a section.
    if (starts("\xEF\xBB\xBF", 3)) {
        codePage = platform::CodePages::kUtf8;
        data += 3, size -= 3;
    } else if (starts("\xFF\xFE", 2)) {
        codePage = platform::CodePages::kUtf16LE;
        data += 2, size -= 2;
    } else if (starts("\xFE\xFF", 2)) {
        codePage = platform::CodePages::kUtf16BE;
        data += 2, size -= 2;
    } else {
        codePage = platform::CodePages::IsValidUtf8(data, size) ? platform::CodePages::kUtf8
                                                                                   : platform::CodePages::kAnsi;
    }
    std::u16string text;
    platform::CodePages::Decode(data, size, codePage, text);
    return text;
}

// --- File system helpers ------------------------------------------------------

std::u16string SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)).toStdU16String(); }

// Takes the error as an argument, because building the message may itself change errno.
[[noreturn]] void ThrowFileError(const char16_t* what, const QString& fileName, int error)
{
    throw Exception(std::u16string(what) + u" \"" + fileName.toStdU16String() + u"\": " + SystemErrorText(error));
}

// Owns one descriptor and closes it on every way out, exceptions included; a negative value means
// there is nothing to close. Copying is deleted because two owners would close the same number
// twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result: a failed close can mean lost data.
    int close()
    {
        int result = ::close(fd_);
        // Forgotten even when close failed: Linux has released the number by then, and a second
        // close could hit a file opened since under the same number.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// 0 or an errno value.
int WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the data: if 60 of 100 bytes went out, the next round
        // sends the remaining 40 at offset 60.
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without this, a write that makes no progress would loop forever.
        if (n == 0)
            return EIO;
        done += size_t(n);
    }
    return 0;
}

// Appends to bytes until read reports the end with 0, so the size need not be known beforehand.
// Returns 0 or an errno value, like WriteAll.
int ReadAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        bytes.append(buffer, size_t(n));
    }
}

// Group and others lose every permission; the owner keeps theirs.
constexpr mode_t kOwnerPermissions = 07700;

// Overwrites a file that must already exist, since it is opened without O_CREAT. It is not emptied
// at opening either; the old tail is cut off after the writing.
void RewriteInPlace(const std::string& target, const std::string& bytes, const QString& fileName, bool ownerOnly)
{
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0)
        ThrowFileError(u"Cannot write", fileName, errno);
    // Narrowed before the secret content goes in.
    struct stat status;
    // The mask turns 0644 into 0600.
    if (ownerOnly && (::fstat(fd.get(), &status) != 0 || ::fchmod(fd.get(), status.st_mode & kOwnerPermissions) != 0))
        ThrowFileError(u"Cannot write", fileName, errno);
    if (int error = WriteAll(fd.get(), bytes))
        ThrowFileError(u"Cannot write", fileName, error);
    // 80 new bytes over 100 old ones would leave 20 stale bytes without the truncation. The chain
    // stops at the first failure, so errno still belongs to the call that failed.
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0 || ::fsync(fd.get()) != 0 || fd.close() != 0)
        ThrowFileError(u"Cannot write", fileName, errno);
}

} // namespace

// --- TMemIniFile ----------------------------------------------------------------

TMemIniFile::TMemIniFile(const QString& fileName) : fileName_(fileName)
{
    if (fileName.isEmpty())
        throw Exception(u"Cannot open an INI file without a name");
    const QByteArray path = QFile::encodeName(fileName);
    // Asks for write access although it only reads: this is what makes a file the user may not
    // write fail here.
    FileDescriptor fd(::open(path.constData(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return;
        ThrowFileError(u"Cannot open", fileName, errno);
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        ThrowFileError(u"Cannot open", fileName, errno);
    // A pipe or device can be opened too, but reading it to the end might never finish.
    if (!S_ISREG(st.st_mode))
        ThrowFileError(u"Cannot open", fileName, EINVAL);
    // Root can open a file whatever its mode, so a file with mode 0444 has to be caught by its
    // bits.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        ThrowFileError(u"Cannot open", fileName, EACCES);
    std::string bytes;
    if (int error = ReadAll(fd.get(), bytes))
        ThrowFileError(u"Cannot read", fileName, error);
    int32_t codePage = platform::CodePages::kUtf8;
    Parse(DecodeFileText(bytes, codePage));
    // Only big-endian needs remembering, because SerializedText falls back to little-endian when
    // it has to write UTF-16.
    utf16BigEndian_ = codePage == platform::CodePages::kUtf16BE;
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Parse(std::u16string_view text)
{
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lineEnd = text.find_first_of(u"\r\n", pos);
        if (lineEnd == std::u16string_view::npos)
            lineEnd = text.size();
        // Trimmed before the tests below, so an indented "[name]" or ";" line is still recognized.
        const std::u16string_view line = Trimmed(text.substr(pos, lineEnd - pos));
        pos = lineEnd;
        if (pos < text.size())
            pos += (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ? 2 : 1;

        if (line.empty() || line.front() == u';')
            continue;
        // Only the outer brackets go, and the inside is not trimmed: "[ A ]" names the section " A
        // ". A line such as "[A" without its closing bracket is treated as a possible name and
        // value.
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            // A repeated header leads back to the first section of that name, so its new names are
            // added there.
            current = &SectionForWrite(ToQString(line.substr(1, line.size() - 2)));
            continue;
        }
        // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c".
        const size_t equals = line.find(u'=');
        if (!current || equals == std::u16string_view::npos)
            continue;
        const QString name = ToQString(Trimmed(line.substr(0, equals)));
        const QString folded = Fold(name);
        if (current->index.contains(folded))
            continue;
        // The size before the push is the position the new entry is about to take.
        current->index.insert(folded, current->entries.size());
        current->entries.push_back({name, ToQString(Trimmed(line.substr(equals + 1)))});
    }
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& section) const
{
    auto it = sectionIndex_.constFind(Fold(section));
    return it == sectionIndex_.constEnd() ? nullptr : sections_[*it].get();
}

TMemIniFile::Section* TMemIniFile::FindSection(const QString& section)
{
    // as_const selects the const overload; without it this method would call itself. Casting the
    // const away is valid because this object is not const here.
    return const_cast<Section*>(std::as_const(*this).FindSection(section));
}

// Returns the existing section or appends an empty one, so the caller always gets a usable
// reference. Since this can change the file's content, the reading methods use FindSection
// instead.
TMemIniFile::Section& TMemIniFile::SectionForWrite(const QString& section)
{
    if (Section* existing = FindSection(section))
        return *existing;
    auto created = std::make_unique<Section>();
    created->name = section;
    sectionIndex_.insert(Fold(section), sections_.size());
    sections_.push_back(std::move(created));
    return *sections_.back();
}

// Needed after a removal, which moves every later section down by one.
void TMemIniFile::RebuildSectionIndex()
{
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.insert(Fold(sections_[i]->name), i);
}

bool TMemIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& section, const QString& name) const
{
    const Section* s = FindSection(section);
    return s && s->Find(Fold(name));
}

QString TMemIniFile::ReadString(const QString& section, const QString& name, const QString& defaultValue) const
{
    const Section* s = FindSection(section);
    const Section::Entry* entry = s ? s->Find(Fold(name)) : nullptr;
    // An entry with an empty value counts as present: it yields the empty text, not the default.
    return entry ? entry->value : defaultValue;
}

int32_t TMemIniFile::ReadInteger(const QString& section, const QString& name, int32_t defaultValue) const
{
    const Section* s = FindSection(section);
    const Section::Entry* entry = s ? s->Find(Fold(name)) : nullptr;
    if (!entry)
        return defaultValue;
    try {
        return StrToInt(entry->value);
    } catch (const EConvertError&) {
        return defaultValue;
    }
}

bool TMemIniFile::ReadBool(const QString& section, const QString& name, bool defaultValue) const
{
    return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& section, const QString& name, const QString& value)
{
    // Checked before SectionForWrite, which may create the section; a refused write would
    // otherwise leave an empty one behind.
    if (HasLineBreak(section) || HasLineBreak(name) || HasLineBreak(value))
        throw Exception(u"An INI file cannot hold a line break in a section, name or value");
    Section& s = SectionForWrite(section);
    const QString folded = Fold(name);
    // Replacing keeps the entry's place and the spelling of its name; unlike in Parse, the newest
    // value wins.
    if (Section::Entry* entry = s.Find(folded)) {
        entry->value = value;
        return;
    }
    s.index.insert(folded, s.entries.size());
    s.entries.push_back({name, value});
}

void TMemIniFile::WriteInteger(const QString& section, const QString& name, int32_t value)
{
    WriteString(section, name, QString::number(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList names;
    if (const Section* s = FindSection(section))
        for (const Section::Entry& entry : s->entries)
            names.append(entry.name);
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    if (const Section* s = FindSection(section))
        for (const Section::Entry& entry : s->entries)
            lines.append(entry.name + u'=' + entry.value);
    return lines;
}

void TMemIniFile::EraseSection(const QString& section)
{
    auto it = sectionIndex_.constFind(Fold(section));
    if (it == sectionIndex_.constEnd())
        return;
    // The position must be read from the hash before the rebuild clears it. Erasing also destroys
    // the Section, so pointers to it end here.
    sections_.erase(sections_.begin() + ptrdiff_t(*it));
    RebuildSectionIndex();
}

void TMemIniFile::DeleteKey(const QString& section, const QString& name)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    auto it = s->index.constFind(Fold(name));
    if (it == s->index.constEnd())
        return;
    // With entries a, b, c, deleting b moves c from position 2 to 1, so the index is rebuilt from
    // the remaining names.
    s->entries.erase(s->entries.begin() + ptrdiff_t(*it));
    s->index.clear();
    for (size_t i = 0; i < s->entries.size(); ++i)
        s->index.insert(Fold(s->entries[i].name), i);
}

std::string TMemIniFile::SerializedText() const
{
    QString text;
    for (const auto& section : sections_) {
        text += u'[';
        text += section->name;
        text += QStringLiteral("]\n");
        for (const Section::Entry& entry : section->entries) {
            text += entry.name;
            text += u'=';
            text += entry.value;
            text += u'\n';
        }
        text += u'\n';
    }
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const size_t count = size_t(text.size());
    std::string bytes;
    // A result equal to count means that no lone surrogate was found.
    if (platform::FindUnpairedSurrogate(units, count) == count) {
        platform::CodePages::Encode(units, count, platform::CodePages::kUtf8, bytes);
        return bytes;
    }
    // UTF-8 would turn the lone unit into U+FFFD, and a section or name holding
    // it would no longer be found; UTF-16 keeps every unit as it was read.
    std::string body;
    platform::CodePages::Encode(units, count,
                                utf16BigEndian_ ? platform::CodePages::kUtf16BE : platform::CodePages::kUtf16LE, body);
    // These are the marks DecodeFileText looks for, so the next load picks the same byte order.
    bytes = utf16BigEndian_ ? "\xFE\xFF" : "\xFF\xFE";
    bytes += body;
    return bytes;
}

void TMemIniFile::UpdateFile(uint32_t flags)
{
    // Built before anything on disk is touched.
    const std::string bytes = SerializedText();
    const std::string path = QFile::encodeName(fileName_).toStdString();
    const bool ownerOnly = flags & kOwnerOnly;
    struct stat old;
    // stat follows a symbolic link, so the mode is that of the file behind it.
    const bool hasOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::unique_ptr<platform::AtomicFile> file;
    try {
        // With the flag, an old mode of 0644 becomes 0600, and a new file starts at 0600.
        if (ownerOnly)
            file = std::make_unique<platform::AtomicFile>(path, hasOld ? old.st_mode & kOwnerPermissions : 0600,
                                                          platform::AtomicFile::kExactMode);
        else
            file = std::make_unique<platform::AtomicFile>(path, 0600);
    } catch (const platform::AtomicFileError& error) {
        // Only a refused permission on an existing file leads to the rewrite; other errors, such
        // as a full disk, are reported.
        if (hasOld && (error.Error() == EACCES || error.Error() == EPERM)) {
            RewriteInPlace(path, bytes, fileName_, ownerOnly);
            return;
        }
        ThrowFileError(u"Cannot save", fileName_, error.Error());
    }
    // A separate try block, so that a failure while writing or committing is reported and never
    // falls back to rewriting in place.
    try {
        file->Write(bytes.data(), bytes.size());
        file->Commit();
    } catch (const platform::AtomicFileError& error) {
        ThrowFileError(u"Cannot save", fileName_, error.Error());
    }
}
