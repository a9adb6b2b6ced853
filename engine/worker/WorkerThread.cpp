/*
 * Starts the work on a thread that is handed `this`, so the object must outlive it; the destructor
 * sees to that by joining, and running_ makes a second Join do nothing.
 */
#include "engine/worker/WorkerThread.h"

WorkerThread::WorkerThread(size_t stackSize, std::function<void()> work) : work_(std::move(work))
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    running_ = pthread_create(&thread_, &attributes, Start, this) == 0;
    pthread_attr_destroy(&attributes);
    if (!running_)
        work_();
}

WorkerThread::~WorkerThread()
{
    Join();
}

void WorkerThread::Join()
{
    if (running_)
        pthread_join(thread_, nullptr);
    running_ = false;
}

void* WorkerThread::Start(void* self)
{
    static_cast<WorkerThread*>(self)->work_();
    return nullptr;
}
