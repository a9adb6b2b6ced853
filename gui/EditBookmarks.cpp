/*
 * Keeps marks in an unsorted vector, with a hash from each name to its index there. Every change
 * to the set of marks must update both together. Edits walk the vector alone, since they move
 * positions but no indices.
 */
#include "gui/EditBookmarks.h"

#include "gui/ReplacementMap.h"

void EditBookmarks::add(const QString& name, long position, void* data)
{
    const auto existing = indexByName_.constFind(name);
    if (existing != indexByName_.constEnd()) {
        marks_[*existing].position = position;
        marks_[*existing].data = data;
        return;
    }
    // The size before the push is the index the new mark will get.
    indexByName_.insert(name, marks_.size());
    marks_.push_back({name, position, data});
}

void EditBookmarks::removeAt(size_t index)
{
    indexByName_.remove(marks_[index].name);
    // The last mark fills the hole, so nothing else shifts, but the order changes: removing index
    // 1 of 4 puts mark 3 at 1. For the last mark itself this step would put its erased name back
    // into the hash.
    if (index + 1 != marks_.size()) {
        marks_[index] = std::move(marks_.back());
        indexByName_[marks_[index].name] = index;
    }
    marks_.pop_back();
}

bool EditBookmarks::remove(const QString& name)
{
    const auto found = indexByName_.constFind(name);
    if (found == indexByName_.constEnd())
        return false;
    removeAt(*found);
    return true;
}

bool EditBookmarks::rename(const QString& oldName, const QString& newName)
{
    const Mark* mark = find(oldName);
    if (!mark)
        return false;
    if (oldName == newName)
        return true;
    // Copied because remove overwrites or drops the slot that mark points to.
    const Mark moved = *mark;
    remove(oldName);
    add(newName, moved.position, moved.data);
    return true;
}

void EditBookmarks::clear()
{
    marks_.clear();
    indexByName_.clear();
}

const EditBookmarks::Mark* EditBookmarks::find(const QString& name) const
{
    const auto found = indexByName_.constFind(name);
    return found == indexByName_.constEnd() ? nullptr : &marks_[*found];
}

void EditBookmarks::textInserted(long position, long length)
{
    for (Mark& mark : marks_) {
        if (mark.position >= position)
            mark.position += length;
    }
}

void EditBookmarks::textDeleted(long position, long length)
{
    // Deleting 5 bytes at 10 gives end 15: a mark at 15 moves to 10, one at 12 falls back to 10,
    // one at 10 stays.
    const long end = position + length;
    for (Mark& mark : marks_) {
        if (mark.position >= end)
            mark.position -= length;
        else if (mark.position > position)
            mark.position = position;
    }
}

std::vector<long> EditBookmarks::positions() const
{
    std::vector<long> positions;
    positions.reserve(marks_.size());
    for (const Mark& mark : marks_)
        positions.push_back(mark.position);
    return positions;
}

void EditBookmarks::followReplacements(const std::vector<long>& before, long from, long to, const ReplacementMap& map)
{
    // Old positions pair with marks by index, so a differing count leaves all marks as they are.
    if (before.size() != marks_.size())
        return;
    for (size_t index = 0; index < marks_.size(); ++index)
        if (before[index] >= from && before[index] <= to)
            marks_[index].position = map.map(before[index]);
}
