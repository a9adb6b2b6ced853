// The update checks from the main window's side: the quiet check of the
// tenth idle call, the recommendation that becomes a question at the
// fiftieth, and the manual check with its busy counter and time-out. The
// request and the reply script of the manual check are AccessControlW's.

#include "mainform/updates/UpdateChecks.h"

#include "mainform/commands/CommandItems.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/updates/UpdateChecksHost.h"

#include "editor/MainFormServices.h"
#include "editor/EngineBinding.h"
#include "editor/ProductVersion.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "mainform/ProgramState.h"
#include "platform/HttpClient.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTimer>

#include <cstdlib>
#include <exception>

namespace {

// The status and box flags the checks tell the user with.
using UpdateTold = MainFormServices;

constexpr char16_t kQuickCheckPath[] = u"/php/quickupdatecheck.php?majorv=V110&minorv=";
// The edition word " LITE", trimmed and in small letters.
constexpr char16_t kQuickCheckEdition[] = u"lite";
// At most this much of the quick check's answer is read.
constexpr qsizetype kQuickReplyLimit = 512;
// The quick reply: a flags part, this separator, the notice.
constexpr char kQuickReplySeparator[] = "::";
// Markers of the flags part; they count in capitals only.
constexpr char16_t kQuickReplyBeep[] = u":BEEP:";
constexpr char16_t kQuickReplyMessageBox[] = u":MSGBOX:";

// What tells the engine that the quick check's step ran.
constexpr int kQuickCheckRanValue = 1;
// A manual check is recommended when the engine's last one is this many days back (or in the future).
constexpr int32_t kRecommendAfterDays = 14;

// A 2xx answer that arrived whole: a transfer cut short may carry a good status and half a reply.
bool ArrivedWhole(int error, const platform::HttpClient& client)
{
    return error == platform::kHttpErrorNone && client.statusCode() >= 200 && client.statusCode() <= 299;
}

QString QuickCheckAddress()
{
    return UpdateServerAddress() + QString::fromUtf16(kQuickCheckPath) + QString::number(kEditorVersionNumber) +
           QStringLiteral("&e=") + QString::fromUtf16(kQuickCheckEdition) + QStringLiteral("&r=1");
}

} // namespace

UpdateChecks::UpdateChecks(UpdateChecksHost& host) : host_(host) {}

UpdateChecks::~UpdateChecks() = default;

void UpdateChecks::RegisterCommands(CommandTable& commands, const CommandItems& items)
{
    commands.AddEach({items.HelpCheckVersion, items.HelpCheckVersionBtn},
                     [this](QAction* item) { HelpCheckVersionClick(item); });
    helpMenuItem_ = items.HelpCheckVersion;
    aboutBoxItem_ = items.HelpAboutZOV;
}

void UpdateChecks::HelpCheckVersionClick(QObject* sender) { CheckForUpdates(sender, 0); }

void UpdateChecks::QuickUpdateCheck()
{
    volatileclass& state = *prg->Volatile;
    const interfaceclass& settings = *prg->Interface;
    const int32_t today = UpdateCheckToday();
    const int32_t everyDays = std::max(settings.QuickUpdateCheckDays, 0);
    if ((settings.Flags4 & interfaceclass::kFlags4QuickUpdateCheck) &&
        std::abs(int64_t(today) - settings.QuickUpdateCheckLastDate_liteV110) >= everyDays &&
        !(state.StateFlags & volatileclass::StateQuietStart)) {
        // A check that cannot start is simply not made: it is a quiet check.
        try {
            QuickCheckClient = std::make_unique<platform::HttpClient>();
            NetworkConfigClassW network;
            LoadNetworkConfig(&network, kDefaultUserAgent);
            network.userAgent.setString(kUpdateCheckAgent);
            network.applyToHttpClient(*QuickCheckClient);
            QuickCheckClient->url = QuickCheckAddress();
            // Past either limit the check has simply failed, as quietly as any other failure.
            QuickCheckClient->maxBodyBytes = kUpdateReplyLimitBytes;
            QuickCheckClient->timeLimitMs = QuickCheckTimeLimitMs;
            QuickCheckClient->onRequestDone = [this](int error, const QString&) { QuickUpdateCheckDone(error); };
            QuickCheckClient->getAsync();
        } catch (const std::exception&) {
        }
    }
    if (EngineFunctions.ZOVSetInteger3)
        EngineFunctions.ZOVSetInteger3(zovengine::kQuickCheckRan, kQuickCheckRanValue);
    const int32_t engineDay =
        EngineFunctions.ZOVGetInteger3EZ ? EngineFunctions.ZOVGetInteger3EZ(zovengine::kLastUpdateCheckDay) : -1;
    if (engineDay > today || std::abs(int64_t(engineDay) - today) >= kRecommendAfterDays)
        state.StateFlags |= volatileclass::StateUpdateCheckDue;
}

void UpdateChecks::QuickUpdateCheckDone(int error)
{
    if (!QuickCheckClient || !ArrivedWhole(error, *QuickCheckClient))
        return;
    // A notification box lets events in, the idle clean-up among them.
    const QScopedValueRollback<bool> handling(QuickCheckHandling, true);
    // Decoded leniently: the cut may fall inside a character.
    const QString reply = QString::fromUtf8(QuickCheckClient->body().left(kQuickReplyLimit));
    const qsizetype separator = reply.indexOf(QLatin1String(kQuickReplySeparator));
    // Without a notice the day stays, so that the next start asks again.
    if (separator < 0)
        return;
    const QString markers = reply.left(separator);
    int flags = UpdateTold::kStatusNavy | UpdateTold::kStatusStripTags | UpdateTold::kStatusRememberNotification;
    if (markers.contains(QString::fromUtf16(kQuickReplyBeep)))
        flags |= UpdateTold::kStatusBeep;
    if (markers.contains(QString::fromUtf16(kQuickReplyMessageBox)))
        flags |= UpdateTold::kStatusShowNotification;
    prg->Interface->QuickUpdateCheckLastDate_liteV110 = UpdateCheckToday();
    const QString notice = reply.mid(separator + qsizetype(sizeof kQuickReplySeparator) - 1);
    host_.ShowStatusMessage(reinterpret_cast<const char16_t*>(notice.utf16()), flags);
}

