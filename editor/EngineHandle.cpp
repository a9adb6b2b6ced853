/*
 * Moves one engine handle between owners, with -1 meaning none, and frees it through
 * EngineFreeHandle.
 */
#include "editor/EngineHandle.h"

#include "editor/EngineBinding.h"

#include <utility>

EngineHandle::EngineHandle(EngineHandle&& other) noexcept : handle_(other.Release()) {}

EngineHandle& EngineHandle::operator=(EngineHandle&& other) noexcept
{
    Reset(other.Release());
    return *this;
}

void EngineHandle::Free()
{
    EngineFreeHandle(std::exchange(handle_, -1), 0);
}

void EngineHandle::Reset(int32_t handle)
{
    // Resetting to the handle already held must not free it.
    if (handle != handle_)
        Free();
    handle_ = handle;
}

int32_t EngineHandle::Release()
{
    return std::exchange(handle_, -1);
}
