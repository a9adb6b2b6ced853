#pragma once
// A piece of a check run on a thread of its own, with a stack as deep as the
// parser it runs recurses (only reserved, not touched); joined when it goes.
// Where no thread can be had, the work is done at once on the caller's thread.

#include <pthread.h>

#include <cstddef>
#include <functional>

class WorkerThread {
public:
    WorkerThread(size_t stackSize, std::function<void()> work);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Join();

private:
    static void* Start(void* self);

    std::function<void()> work_;
    pthread_t thread_{};
    bool running_ = false;
};
