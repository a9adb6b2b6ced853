/*
 * Lists a folder's template files in name order. LoadTemplateFileList wraps each matching file
 * name in a heap item and inserts it with CompareTemplateNames, which compares what TemplateName
 * leaves of it; DeleteStrStoreExWItem later frees such items.
 */
#include "mainform/TemplateFileList.h"

#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreExW.h"
#include "platform/CharClass.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

const QLatin1String kTemplateExtension(".txt");

} // namespace

bool DeleteStrStoreExWItem(void* item)
{
    // The cast is needed for the destructor to run; deleting through a void pointer is undefined.
    delete static_cast<StrStoreExW*>(item);
    return true;
}

std::u16string_view TemplateName(const StrStoreW& fileName)
{
    const std::u16string_view name(fileName.getString(), fileName.getLength());
    const size_t extension = size_t(kTemplateExtension.size());
    // Cuts by length without checking the ending: "Letter.TXT" gives "Letter". A shorter name
    // stays whole, as the subtraction would wrap around.
    return name.size() >= extension ? name.substr(0, name.size() - extension) : name;
}

int CompareTemplateNames(const void* key, const void* item)
{
    const std::u16string_view left = TemplateName(*static_cast<const StrStoreExW*>(key));
    const std::u16string_view right = TemplateName(*static_cast<const StrStoreExW*>(item));
    const size_t common = std::min(left.size(), right.size());
    for (size_t index = 0; index < common; ++index) {
        const char16_t a = platform::ToLower(left[index]);
        const char16_t b = platform::ToLower(right[index]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With an equal common part the shorter name goes first: "note" before "notes".
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

void LoadTemplateFileList(PointerArrayManagerW& list, const StrStoreW& folder)
{
    // QDir takes an empty path as the current directory, whose files would otherwise be listed.
    if (folder.isEmpty())
        return;
    // Folders are left out by the filter; the extension is matched here
    // because the file system's own matching is case-sensitive.
    const QFileInfoList entries = QDir(folder.toQString()).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // A file called just ".txt" would have an empty template name.
        if (name.size() <= kTemplateExtension.size() || !name.endsWith(kTemplateExtension, Qt::CaseInsensitive))
            continue;
        auto item = std::make_unique<StrStoreExW>(StrStoreW(name));
        // The list owns the item only once inserted; on a negative result the unique_ptr frees it.
        if (list.insertSorted(item.get(), CompareTemplateNames) >= 0)
            item.release();
    }
}
