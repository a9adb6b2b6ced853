#pragma once
// TMemIniFile: an INI file held in memory, read once when the object is made
// and written back as a whole by UpdateFile.
//
// Reading: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE; without
// one, text that is valid UTF-8 is read as UTF-8 and anything else in the
// ANSI code page (so files written by older single-byte tools still load).
// Lines end with LF, CR or CRLF. Each line is trimmed of blanks and control
// characters; empty lines, lines beginning with ";" and lines before the
// first section are skipped. "[name]" starts a section; any other line is
// split at its first "=" into a name and a value, both trimmed; a line
// without "=" is skipped. A section or name that appears twice keeps its
// first place and its first value.
//
// Lookups ignore case (lower-case folding) and keep the spelling of the
// first writer. New sections go at the end, new names at the end of their
// section; the file order is kept otherwise.
//
// Writing: UTF-8 without a byte-order mark, LF line ends, one blank line
// after each section; comments and skipped lines are not kept. A text that
// holds a surrogate without its partner (UTF-16 files can) is written as
// UTF-16 with a byte-order mark instead, in the byte order the file was read
// in (little-endian otherwise), so that every unit comes back unchanged. Values lose
// leading and trailing blanks on the next load, and a name holding "="
// cannot be read back under the same name; texts holding CR or LF are
// refused because they would break the line structure.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile {
public:
    // Loads the file. A missing file gives an empty object (UpdateFile creates
    // it). Throws Exception when the file exists but cannot be read, or cannot
    // be written: a settings file that can never be saved is refused at once,
    // not at the first save. A file without any write permission bit counts
    // as read-only for every user, root included.
    explicit TMemIniFile(const QString& fileName);
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    const QString& FileName() const { return fileName_; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& name) const;

    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    // The value as StrToInt reads it, or the default when it is no number.
    int32_t ReadInteger(const QString& section, const QString& name, int32_t defaultValue) const;
    // ReadInteger of the default as 0 or 1, then true when not 0.
    bool ReadBool(const QString& section, const QString& name, bool defaultValue) const;

    // Throw Exception, changing nothing, when a text holds CR or LF.
    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int32_t value);
    void WriteBool(const QString& section, const QString& name, bool value);

    // The names of a section, in order; empty for a missing section.
    QStringList ReadSection(const QString& section) const;
    // The section's lines as "name=value", in order.
    QStringList ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& name);

    // Flags of UpdateFile.
    // The content is secret (stored passwords): group and others lose every
    // permission on the file, whatever it had.
    static constexpr uint32_t kOwnerOnly = 0x1;

    // Writes the whole file through AtomicFile, so that a crash at any moment
    // leaves either the old or the new file complete (a symbolic link is
    // followed, so the link stays). A new file is readable by its owner only:
    // a settings file may come to hold passwords; an old file keeps its
    // permissions unless flags hold kOwnerOnly. Only when the folder does not
    // let us create the temporary file but the file itself is writable is the
    // file rewritten in place. Throws Exception on any failure; the old file
    // is then unchanged.
    void UpdateFile(uint32_t flags = 0);

private:
    struct Section;

    const Section* FindSection(const QString& section) const;
    Section* FindSection(const QString& section);
    Section& SectionForWrite(const QString& section);
    void Parse(std::u16string_view text);
    void RebuildSectionIndex();
    std::string SerializedText() const;

    QString fileName_;
    bool utf16BigEndian_ = false; // the file was read as UTF-16BE
    std::vector<std::unique_ptr<Section>> sections_;
    QHash<QString, size_t> sectionIndex_; // folded name -> position in sections_
};
