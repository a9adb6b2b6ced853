#pragma once
// One engine handle (a job or a result) and the duty to free it. The handle is
// freed when its owner goes or takes another; passing it on is a move, so no
// handle is freed twice or left behind. The integer stays readable for the
// engine calls. A negative value means none; 0 is a valid handle.

#include <cstdint>

class EngineHandle {
public:
    EngineHandle() = default;
    explicit EngineHandle(int32_t handle) : handle_(handle) {}
    ~EngineHandle() { Free(); }
    EngineHandle(EngineHandle&& other) noexcept;
    EngineHandle& operator=(EngineHandle&& other) noexcept;
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    int32_t get() const { return handle_; }
    // Frees the handle now; the owner holds none after.
    void Free();
    // Frees the present handle and keeps the given one; the same handle again changes nothing.
    void Reset(int32_t handle);
    // The handle is someone else's now: returned, not freed.
    int32_t Release();

private:
    int32_t handle_ = -1;
};
