#pragma once
// Internal to the registry emulation: one hive file on disk, its tree in
// memory and the changes not yet written. Callers hold the emulation's lock.
//
// Writing takes an exclusive lock on "<hive>.lock", merges what another
// process wrote meanwhile (its file is read again and our journal replayed
// onto it) and replaces the file through AtomicFile, so a crash at any
// moment leaves either the old or the new file whole.

#include "platform/RegistryHive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::registry {

struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

class HiveFile {
public:
    // `privateHive`: the user's hive, whose folder is created on demand with
    // mode 0700 and whose file has mode 0600.
    HiveFile(std::string label, std::string folder, std::string fileName, bool privateHive, bool forcedReadOnly);

    const std::string& Label() const { return label_; }
    const std::string& FilePath() const { return filePath_; }

    // The first use reads the file; later calls read it again when another
    // process has replaced it and nothing here is waiting to be written.
    void Refresh();
    void EnsureLoaded()
    {
        if (!loaded_)
            FirstLoad();
    }
    bool ReadOnly() const { return readOnly_; }
    HiveTree& Tree() { return tree_; }

    // Changes whenever key nodes may have gone away (deletion or reload);
    // never repeats within the process, not even across hive objects.
    uint64_t Generation() const { return generation_; }
    void KeysRemoved();

    void Record(JournalEntry entry) { journal_.push_back(std::move(entry)); }
    bool Dirty() const { return !journal_.empty(); }

    // Writes the hive when dirty; false (with one line on standard error)
    // when that failed, in which case the journal is kept for the next try.
    bool Flush();
    // Decodes the whole file now; a damaged one is kept aside and written
    // anew at once. False when that write failed.
    bool RepairDamage();

    // Open handles that have changed this hive.
    uint32_t writers = 0;

private:
    void FirstLoad();
    void DecideReadOnly();
    // Reads the file into `tree` (a missing file is an empty hive); false
    // with `error` set when the file exists but cannot be read.
    bool ReadFile(HiveTree& tree, FileIdentity& identity, std::string& error) const;
    bool Write();
    bool KeepDamagedCopy(std::string& error);
    bool WriteFile(const HiveText& text, std::string& error);
    bool Fail(const std::string& reason) const;

    std::string label_;
    std::string folder_;
    std::string fileName_;
    std::string filePath_;
    bool privateHive_;
    bool forcedReadOnly_;
    bool loaded_ = false;
    bool readOnly_ = true;
    FileIdentity identity_;
    HiveTree tree_;
    std::vector<JournalEntry> journal_;
    uint64_t generation_;
};

FileIdentity IdentityOf(const std::string& path);

// Forgets the notices given and not taken (RegistryEmulation::TakeHiveNotices), for tests.
void ForgetNotices();

} // namespace platform::registry
