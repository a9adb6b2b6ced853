/*
 * Asks an update server whether a newer version exists and acts on the script it sends back. A
 * request is built into a caller's client slot, started after a one-time notice about the secure
 * server, and its finished body is split into lines that run in order through a command table.
 * Lines share one run state: a dialog record that earlier lines fill for later boxes, and a mark
 * to pass over a line. The notice's flags are kept in the product's registry key, read before the
 * notice and written back after it and on destruction.
 */
#include "editor/AccessControlW.h"

#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ProductVersion.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/PathProcessorW.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringFunctions.h"
#include "platform/Exception.h"
#include "platform/HttpClient.h"
#include "platform/RegistryApi.h"
#include "platform/SystemMessageBox.h"

#include <QRandomGenerator>

#include <cstdlib>

namespace {

constexpr char16_t kRequestPath[] = u"/php/updatechecklite.php3";
constexpr char16_t kTipFlagsValue[] = u"ACTipFlags";
constexpr char16_t kUpdateCheckFailedTitle[] = u"Markvane: Update Check Failed";
constexpr char16_t kFailedInstruction[] = u"A problem occurred performing the update check.";
constexpr char16_t kSecureServerNotice[] =
    u"The update check feature requires a connection to a secure server in order to receive any update "
    u"information about the version of Markvane Zaru that you are using.\n\nThis computer must be connected to the "
    u"Internet and the proxy settings (if any) must be correct in order for this feature to work.";

// The pointer leads into the string's own buffer, so it holds only while that string lives
// unchanged. A temporary passed here lasts until the end of the full expression, which is enough
// for a call's argument but not for a stored pointer.
const char16_t* Utf16Of(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// --- The reply script ----------------------------------------------------------------------------

struct ReplyRun {
    QWidget* owner = nullptr;
    std::unique_ptr<OlmTDInfo> record;
    bool skipNext = false;   // a question answered No passes over the next line
};

std::unique_ptr<OlmTDInfo> OwnedRecord(QWidget* owner)
{
    auto record = std::make_unique<OlmTDInfo>();
    record->SetOwner(owner);
    return record;
}

// The record's texts may hold line breaks written as backslash-n; the boxes' own texts stay as sent.
QString RecordText(const QString& argument)
{
    QString text = argument;
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// The record carries whatever the preceding record lines have set, so a reply must send those
// lines before the box they are meant for.
void ShowReplyBox(ReplyRun& run, const QString& text, const char16_t* title, uint32_t icon, const char16_t* instruction)
{
    MessageBoxTD(nullptr, Utf16Of(text), title, icon | platform::MB_SETFOREGROUND, instruction, run.record.get());
}

struct ReplyCommand {
    UpdateReplyCommand command;
    void (*action)(ReplyRun& run, const QString& argument);
};

// Maps each command to its action. The lambdas capture nothing, which lets them convert to plain
// function pointers; all state has to travel through the run.
const ReplyCommand kReplyCommands[] = {
    {UpdateReplyCommand::kInfoMessage,
     [](ReplyRun& run, const QString& text) {
         ShowReplyBox(run, text, u"Markvane: Update Check Information Message", platform::MB_ICONINFORMATION,
                      u"Information...");
     }},
    {UpdateReplyCommand::kErrorMessage,
     [](ReplyRun& run, const QString& text) {
         ShowReplyBox(run, text, u"Markvane: Update Check Error Message", platform::MB_ICONERROR, u"Error!");
     }},
    {UpdateReplyCommand::kQuestionMessage,
     [](ReplyRun& run, const QString& text) {
         const int answer = MessageBoxTD(nullptr, Utf16Of(text), u"Markvane: Update Check Question",
                                         platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND,
                                         u"Question...", run.record.get());
         // Only an explicit No sets the mark; any other answer lets the next line run.
         run.skipNext = answer == platform::IDNO;
     }},
    {UpdateReplyCommand::kGoToUrl,
     [](ReplyRun& run, const QString& address) {
         // A reply that anyone on the way could have written opens web pages only.
         if (IsWebPageAddress(address) && EngineFunctions.ZOVDisplayHelpW)
             EngineFunctions.ZOVDisplayHelpW(run.owner, zovengine::kOpenAddress, Utf16Of(address), 0);
     }},
    {UpdateReplyCommand::kRecordReset,
     [](ReplyRun& run, const QString&) { run.record = std::make_unique<OlmTDInfo>(); }},
    {UpdateReplyCommand::kRecordDisplayFlags,
     [](ReplyRun& run, const QString& number) {
         run.record->displayFlags = uint32_t(ParseInt(Utf16Of(RecordText(number))));
     }},
    {UpdateReplyCommand::kRecordFooterInfo,
     [](ReplyRun& run, const QString& text) { run.record->SetFooterInfo(Utf16Of(RecordText(text)), 0); }},
    {UpdateReplyCommand::kRecordFooterInfoOnce,
     [](ReplyRun& run, const QString& text) {
         // Differs from the plain footer command only in passing kShowOnce instead of 0.
         run.record->SetFooterInfo(Utf16Of(RecordText(text)), OlmTDInfo::kShowOnce);
     }},
    {UpdateReplyCommand::kRecordFooterWarning,
     [](ReplyRun& run, const QString& text) { run.record->SetFooterWarning(Utf16Of(RecordText(text)), 0); }},
    {UpdateReplyCommand::kRecordFooterWarningOnce,
     [](ReplyRun& run, const QString& text) {
         run.record->SetFooterWarning(Utf16Of(RecordText(text)), OlmTDInfo::kShowOnce);
     }},
    {UpdateReplyCommand::kRecordInstruction,
     [](ReplyRun& run, const QString& text) { run.record->SetInstruction(Utf16Of(RecordText(text))); }},
    {UpdateReplyCommand::kRecordInstructionOnce,
     [](ReplyRun& run, const QString& text) { run.record->SetInstructionOnce(Utf16Of(RecordText(text))); }},
    {UpdateReplyCommand::kRecordExpandedTextOnce,
     [](ReplyRun& run, const QString& text) {
         run.record->SetExpandedText(Utf16Of(RecordText(text)), OlmTDInfo::kShowOnce);
     }},
};

// The first matching table entry runs. A line whose command has no entry does nothing, and the
// reply carries on with the next one.
void RunReplyLine(ReplyRun& run, const QString& line)
{
    const UpdateReplyStep step = ReadUpdateReplyLine(line);
    for (const ReplyCommand& command : kReplyCommands) {
        if (command.command == step.command) {
            command.action(run, step.argument);
            return;
        }
    }
}

// Callers must have checked prg and its Registry first. The store belongs to the program, so it is
// reset and pointed at the root and key on every use, and the caller closes it with CloseAll.
OlmRegistryExW& OpenProductKey()
{
    OlmRegistryExW& store = *prg->Registry;
    store.Reset(false, false);
    store.SetRootKey(HKEY_CURRENT_USER);
    store.OpenKeyEx(QString::fromUtf16(kProductKey), true);
    return store;
}

} // namespace

// The environment variable wins, then the interface setting, then the built-in default. Values are
// trimmed before the test, so one of blanks alone counts as unset.
QString UpdateServerAddress()
{
    QString address = qEnvironmentVariable("ZOV_UPDATE_SERVER").trimmed();
    if (address.isEmpty() && prg && prg->Interface)
        address = prg->Interface->UpdateServer.toQString().trimmed();
    if (address.isEmpty())
        address = QString::fromUtf16(kDefaultUpdateServer);
    // The request path begins with a slash, so every trailing one is dropped here to avoid
    // doubling it.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// Counts days approximately in whole numbers, taking a year as 365.24 days and a month as 30.44,
// with 50 hundredths added for rounding. 15 March 2024 gives 73935258 hundredths, hence 739352,
// and the 16th gives 739353. Within a month successive days differ by exactly one, but across a
// month's end the step varies: 28 February to 1 March 2023 adds 3.44 days before the division. Use
// it to compare days, not to recover a date.
int32_t UpdateCheckDayNumber(const QDate& date)
{
    const int64_t hundredths = 36524LL * date.year() + 3044LL * date.month() + 100LL * date.day() + 50;
    return int32_t(hundredths / 100);
}

int32_t UpdateCheckToday() { return UpdateCheckDayNumber(QDate::currentDate()); }

AccessControlW::AccessControlW() { std::srand(QRandomGenerator::system()->generate()); }

// Writes only flags that were loaded before; otherwise the stored value would be replaced by one
// that never came from the registry.
AccessControlW::~AccessControlW()
{
    if (tipFlagsLoaded_ && prg && prg->Registry)
        saveTipFlags();
}

// Any transfer still in the slot is ended first, so a slot holds one request at a time. This only
// prepares the client; startUpdateCheck sends it.
void AccessControlW::buildUpdateCheckRequest(std::unique_ptr<platform::HttpClient>& slot, uint32_t flags)
{
    releaseHttpClient(slot);
    slot = std::make_unique<platform::HttpClient>();
    flags |= MainFormServices::kUpdateCheckEveryRequest1 | MainFormServices::kUpdateCheckEveryRequest2;
    StrStoreW url(UpdateServerAddress());
    url.appendString(kRequestPath);
    url.appendString(u"?version=");
    url.appendString(UrlEncode(kEditorVersionText));
    url.appendString(u"&configversion=");
    url.appendString(UrlEncode(ConfigVersion.getString()));
    url.appendString(u"&flags=");
    url.appendString(StrStoreW(QString::number(flags)));
    slot->url = url.toQString();
    slot->maxBodyBytes = kUpdateReplyLimitBytes;
    if (NetworkSettings)
        NetworkSettings->applyToHttpClient(*slot);
    // Set after the network settings are applied, so this agent stands whatever they put there.
    slot->agent = QString::fromUtf16(kUpdateCheckAgent);
}

// Needs a client already built and throws on null. True means the transfer was started, not that a
// reply has come; false means the user has already been shown the failure.
bool AccessControlW::startUpdateCheck(QWidget* owner, platform::HttpClient* client, uint32_t flags)
{
    if (!client)
        throw Exception(u"Error 2009022600");
    if (!(flags & MainFormServices::kUpdateCheckNoSecureNotice)) {
        loadTipFlags();
        ShowTipOnce(nullptr, kSecureServerNotice, &TipFlags, kTipModal, kTipFlagsSecureServerNotice);
        // Saved at once rather than left to the destructor, so the notice's state is stored before
        // the transfer begins.
        saveTipFlags();
    }
    if (client->getAsync())
        return true;
    const QString text = QStringLiteral("Failed: %1 %2\n\nYou may want to try again later and/or check your network "
                                        "connection and proxy settings.")
                             .arg(client->statusCode())
                             .arg(client->reasonPhrase());
    MessageBoxTD(owner, Utf16Of(text), kUpdateCheckFailedTitle, platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                 kFailedInstruction, nullptr);
    return false;
}

// An empty slot is left alone, so calling this twice does no harm. The callback is cleared before
// the abort, and the client is destroyed last.
void AccessControlW::releaseHttpClient(std::unique_ptr<platform::HttpClient>& slot)
{
    if (!slot)
        return;
    // Nothing may call back into a caller that is letting go of the transfer.
    slot->onRequestDone = nullptr;
    slot->abort();
    slot.reset();
}

void AccessControlW::onUpdateCheckDone(QWidget* owner, const platform::HttpClient& client, uint32_t flags)
{
    processUpdateCheckReply(owner, SplitUpdateReply(QString::fromUtf8(client.body())), flags);
}

void AccessControlW::processUpdateCheckReply(QWidget* owner, const QStringList& lines, uint32_t)
{
    // Only a reply with at least one line records the check as done today; an empty one leaves the
    // engine's mark as it was.
    if (!lines.isEmpty() && EngineFunctions.ZOVSetInteger3)
        EngineFunctions.ZOVSetInteger3(zovengine::kUpdateCheckDone, zovengine::kUpdateCheckDoneToday);
    ReplyRun run;
    run.owner = owner;
    run.record = OwnedRecord(owner);
    for (const QString& line : lines) {
        // The mark is cleared as it is used, so one No costs exactly one line. With a question, an
        // address and a message in that order, No passes over the address and still shows the
        // message. A passed-over question is not asked, so it cannot set the mark again.
        if (run.skipNext) {
            run.skipNext = false;
            continue;
        }
        RunReplyLine(run, line);
    }
}

void AccessControlW::loadTipFlags()
{
    if (!prg || !prg->Registry)
        return;
    OlmRegistryExW& store = OpenProductKey();
    store.ReadIntegerEx(QString::fromUtf16(kTipFlagsValue), TipFlags, 0);
    store.CloseAll();
    // Set only once the registry has been reached, which is what permits the destructor to write
    // the flags back.
    tipFlagsLoaded_ = true;
}

void AccessControlW::saveTipFlags()
{
    if (!prg || !prg->Registry)
        return;
    OlmRegistryExW& store = OpenProductKey();
    store.WriteIntegerEx(QString::fromUtf16(kTipFlagsValue), int32_t(TipFlags));
    store.CloseAll();
}
