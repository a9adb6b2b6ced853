#pragma once
// fileinfoextraclass: the web origin of a document: the address it came
// from, the request settings chosen for it, and what the last response told
// about it (content type, charset, header lines). A document opened from the
// web keeps its origin, so that it can be downloaded again and so that the
// response's metadata goes with it to the validator.
//
// The transfer itself is the work of the web-access part of the program,
// which installs it as the downloader; until one is installed a download fails.

#include "editor/AddNewFileTabParmClass.h"
#include "foundation/FileStoreW.h"
#include "foundation/StrStoreW.h"

#include <cstdint>
#include <functional>
#include <memory>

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

    using Downloader = std::function<int(fileinfoextraclass& origin)>;

    // The product's agent; everything else empty and 0.
    fileinfoextraclass();
    ~fileinfoextraclass();
    fileinfoextraclass(const fileinfoextraclass&) = delete;
    fileinfoextraclass& operator=(const fileinfoextraclass&) = delete;

    // Installs the transfer (an empty one removes it); returns the previous one.
    static Downloader SetDownloader(Downloader downloader);
    // Runs the transfer described by the fields; with kSynchronous it returns
    // when the transfer has ended. The result code (0, or negative on failure).
    int Download();

    // The code page of the response's charset, or defaultCodePage when the
    // charset is empty or unknown.
    int32_t CodePageFromCharset(int32_t defaultCodePage) const;
    // Hands the response's charset, content type and header lines to an engine job.
    void PassToEngineJob(int32_t job) const;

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
};

bool DeleteFileInfoExtraItem(void* item);
