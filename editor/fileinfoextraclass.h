#pragma once
// fileinfoextraclass: the web origin of a document: the address it came
// from, the request settings chosen for it, and what the last response told
// about it (content type, charset, header lines). A document opened from the
// web keeps its origin, so that it can be downloaded again and so that the
// response's metadata goes with it to the validator.
//
// It is also the transfer that fetches the address: one HTTP GET on the GUI
// thread, with a fresh client and a fresh progress window each time. While an
// asynchronous transfer runs, nobody else holds the record: it is on the list
// of running transfers, which the shutdown empties; when it ends, the main
// window takes it (a new document owns it, or the run-time state parks it).

#include "editor/AddNewFileTabParmClass.h"
#include "editor/DocumentFiles.h"
#include "foundation/FileStoreW.h"
#include "foundation/StrStoreW.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class DownloadProgress;
class QEventLoop;
class QFile;
class QWidget;

namespace platform {
class HttpClient;
}

class fileinfoextraclass {
public:
    // TransferFlags bits.
    enum : uint32_t {
        kOpenAsNewTab = 0x1,
        kOpenThroughParameters = 0x2,
        kSynchronous = 0x4,
        kDone = 0x8,
        kAborted = 0x10,
    };
    // RequestFlags bits.
    enum : uint32_t {
        kSendCredentials = 0x1,
        kRedirected = 0x2,
    };
    // Results of Download (0: running or succeeded).
    enum : int32_t {
        kResultFailed = -1,
        kResultRefused = -3,     // an HTTPS address
        kResultBusy = -4,        // the last transfer still runs
        kResultNoWindow = -5,    // the progress window could not be made
    };
    // Kinds of SetHeaderValue.
    enum : int {
        kHeaderContentType = 1,
        kHeaderCharset = 2,
    };

    // The product's agent; everything else empty and 0.
    fileinfoextraclass();
    // Ends the transfer's events (a running transfer is aborted) and lets go
    // of the progress window, which stays until it is closed.
    ~fileinfoextraclass();
    fileinfoextraclass(const fileinfoextraclass&) = delete;
    fileinfoextraclass& operator=(const fileinfoextraclass&) = delete;

    // Starts the transfer described by the fields; with kSynchronous it
    // returns when the transfer has ended, the window kept painted meanwhile.
    // The result code (0, or negative on failure).
    int Download();
    // Stops the running transfer; its end comes through the usual end event.
    void Abort();
    // Forgets what the last response told.
    void Reset();
    // The request and the state of another record; neither its client, its
    // window, its charset, its header lines nor its parameter block.
    void Assign(const fileinfoextraclass& other);
    // kHeaderContentType: the content type, and its part before ';' as MIME
    // type; kHeaderCharset: the "charset=" value of the text. Returns 0.
    int SetHeaderValue(int kind, const char16_t* text);
    // The file type of the download: by its MIME type when that is known,
    // else by the extension of its address.
    int32_t GetFileType() const;

    // The code page of the response's charset, or defaultCodePage when the
    // charset is empty or unknown.
    int32_t CodePageFromCharset(int32_t defaultCodePage) const;
    // Hands the response's charset, content type and header lines to an engine job.
    void PassToEngineJob(int32_t job) const;

    // The progress window of the current or last transfer, while it exists.
    DownloadProgress* ProgressWindow() const;
    bool Running() const;
    // Every asynchronous transfer still running is aborted without a word and
    // freed; a synchronous one ends its wait. Called at shutdown, before the
    // main window goes.
    static void AbortRunningTransfers();
    static size_t RunningTransferCount();

    StrStoreW URL;
    StrStoreW Agent;
    StrStoreW Language;
    StrStoreW Username;
    StrStoreW Password;
    StrStoreW TargetFile;
    StrStoreW RequestedURL;
    StrStoreW RedirectLocation;
    uint32_t RequestFlags = 0;
    StrStoreW Charset;
    uint32_t TransferFlags = 0;
    int32_t Result = 0;
    FileStoreW HeaderLines;
    StrStoreW ContentType;
    StrStoreW MimeType;
    // The new-tab parameters that open the download (kOpenThroughParameters).
    std::unique_ptr<AddNewFileTabParmClass> ParameterBlock;
    // A transfer stops, as failed, once the body is (or is announced as)
    // larger than this: nothing larger could be opened anyway.
    int64_t SizeLimit = kMaxDocumentBytes;

private:
    struct Link;

    void OnHeaderData(const QString& line);
    void OnLocationChange(const QString& address);
    void OnCommand(const QString& command);
    void OnCookie(const QString& cookie);
    void OnRequestDone(int errorCode, const QString& errorText);
    int FinishDownload();

    // False, with the reason in startError_, when the transfer could not start.
    bool StartTransfer();
    void FailStart();
    QString FailureMessage(int errorCode, const QString& errorText, int status, const QString& reason) const;
    // The stall limit of the transfer, in seconds as the messages give it.
    double StallSeconds() const;
    // False when the record was deleted while it waited.
    bool WaitUntilDone();
    void ReportFailure(const StrStoreW& message, int statusCode);
    void Log(const QString& text) const;
    void ReleaseClient();
    void SetRunning(bool running);

    std::unique_ptr<platform::HttpClient> client_;
    std::unique_ptr<QFile> stream_;
    // The client's events reach the record through it; cleared when the record goes.
    std::shared_ptr<Link> link_;
    QPointer<QWidget> progressGuard_;
    DownloadProgress* progress_ = nullptr;
    QEventLoop* waitLoop_ = nullptr;
    QString startError_;
};

bool DeleteFileInfoExtraItem(void* item);
