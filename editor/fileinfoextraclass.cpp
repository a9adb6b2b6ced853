#include "editor/fileinfoextraclass.h"

#include "editor/DownloadProgress.h"
#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/WindowPlacement.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/PathProcessorW.h"
#include "foundation/StringFunctions.h"
#include "gui/WindowControl.h"
#include "platform/Exception.h"
#include "platform/HttpClient.h"
#include "platform/SystemMessageBox.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

// The client's events find their record through this: the record may go while
// the client still has events queued, and the client may not be deleted from
// inside its own events.
struct fileinfoextraclass::Link {
    fileinfoextraclass* record = nullptr;
};

namespace {

constexpr char16_t kFailedTitle[] = u"Markvane: Open From The Web Failed";
constexpr char16_t kNoReason[] = u"[no reason given]";
constexpr char16_t kNetworkHint[] = u"; You may want to check your network connection and proxy settings.";
constexpr char16_t kNotFoundFooter[] =
    u"An HTTP 404 response code means that the client (in this case Markvane) was able to make a request to the "
    u"server but the server was not able to find what was requested or was configured to not fulfill the request "
    u"and could not reveal the reason why. Check the URL to make sure it is correct.";
constexpr char16_t kHttpsFooter[] =
    u"Only plain HTTP addresses can be opened here. Open the page in your web browser, save it, and open the "
    u"saved file instead.";
constexpr char16_t kCancelled[] = u"Failed: the download was cancelled.";

// A size as the user reads it: whole gigabytes, megabytes or kilobytes where it is one.
QString SizeText(int64_t bytes)
{
    static constexpr struct {
        int64_t unit;
        const char* name;
    } kUnits[] = {{int64_t(1) << 30, "GB"}, {int64_t(1) << 20, "MB"}, {int64_t(1) << 10, "KB"}};
    for (const auto& unit : kUnits)
        if (bytes >= unit.unit && bytes % unit.unit == 0)
            return QStringLiteral("%1 %2").arg(bytes / unit.unit).arg(QLatin1String(unit.name));
    return QStringLiteral("%1 bytes").arg(bytes);
}

// How often a synchronous wait looks at its transfer besides being woken by its end.
constexpr int kWaitCheckMs = 50;

// How long a page may bring nothing, or next to nothing, once asked for,
// before its transfer is stopped: a server that trickles a byte a second
// would otherwise keep it "Opening..." for ever. ZOV_WEB_STALL_MS shortens it.
constexpr int kWebStallLimitMs = 60 * 1000;

int WebStallLimitMs()
{
    bool valid = false;
    const int limit = qEnvironmentVariableIntValue("ZOV_WEB_STALL_MS", &valid);
    return valid && limit > 0 ? limit : kWebStallLimitMs;
}

std::vector<fileinfoextraclass*>& RunningTransfers()
{
    static std::vector<fileinfoextraclass*> running;
    return running;
}

// Events of clients being handled: while one runs, a client is never deleted
// at once, since it may be the one whose event is on the stack.
int g_handlerDepth = 0;

struct HandlerScope {
    HandlerScope() { ++g_handlerDepth; }
    ~HandlerScope() { --g_handlerDepth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

// Holds a client until the event loop has left its events.
class ClientGrave : public QObject {
public:
    explicit ClientGrave(std::unique_ptr<platform::HttpClient> client) : client_(std::move(client)) {}

private:
    std::unique_ptr<platform::HttpClient> client_;
};

void BuryClient(std::unique_ptr<platform::HttpClient> client)
{
    if (!client)
        return;
    client->abort();
    if (g_handlerDepth == 0)
        return;   // deleted here, no event of it on the stack
    (new ClientGrave(std::move(client)))->deleteLater();
}

} // namespace

fileinfoextraclass::fileinfoextraclass() : link_(std::make_shared<Link>())
{
    link_->record = this;
    GetDefaultUserAgent(Agent, kProductAgent);
}

fileinfoextraclass::~fileinfoextraclass()
{
    SetRunning(false);
    link_->record = nullptr;
    if (DownloadProgress* window = ProgressWindow())
        window->ForgetJob();
    if (waitLoop_)
        waitLoop_->quit();
    // The file is open only while the transfer runs: what it holds is a part.
    const bool partial = stream_ != nullptr;
    ReleaseClient();
    if (partial)
        QFile::remove(TargetFile.toQString());
}

void fileinfoextraclass::ReleaseClient()
{
    stream_.reset();
    BuryClient(std::move(client_));
}

DownloadProgress* fileinfoextraclass::ProgressWindow() const { return progressGuard_ ? progress_ : nullptr; }

bool fileinfoextraclass::Running() const
{
    const auto& running = RunningTransfers();
    return std::find(running.begin(), running.end(), this) != running.end();
}

void fileinfoextraclass::SetRunning(bool running)
{
    auto& list = RunningTransfers();
    const auto found = std::find(list.begin(), list.end(), this);
    if (running && found == list.end())
        list.push_back(this);
    else if (!running && found != list.end())
        list.erase(found);
}

size_t fileinfoextraclass::RunningTransferCount() { return RunningTransfers().size(); }

void fileinfoextraclass::AbortRunningTransfers()
{
    // Taken out first: freeing a record takes it off the list.
    const std::vector<fileinfoextraclass*> running = std::exchange(RunningTransfers(), {});
    for (fileinfoextraclass* record : running) {
        record->link_->record = nullptr;   // no event of its client reaches it any more
        record->TransferFlags |= kAborted | kDone;
        record->Result = kResultFailed;
        if (record->TransferFlags & kSynchronous) {
            // Its document owns it; the wait ends and the reload fails.
            record->ReleaseClient();
            if (record->waitLoop_)
                record->waitLoop_->quit();
        } else {
            delete record;
        }
    }
}

// --- Download ----------------------------------------------------------------------------------

int fileinfoextraclass::Download()
{
    if (client_ && client_->isBusy()) {
        Result = kResultBusy;
        return Result;
    }
    if (StartsWithNoCase(URL, u"https")) {
        OlmTDInfo info;
        info.SetFooterInfo(kHttpsFooter, 0);
        ShowMainFormMessage(u"Cannot open an HTTPS link in Markvane Zaru.", kFailedTitle, &info,
                            u"Can't open HTTPS links.", MainFormServices::kStopIcon);
        Result = kResultRefused;
        return Result;
    }
    WindowControl busy(WindowControl::kScreenCursor, MainFormWindow());
    busy.setScreenCursor(platform::crHourGlass);
    Result = 0;
    // A reload reuses the record: the done and aborted bits of its last transfer go.
    TransferFlags &= ~(kDone | kAborted);
    Reset();
    StripFragment(RequestedURL, URL.getString());
    const QString requested = RequestedURL.toQString();
    const QString opening = QStringLiteral("Opening \"%1\"...").arg(requested);
    ShowMainFormStatus(StrStoreW(opening).getString(), MainFormServices::kStatusGreen);

    const bool synchronous = TransferFlags & kSynchronous;
    // The last transfer's window may still be open; it no longer answers for this record.
    if (DownloadProgress* previous = ProgressWindow())
        previous->ForgetJob();
    if (DownloadProgressInstalled()) {
        DownloadProgress* window = CreateDownloadProgress(*this, synchronous);
        if (!window) {
            Result = kResultNoWindow;
            return Result;
        }
        progress_ = window;
        progressGuard_ = window->Widget();
        window->SetHeadline(opening);
        window->SetCaption(QStringLiteral("Markvane: Open Progress - ") + requested);
        window->SetDeletionList(prg && prg->Volatile ? &prg->Volatile->RetiredObjects : nullptr);
        window->ShowWindow();
    } else {
        progress_ = nullptr;
        progressGuard_.clear();
    }
    if (!StartTransfer()) {
        FailStart();
        return Result;
    }
    if (synchronous && !WaitUntilDone())
        return kResultFailed;
    return Result;
}

bool fileinfoextraclass::StartTransfer()
{
    ReleaseClient();
    client_ = std::make_unique<platform::HttpClient>();
    platform::HttpClient& client = *client_;
    NetworkConfigClassW network;
    try {
        LoadNetworkConfig(&network, kDefaultUserAgent);
    } catch (const Exception&) {
        // No engine configuration to read the proxy from: a direct connection.
        network.flags &= ~NetworkConfigClassW::kUseProxy;
    }
    network.userAgent = Agent;   // even an empty one: no User-Agent header then
    network.applyToHttpClient(client);
    client.url = RequestedURL.toQString();
    client.acceptLanguage = Language.toQString();
    const std::shared_ptr<Link> link = link_;
    client.onHeaderData = [link](const QString& line) {
        if (link->record)
            link->record->OnHeaderData(line);
    };
    client.onLocationChange = [link](const QString& address) {
        if (link->record)
            link->record->OnLocationChange(address);
    };
    client.onCommand = [link](const QString& command) {
        if (link->record)
            link->record->OnCommand(command);
    };
    client.onCookie = [link](const QString& cookie) {
        if (link->record)
            link->record->OnCookie(cookie);
    };
    client.onRequestDone = [link](int errorCode, const QString& errorText) {
        if (link->record)
            link->record->OnRequestDone(errorCode, errorText);
    };
    client.maxBodyBytes = SizeLimit;
    client.stallLimitMs = WebStallLimitMs();
    if (RequestFlags & kSendCredentials) {
        client.username = Username.toQString();
        client.password = Password.toQString();
    }
    Log(client.proxy.host.isEmpty()
            ? QStringLiteral("Proxy> No proxy being used")
            : QStringLiteral("Proxy> Using proxy '%1:%2'").arg(client.proxy.host, client.proxy.port));
    HeaderLines.clear();
    if (TargetFile.isEmpty()) {
        startError_ = QStringLiteral("no folder for the download could be made in the temporary folder.");
        return false;
    }
    // Unbuffered, so that a full disk fails the write that meets it, not a flush after the end.
    stream_ = std::make_unique<QFile>(TargetFile.toQString());
    if (!stream_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        startError_ = QStringLiteral("the download file \"%1\" could not be made: %2.")
                          .arg(TargetFile.toQString(), stream_->errorString());
        stream_.reset();
        return false;
    }
    client.receiveStream = stream_.get();
    if (!client.getAsync()) {
        startError_ = QString::fromUtf16(kNoReason);
        return false;
    }
    SetRunning(true);
    return true;
}

void fileinfoextraclass::FailStart()
{
    // Before the message: a window whose options say so closes at once.
    if (DownloadProgress* window = ProgressWindow())
        window->JobFinished(Result);
    ReleaseClient();
    if (!TargetFile.isEmpty())
        QFile::remove(TargetFile.toQString());
    const QString content = QStringLiteral("Failed: ") + startError_;
    ShowMainFormMessage(StrStoreW(content).getString(), kFailedTitle, nullptr, u"Failed.",
                        MainFormServices::kStopIcon);
    Result = kResultFailed;
    TransferFlags |= kDone;
}

bool fileinfoextraclass::WaitUntilDone()
{
    if (TransferFlags & kDone)
        return true;
    // The event loop keeps running (painting, Cancel, the transfer's own
    // events) while the rest of the main window takes no input.
    EnableMainForm(false);
    if (QWidget* window = progressGuard_)
        window->setEnabled(true);   // a window of its own: the main window's state is not its own
    // A record deleted meanwhile (its document closed) ends the wait from its destructor.
    const std::shared_ptr<Link> link = link_;
    QEventLoop loop;
    waitLoop_ = &loop;
    QTimer check;
    check.setInterval(kWaitCheckMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [link, &loop] {
        if (!link->record || (link->record->TransferFlags & kDone))
            loop.quit();
    });
    check.start();
    loop.exec();
    EnableMainForm(true);
    if (!link->record)
        return false;
    waitLoop_ = nullptr;
    return true;
}

void fileinfoextraclass::Abort()
{
    if (!client_)
        return;
    TransferFlags |= kAborted;
    client_->abort();
}

void fileinfoextraclass::Reset()
{
    RequestFlags &= ~kRedirected;
    RedirectLocation.setString(u"");
    RequestedURL.setString(u"");
    ContentType.setString(u"");
    MimeType.setString(u"");
    Charset.setString(u"");
}

void fileinfoextraclass::Assign(const fileinfoextraclass& other)
{
    URL = other.URL;
    Agent = other.Agent;
    Language = other.Language;
    Username = other.Username;
    Password = other.Password;
    TargetFile = other.TargetFile;
    RequestedURL = other.RequestedURL;
    RedirectLocation = other.RedirectLocation;
    RequestFlags = other.RequestFlags;
    TransferFlags = other.TransferFlags;
    Result = other.Result;
    ContentType = other.ContentType;
    MimeType = other.MimeType;
    ReleaseClient();
    if (DownloadProgress* window = ProgressWindow())
        window->ForgetJob();
    progress_ = nullptr;
    progressGuard_.clear();
}

int fileinfoextraclass::SetHeaderValue(int kind, const char16_t* text)
{
    const QString value = QString::fromUtf16(text ? text : u"");
    if (kind == kHeaderContentType) {
        ContentType.setString(StrStoreW(value).getString());
        MimeType.setString(StrStoreW(value.section(u';', 0, 0).trimmed()).getString());
    } else if (kind == kHeaderCharset) {
        const StrStoreW source(value);
        Charset.extractCharset(source.getString());
    }
    return 0;
}

int32_t fileinfoextraclass::GetFileType() const
{
    if (!MimeType.isEmpty()) {
        const int32_t type = FileTypeFromMimeType(MimeType);
        if (type != parserclass::kUnknownType)
            return type;
    }
    return FileTypeFromExtension(URL.getString(), nullptr, kDropQueryAndFragment);
}

// --- The client's events -----------------------------------------------------------------------

void fileinfoextraclass::Log(const QString& text) const
{
    if (DownloadProgress* window = ProgressWindow())
        window->AddLogLine(text);
}

void fileinfoextraclass::OnHeaderData(const QString& line)
{
    const HandlerScope scope;
    Log(QStringLiteral("Header> ") + line);
    const StrStoreW text(line);
    HeaderLines.addText(text, 0);
}

void fileinfoextraclass::OnLocationChange(const QString& address)
{
    const HandlerScope scope;
    RequestFlags |= kRedirected;
    RedirectLocation.setString(StrStoreW(address).getString());
    Log(QStringLiteral("Location> Changing to: ") + address);
    // Only the final response's body and header lines are kept.
    if (stream_) {
        stream_->resize(0);
        stream_->seek(0);
    }
    HeaderLines.clear();
}

void fileinfoextraclass::OnCommand(const QString& command)
{
    const HandlerScope scope;
    Log(QStringLiteral("Command> ") + command);
}

void fileinfoextraclass::OnCookie(const QString& cookie)
{
    const HandlerScope scope;
    Log(QStringLiteral("Cookie> ") + cookie);
}

// Every end the client reports is final, a redirected transfer's as well: it
// reports one per transfer, and an end left unhandled would never finish it.
// The failure named by its cause: the server's answer when the transfer went
// through, else what ended it. Only a failing network gets the network hint.
QString fileinfoextraclass::FailureMessage(int errorCode, const QString& errorText, int status,
                                           const QString& reason) const
{
    using platform::HttpFailure;
    switch (platform::HttpFailureOf(errorCode)) {
    case HttpFailure::None: {
        QString message = QStringLiteral("Failed: %1 ").arg(status) +
                          (reason.isEmpty() ? QString::fromUtf16(kNoReason) : reason);
        if (status != 401 && status != 403 && status != 404)
            message += QString::fromUtf16(kNetworkHint);
        return message;
    }
    case HttpFailure::Cancelled:
        return QString::fromUtf16(kCancelled);
    case HttpFailure::TooLarge:
        return QStringLiteral("Failed: the document is larger than %1, the largest document the editor opens; the "
                              "download was stopped.")
            .arg(SizeText(SizeLimit));
    case HttpFailure::DiskFull:
        return QStringLiteral("Failed: the disk is full; the download could not be stored in \"%1\".")
            .arg(QFileInfo(TargetFile.toQString()).absolutePath());
    case HttpFailure::WriteFailed:
        return QStringLiteral("Failed: the download could not be stored: %1.").arg(errorText);
    case HttpFailure::Malformed:
        return QStringLiteral("Failed: the server's answer is not a valid HTTP response (%1).").arg(errorText);
    case HttpFailure::HeaderTooLarge:
        return QStringLiteral("Failed: the server's answer has too large a header; the download was stopped.");
    case HttpFailure::Stalled:
        return QStringLiteral("Failed: no data was received for %1 seconds; the download was stopped.")
            .arg(StallSeconds());
    case HttpFailure::TooSlow:
        return QStringLiteral("Failed: less than %1 bytes a second were received for %2 seconds; the download was "
                              "stopped.")
            .arg(platform::kHttpLowSpeedBytesPerSecond)
            .arg(StallSeconds());
    case HttpFailure::RedirectRefused:
    case HttpFailure::TooManyRedirects:
    case HttpFailure::Other:
        return QStringLiteral("Failed: ") + errorText;
    case HttpFailure::Network:
        break;
    }
    return QStringLiteral("Failed: ") + errorText + QString::fromUtf16(kNetworkHint);
}

double fileinfoextraclass::StallSeconds() const
{
    return (client_ ? client_->stallLimitMs : WebStallLimitMs()) / 1000.0;
}

void fileinfoextraclass::OnRequestDone(int errorCode, const QString& errorText)
{
    const HandlerScope scope;
    // The message's own events may free the record (its document closed, the program ending).
    const std::shared_ptr<Link> link = link_;
    const int status = client_ ? client_->statusCode() : 0;
    const QString reason = client_ ? client_->reasonPhrase() : QString();
    Log(QString());
    Log(QStringLiteral("StatusCode   = %1").arg(status));
    Log(QStringLiteral("ReasonPhrase = ") + reason);
    const bool failed = (errorCode & 0xFFFF) != 0 || status > 399 || status == 301;
    if (failed) {
        Result = kResultFailed;
        if (DownloadProgress* window = ProgressWindow())
            window->SetDone();
        // The explanation of a 404 belongs to a 404 that was answered whole.
        const bool answered = (errorCode & 0xFFFF) == 0;
        ReportFailure(StrStoreW(FailureMessage(errorCode, errorText, status, reason)), answered ? status : 0);
        if (!link->record)
            return;
    }
    if (DownloadProgress* window = ProgressWindow())
        window->JobFinished(Result);
    if (link->record)
        FinishDownload();
}

void fileinfoextraclass::ReportFailure(const StrStoreW& message, int statusCode)
{
    OlmTDInfo info;
    if (statusCode == 404)
        info.SetFooterInfo(kNotFoundFooter, 0);
    if (QWidget* owner = progressGuard_) {
        MessageBoxTD(owner, u"", kFailedTitle, platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                     message.getString(), &info);
    } else {
        ShowMainFormMessage(u"", kFailedTitle, &info, message.getString(), MainFormServices::kStopIcon);
    }
}

int fileinfoextraclass::FinishDownload()
{
    const HandlerScope scope;
    const int status = client_ ? client_->statusCode() : 0;
    const QString reason = client_ ? client_->reasonPhrase() : QString();
    if (Result >= 0 && client_) {
        const StrStoreW contentType(client_->contentType());
        SetHeaderValue(kHeaderContentType, contentType.getString());
        SetHeaderValue(kHeaderCharset, contentType.getString());
    }
    if (client_)
        client_->receiveStream = nullptr;
    stream_.reset();   // the file is closed before anyone reads it
    // Nothing opens a failed transfer's file, and it would keep its name from the next transfer.
    if (Result < 0)
        QFile::remove(TargetFile.toQString());
    QString text = QStringLiteral("Status: %1").arg(status);
    if (!reason.isEmpty())
        text += QStringLiteral(", Reason: ") + reason;
    if (!Charset.isEmpty())
        text += QStringLiteral(", Charset: ") + Charset.toQString();
    const bool goodStatus = status < 400 || status >= 600;
    ShowMainFormStatus(StrStoreW(text).getString(),
                       goodStatus ? MainFormServices::kStatusGreen : MainFormServices::kStatusRed);

    // Done before the hand-over, which may free the record: nothing of it is touched after.
    TransferFlags |= kDone;
    SetRunning(false);
    const int result = Result;
    if (TransferFlags & kSynchronous) {
        if (waitLoop_)
            waitLoop_->quit();
        return result;
    }
    if (MainFormServices* form = MainForm())
        form->OpenDownloadedDocument(this);
    else if (prg && prg->Volatile)
        prg->Volatile->WebInfoItems.push(this);
    else
        delete this;
    return result;
}

// --- The response's metadata -------------------------------------------------------------------

int32_t fileinfoextraclass::CodePageFromCharset(int32_t defaultCodePage) const
{
    if (Charset.isEmpty())
        return defaultCodePage;
    const int32_t codePage = CharsetToCodePage(Charset.getString());
    return codePage < 0 ? defaultCodePage : codePage;
}

void fileinfoextraclass::PassToEngineJob(int32_t job) const
{
    const auto setString = EngineFunctions.ZOVSetStringW;
    if (!setString)
        return;
    if (!Charset.isEmpty())
        setString(job, zovengine::kHttpCharset, Charset.getString());
    if (!ContentType.isEmpty())
        setString(job, zovengine::kContentType, ContentType.getString());
    for (uint32_t line = 0; line < HeaderLines.getLineCount(); ++line)
        setString(job, zovengine::kHeaderLine, HeaderLines.getLine(line)->getString());
}

bool DeleteFileInfoExtraItem(void* item)
{
    delete static_cast<fileinfoextraclass*>(item);
    return true;
}
