#include "editor/inserterclass.h"

#include "editor/FolderPaths.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "platform/PathStyle.h"

namespace {

struct DefaultFile {
    int32_t type;
    const char16_t* fileName;
};

constexpr DefaultFile kDefaultFiles[] = {
    {interfaceclass::kTextInserterFlagsHtml, u"taginsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsCss, u"cssinsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsUser, u"userinsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsJavaScript, u"javascriptinsertercfg.txt"},
    {interfaceclass::kTextInserterFlagsPhp, u"phpinsertercfg.txt"},
};

bool HasNoPath(const StrStoreW& path)
{
    return path.isEmpty() || (path.getLength() == 1 && path.getString()[0] == platform::PathSeparator());
}

} // namespace

inserterclass::inserterclass() = default;

inserterclass::~inserterclass() = default;

const char16_t* inserterclass::DefaultFileName(int32_t type)
{
    for (const DefaultFile& file : kDefaultFiles)
        if (file.type == type)
            return file.fileName;
    return nullptr;
}

inserterclass* inserterclass::FindByType(PointerArrayManagerW* list, int32_t type, uint32_t flags)
{
    if (!list || !(flags & kFindInserter))
        return nullptr;
    for (uint32_t i = 0; i < list->getCapacity(); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        if (inserter && inserter->type == type)
            return inserter;
    }
    return nullptr;
}

void inserterclass::SetPathsAndUpdateAll(PointerArrayManagerW* list, uint32_t flags)
{
    if (!list || !(flags & kDefaultPaths) || !prg)
        return;
    for (uint32_t i = 0; i < list->getCapacity(); ++i) {
        auto* inserter = list->itemAs<inserterclass>(i);
        const char16_t* fileName = inserter ? DefaultFileName(inserter->type) : nullptr;
        if (!fileName || !HasNoPath(inserter->configPath))
            continue;
        inserter->configPath = JoinPath(prg->DataFolder, {fileName});
    }
}

bool DeleteInserterItem(void* item)
{
    delete static_cast<inserterclass*>(item);
    return true;
}
