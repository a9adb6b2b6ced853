#pragma once
// AccessControlW: the manual update check's request and reply. It builds the
// GET that asks the maker's update server about this version, starts it, and
// runs the server's answer: a small script of one command per line that shows
// message boxes (with an OlmTDInfo record the script itself configures) and
// opens web pages. The root object owns the one instance; the main window
// starts the check, times it out and hands the finished client back here.
//
// The reply travels over plain HTTP, so anyone on the way can write it: it
// only ever shows text and opens http or https addresses.

#include "editor/UpdateReplyScript.h"
#include "foundation/StrStoreW.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class NetworkConfigClassW;
class QWidget;

namespace platform {
class HttpClient;
}

// The agent both update checks send.
inline constexpr char16_t kUpdateCheckAgent[] = u"Markvane Update Check";
// The most either update check takes of a reply: the quick notice and the
// script are a few lines, and anyone on the way can send an endless one.
inline constexpr int64_t kUpdateReplyLimitBytes = 256 * 1024;
// No whole answer within this long is a failed check, the quick one's too.
inline constexpr int kUpdateCheckTimeLimitMs = 20000;
// The update server when neither the environment nor the settings name one.
inline constexpr char16_t kDefaultUpdateServer[] = u"http://www.nortavel.example";

// The update server's base address ("http://host[:port]", no trailing slash):
// ZOV_UPDATE_SERVER when set, else the interface setting, else the default.
QString UpdateServerAddress();

// The coarse day count both update checks compare: the integer part of
// year * 365.24 + month * 30.44 + day + 0.5, worked out exactly in integers
// (the fraction never reaches a whole number, so truncation agrees). The
// stored last-check days and the engine's day rely on this very formula.
int32_t UpdateCheckDayNumber(const QDate& date);
// Today's number from one reading of the local date, so that the fields can
// never come from two different days around midnight.
int32_t UpdateCheckToday();

class AccessControlW {
public:
    // ACTipFlags: a set bit means the show-once notice is still to come.
    static constexpr uint32_t kTipFlagsDefault = 0x7fffffff;
    static constexpr uint32_t kTipFlagsSecureServerNotice = 0x1;

    // Seeds the random-number generator, as every user of it expects.
    AccessControlW();
    // Writes ACTipFlags back when this run read them.
    ~AccessControlW();
    AccessControlW(const AccessControlW&) = delete;
    AccessControlW& operator=(const AccessControlW&) = delete;

    // A new client in the slot (the old one freed) with the request's address
    // and agent; flags are MainFormServices' kUpdateCheck bits.
    void buildUpdateCheckRequest(std::unique_ptr<platform::HttpClient>& slot, uint32_t flags);
    // The secure-server notice when due, then the asynchronous GET. False,
    // after the "Failed" box, when the request could not start.
    bool startUpdateCheck(QWidget* owner, platform::HttpClient* client, uint32_t flags);
    // Frees the client (its events are dropped first) and clears the slot.
    static void releaseHttpClient(std::unique_ptr<platform::HttpClient>& slot);
    // The finished client's body, decoded as UTF-8 and cut into lines, is run.
    void onUpdateCheckDone(QWidget* owner, const platform::HttpClient& client, uint32_t flags);
    // The reply script, one command per line, in order.
    void processUpdateCheckReply(QWidget* owner, const QStringList& lines, uint32_t flags);

    // ACTipFlags through the settings store, directly under the product key.
    void loadTipFlags();
    void saveTipFlags();

    // The engine configuration's version text, sent with every manual check.
    StrStoreW ConfigVersion{u"NA"};
    // The run-time state's proxy settings (not owned); may be null.
    NetworkConfigClassW* NetworkSettings = nullptr;
    uint32_t TipFlags = kTipFlagsDefault;

private:
    // Without a read first, a save would put the default over the user's choice.
    bool tipFlagsLoaded_ = false;
};
