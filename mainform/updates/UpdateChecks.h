#pragma once
// UpdateChecks: the update checks from the main window's side: the quiet
// check of the tenth idle call, the recommendation that becomes a question at
// the fiftieth, and the manual check with its busy counter and time-out. The
// request and the reply script of the manual check are AccessControlW's. It
// reaches the window only through UpdateChecksHost; the window reaches it
// through TZOVQEForm::Updates().

#include "editor/AccessControlW.h"

#include <QPointer>

#include <memory>

class CommandTable;
class QAction;
class QObject;
class QTimer;
class UpdateChecksHost;
struct CommandItems;
namespace platform {
class HttpClient;
}

class UpdateChecks {
public:
    explicit UpdateChecks(UpdateChecksHost& host);
    ~UpdateChecks();
    UpdateChecks(const UpdateChecks&) = delete;
    UpdateChecks& operator=(const UpdateChecks&) = delete;

    // The Help menu's item and button; the About box's item is kept to tell its requests apart.
    void RegisterCommands(CommandTable& commands, const CommandItems& items);

    // Tenth idle call: the quiet check, at most every few days, and whether to recommend a manual one.
    void QuickUpdateCheck();
    // error: the client's end code (platform::kHttpError*).
    void QuickUpdateCheckDone(int error);
    // Fiftieth idle call: a recommended check becomes the queued question.
    void QueueUpdateCheckPrompt();
    // The manual check; sender is the item that asked for it (the Help menu
    // item and the About box add their request bits), or null.
    int CheckForUpdates(QObject* sender, int flags);
    void UpdateCheckRequestDone(int error);
    void UpdateCheckTimeout();
    void HelpCheckVersionClick(QObject* sender);
    // The idle clean-up frees the quick check's client once it has finished.
    void FreeQuickCheckClient();
    // The shutdown's steps: the time-out timer, then both clients.
    void DestroyUpdateCheckTimer();
    void DestroyUpdateCheckClients();

    std::unique_ptr<platform::HttpClient> QuickCheckClient;
    // How long the quick check may take (tests shorten it).
    int QuickCheckTimeLimitMs = kUpdateCheckTimeLimitMs;
    std::unique_ptr<platform::HttpClient> UpdateCheckClient;
    // The manual check's time-out (20 s; a test restarts it shorter).
    QPointer<QTimer> UpdateCheckTimer;
    // 1 while a manual check waits for its answer.
    int UpdateCheckBusy = 0;
    // Set while the quick check's answer is handled: its client is not freed meanwhile.
    bool QuickCheckHandling = false;

private:
    UpdateChecksHost& host_;
    QAction* helpMenuItem_ = nullptr;
    QAction* aboutBoxItem_ = nullptr;
};
