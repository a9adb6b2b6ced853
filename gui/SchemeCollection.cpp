/*
 * Keeps schemes in the order they were added and finds them by index or name. A new item has two
 * null scheme pointers, and loadItem fills the one that matches the collection's kind, so the
 * finder for the other kind returns null.
 */
#include "gui/SchemeCollection.h"

#include "gui/SchemeFileReader.h"

int32_t SchemeCollection::addItem(const QString& name)
{
    items_.push_back({name, nullptr, nullptr});
    return count() - 1;
}

QString SchemeCollection::itemName(int32_t index) const
{
    return index >= 0 && index < count() ? items_[size_t(index)].name : QString();
}

bool SchemeCollection::isLoaded(int32_t index) const
{
    if (index < 0 || index >= count())
        return false;
    const Item& item = items_[size_t(index)];
    return item.syntax || item.color;
}

void SchemeCollection::loadItem(int32_t index, const QString& path)
{
    // A bad index throws std::out_of_range here, while itemName and isLoaded answer it with an
    // empty name or false.
    Item& item = items_.at(size_t(index));
    item.syntax.reset();
    item.color.reset();
    if (kind_ == Kind::Syntax)
        item.syntax = ReadSyntaxSchemeFile(path);
    else
        item.color = ReadColorSchemeFile(path);
}

int32_t SchemeCollection::indexOf(const QString& name) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    }
    return -1;
}

const SchemeCollection::Item* SchemeCollection::find(const QString& name) const
{
    // The first match decides even when it has no scheme; a loaded item of the same name further
    // on is not tried.
    const int32_t index = indexOf(name);
    return index < 0 ? nullptr : &items_[size_t(index)];
}

std::shared_ptr<const SyntaxScheme> SchemeCollection::findSyntaxScheme(const QString& name) const
{
    const Item* item = find(name);
    return item ? item->syntax : nullptr;
}

std::shared_ptr<const ColorScheme> SchemeCollection::findColorScheme(const QString& name) const
{
    const Item* item = find(name);
    return item ? item->color : nullptr;
}
