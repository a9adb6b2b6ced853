#pragma once
// Points a settings store at the machine's hive, without the default profile,
// for one job, and gives it back its root and fallback when the job ends,
// however it ends: the program's own store must never go on writing its
// settings to the machine's hive after a look there.

#include "foundation/OlmRegistryExW.h"
#include "platform/Exception.h"
#include "platform/RegistryApi.h"

class MachineStoreScope {
public:
    explicit MachineStoreScope(OlmRegistryExW& store)
        : store_(store), fallback_((store.Flags() & OlmRegistryExW::kFallbackOn) != 0), root_(store.RootKey())
    {
        store_.Reset(false, false);
        store_.SetRootKey(HKEY_LOCAL_MACHINE);
    }
    ~MachineStoreScope()
    {
        try {
            store_.Reset(fallback_, false);
        } catch (const Exception&) {
            // Without the default profile the store still reads and writes.
        }
        store_.SetRootKey(root_);
    }
    MachineStoreScope(const MachineStoreScope&) = delete;
    MachineStoreScope& operator=(const MachineStoreScope&) = delete;

private:
    OlmRegistryExW& store_;
    bool fallback_;
    HKEY root_;
};
