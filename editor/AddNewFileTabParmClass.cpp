/*
 * Keeps the name pointer and the optional owned copy of the name in step, since SetOwnedName
 * changes both together.
 */
#include "editor/AddNewFileTabParmClass.h"

AddNewFileTabParmClass::AddNewFileTabParmClass() = default;

AddNewFileTabParmClass::AddNewFileTabParmClass(const char16_t* fileName, uint32_t flags, int32_t codePage)
    : CodePage(codePage), Flags(flags)
{
    SetOwnedName(fileName);
}

AddNewFileTabParmClass::~AddNewFileTabParmClass() = default;

void AddNewFileTabParmClass::SetOwnedName(const char16_t* name)
{
    if (!name) {
        OwnedName.reset();
        FileName = nullptr;
        return;
    }
    // The new copy is built before the old one is freed, so name may be the current FileName.
    OwnedName = std::make_unique<StrStoreW>(name);
    FileName = OwnedName->getString();
}
