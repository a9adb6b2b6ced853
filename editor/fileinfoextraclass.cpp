#include "editor/fileinfoextraclass.h"

#include "editor/EngineBinding.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/StringFunctions.h"

#include <utility>

namespace {

fileinfoextraclass::Downloader& InstalledDownloader()
{
    static fileinfoextraclass::Downloader downloader;
    return downloader;
}

} // namespace

fileinfoextraclass::fileinfoextraclass()
{
    GetDefaultUserAgent(Agent, kProductAgent);
}

fileinfoextraclass::~fileinfoextraclass() = default;

fileinfoextraclass::Downloader fileinfoextraclass::SetDownloader(Downloader downloader)
{
    return std::exchange(InstalledDownloader(), std::move(downloader));
}

int fileinfoextraclass::Download()
{
    const Downloader& downloader = InstalledDownloader();
    Result = downloader ? downloader(*this) : -1;
    return Result;
}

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