void UpdateChecks::FreeQuickCheckClient()
{
    if (QuickCheckClient && !QuickCheckClient->isBusy() && !QuickCheckHandling)
        AccessControlW::releaseHttpClient(QuickCheckClient);
}

void UpdateChecks::QueueUpdateCheckPrompt()
{
    volatileclass& state = *prg->Volatile;
    if ((state.StateFlags & volatileclass::StateUpdateCheckDue) &&
        (prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40AskToCheckForUpdates) &&
        !(state.StateFlags & volatileclass::StateQuietStart))
        state.AddCommand(u"-CheckForUpdates", 0);
}

int UpdateChecks::CheckForUpdates(QObject* sender, int flags)
{
    volatileclass& state = *prg->Volatile;
    if (state.Closing)
        return 0;
    if (UpdateCheckBusy >= 1) {
        host_.ShowStatusMessage(u"Already checking for updates.", UpdateTold::kStatusGreen | UpdateTold::kStatusBeep);
        return 0;
    }
    host_.ShowStatusMessage(u"Checking for updates...", UpdateTold::kStatusGreen);
    AccessControlW& access = *prg->UpdateCheck;
    // Without the engine's configuration the request still goes, directly and with the version unknown.
    try {
        LoadNetworkConfig(&state.ProxySettings, kUpdateCheckUserAgent);
        const char16_t* version = EngineFunctions.ZOVGetStringW
                                      ? EngineFunctions.ZOVGetStringW(GetEngineConfigHandle(),
                                                                      zovengine::kConfigurationVersion)
                                      : nullptr;
        if (version)
            access.ConfigVersion.setString(version);
    } catch (const std::exception&) {
    }
    flags |= UpdateTold::kUpdateCheckManual;
    if (sender && sender == helpMenuItem_)
        flags |= UpdateTold::kUpdateCheckHelpMenu;
    if (sender && sender == aboutBoxItem_)
        flags |= UpdateTold::kUpdateCheckAboutBox;
    UpdateCheckBusy = 1;
    // The last check's time-out goes before anything else: it would fire while
    // the notice below waits for the user, and free the client about to start.
    DestroyUpdateCheckTimer();
    AccessControlW::releaseHttpClient(UpdateCheckClient);
    access.buildUpdateCheckRequest(UpdateCheckClient, uint32_t(flags));
    UpdateCheckClient->onRequestDone = [this](int error, const QString&) { UpdateCheckRequestDone(error); };
    if (!access.startUpdateCheck(host_.Window(), UpdateCheckClient.get(), uint32_t(flags))) {
        AccessControlW::releaseHttpClient(UpdateCheckClient);
        UpdateCheckBusy = 0;
        return 0;
    }
    UpdateCheckTimer = new QTimer(host_.Window());
    UpdateCheckTimer->setSingleShot(true);
    QObject::connect(UpdateCheckTimer, &QTimer::timeout, UpdateCheckTimer, [this] { UpdateCheckTimeout(); });
    UpdateCheckTimer->start(kUpdateCheckTimeLimitMs);
    return 0;
}

void UpdateChecks::UpdateCheckRequestDone(int error)
{
    if (!UpdateCheckClient)
        return;
    if (ArrivedWhole(error, *UpdateCheckClient)) {
        const QPointer<QWidget> focused = QApplication::focusWidget();
        DestroyUpdateCheckTimer();
        host_.ShowStatusMessage(u"Update check complete.", UpdateTold::kStatusGreen);
        prg->UpdateCheck->onUpdateCheckDone(QApplication::activeWindow(), *UpdateCheckClient, 0);
        host_.UpdateFormCaption(0);
        if (focused)
            focused->setFocus();
    }
    // A failed answer is told by the time-out, which still runs.
    if (UpdateCheckBusy > 0)
        --UpdateCheckBusy;
}

void UpdateChecks::UpdateCheckTimeout()
{
    if (ApplicationTerminating() || prg->Volatile->Closing)
        return;
    if (UpdateCheckTimer)
        UpdateCheckTimer->stop();
    AccessControlW::releaseHttpClient(UpdateCheckClient);
    UpdateCheckBusy = 0;
    host_.ShowMessageBox(u"Make sure Markvane has Internet access (check your firewall).\n\nIt is also possible "
                         u"that the update check server may be down.",
                         u"Markvane: Update Check Failed", nullptr, u"A problem occurred performing the update check.",
                         UpdateTold::kStopIcon);
}

void UpdateChecks::DestroyUpdateCheckTimer()
{
    // Deleted later: this may run inside the timer's own tick (a check started from its box).
    if (QTimer* timer = UpdateCheckTimer.data()) {
        timer->stop();
        timer->disconnect(timer);
        timer->deleteLater();
    }
    UpdateCheckTimer = nullptr;
}

void UpdateChecks::DestroyUpdateCheckClients()
{
    AccessControlW::releaseHttpClient(UpdateCheckClient);
    AccessControlW::releaseHttpClient(QuickCheckClient);
}
