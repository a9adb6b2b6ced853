#pragma once
// Named marks at text positions that follow every edit: text inserted at or
// before a mark pushes it along, deleted text that held a mark leaves it where
// the deletion began. Marks keep Scintilla byte positions so an edit needs no
// conversion; EditDocument turns them into UTF-16 offsets for its callers.
// A document may hold tens of thousands of marks (one per engine message), so
// lookups by name are hashed and an edit costs one pass over the marks.

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class ReplacementMap;

class EditBookmarks {
public:
    struct Mark {
        QString name;
        long position = 0;
        void* data = nullptr;
    };

    // Adds a mark, replacing any mark of the same name.
    void add(const QString& name, long position, void* data);
    bool remove(const QString& name);
    // Gives a mark another name (replacing a mark that already has it); false
    // when there is no mark of the old name.
    bool rename(const QString& oldName, const QString& newName);
    void clear();

    const Mark* find(const QString& name) const;
    int32_t count() const { return int32_t(marks_.size()); }
    const std::vector<Mark>& marks() const { return marks_; }

    void textInserted(long position, long length);
    void textDeleted(long position, long length);
    // Every mark's position, in the order of marks(); marks added or removed
    // afterwards make it stale.
    std::vector<long> positions() const;
    // The marks that stood in [from, to] before a run of replacements made as
    // one change (their positions then in `before`) take the places the run
    // gives them, instead of the start of the change.
    void followReplacements(const std::vector<long>& before, long from, long to, const ReplacementMap& map);

private:
    void removeAt(size_t index);

    std::vector<Mark> marks_;
    QHash<QString, size_t> indexByName_;
};
