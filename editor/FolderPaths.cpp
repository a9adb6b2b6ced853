/*
 * Joins and trims folder paths with a separator looked up at each call, so a change of path style
 * takes effect at once.
 */
#include "editor/FolderPaths.h"

#include "platform/PathStyle.h"

namespace {

const char16_t* Separator()
{
    static const char16_t posix[] = u"/";
    static const char16_t windows[] = u"\\";
    return platform::PathSeparator() == u'/' ? posix : windows;
}

} // namespace

StrStoreW JoinPath(const StrStoreW& folder, std::initializer_list<const char16_t*> names)
{
    StrStoreW path(folder);
    for (const char16_t* name : names) {
        path.appendString(Separator());
        path.appendString(name);
    }
    return path;
}

void RemoveTrailingSeparator(StrStoreW& folder)
{
    // With "/" as separator, "/" stays and "/a/" becomes "/a".
    if (folder.getLength() > 1)
        folder.removeSuffixNoCase(Separator());
}
