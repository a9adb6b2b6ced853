#pragma once
// The progress window of a download belongs to the secondary windows, a layer
// above the editor core. A transfer reaches its window only through this
// interface and the factory the program installs (InstallDownloadProgress).
// Without a factory (the core's own tests) a transfer runs without a window.

#include <QString>

#include <cstdint>
#include <functional>

class PointerArrayManagerW;
class QWidget;
class fileinfoextraclass;

class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;

    // The window itself: the transfer guards its pointer through it, and the
    // transfer's failure message is owned by it.
    virtual QWidget* Widget() = 0;
    // The job is gone (its record is being deleted): nothing is left to cancel.
    virtual void ForgetJob() = 0;
    virtual void SetHeadline(const QString& text) = 0;
    virtual void SetCaption(const QString& text) = 0;
    // Where the window puts itself when it is closed (freed later); null: nowhere.
    virtual void SetDeletionList(PointerArrayManagerW* list) = 0;
    virtual void ShowWindow() = 0;
    virtual void AddLogLine(const QString& text) = 0;
    // The final state: Close instead of Cancel, " DONE" in the headline, the bar full.
    virtual void SetDone() = 0;
    // The transfer has ended with this result (negative: failed).
    virtual void JobFinished(int32_t result) = 0;
};

struct DownloadProgressTable {
    // A new window for the job, owned by the main window, not yet shown; null
    // when it cannot be made. A synchronous job's window hides its options and
    // gives the main window back when it closes.
    std::function<DownloadProgress*(fileinfoextraclass& job, bool synchronous)> create;
};

void InstallDownloadProgress(DownloadProgressTable table);
bool DownloadProgressInstalled();
// The installed factory's window, or null (also when none is installed).
DownloadProgress* CreateDownloadProgress(fileinfoextraclass& job, bool synchronous);
