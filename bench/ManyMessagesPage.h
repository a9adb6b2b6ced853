#pragma once
// What the validation benchmarks share: a 5 MB page that gives about 100,000
// messages, and the engine's own run on a document's lines through its
// interface (a job, the lines, the run, the count of messages), the measure
// the editor's way of validating is compared with.

#include "editor/EngineBinding.h"
#include "editor/EngineResults.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"

#include <QElapsedTimer>
#include <QString>

// About 5 MB of rows, each with one unknown element: three messages a row.
inline constexpr int kManyMessagesRows = 33334;

inline QString ManyMessagesPage()
{
    QString page = QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                  "<title>Many messages</title></head><body>\r\n");
    const QString filler(110, u'w');
    for (int row = 0; row < kManyMessagesRows; ++row)
        page += QStringLiteral("<p>Row %1 <blinker>x</blinker> %2</p>\r\n").arg(row, 6).arg(filler);
    page += QStringLiteral("</body></html>");
    return page;
}

// The page as an untitled HTML document of the document list.
inline fileinfoclass* NewManyMessagesDocument()
{
    auto* document = new fileinfoclass(prg->Volatile->Documents.get());
    prg->Volatile->Documents->push(document);
    document->EditDocument->loadText(ManyMessagesPage());
    document->ContentType = parserclass::kHtml;
    document->AssignScheme();
    return document;
}

struct EngineRunTimes {
    double wholeMs = 0;     // job, lines, run and the count read back
    double runOnlyMs = 0;   // the run call alone
    int messages = 0;
};

// The engine validating the document's lines as an HTML page, with the configuration handle.
inline EngineRunTimes EngineOwnRun(const EditDocument* document, int configuration)
{
    EngineRunTimes times;
    QElapsedTimer whole;
    whole.start();
    const int job = EngineFunctions.ZOVGetNewHandle(zovengine::kJobHandle);
    EngineFunctions.ZOVSetInteger(job, zovengine::kJobKind, zovengine::kValidateHtml);
    SendDocumentLines(document, job);
    EngineFunctions.ZOVSetFlag(job, zovengine::kJobFlags, zovengine::kTextByLines, 1);
    EngineFunctions.ZOVSetStringW(job, zovengine::kInputName, u"[Untitled]");
    QElapsedTimer runOnly;
    runOnly.start();
    const int result = EngineFunctions.ZOVRunJob(nullptr, configuration, job, 0);
    times.runOnlyMs = double(runOnly.nsecsElapsed()) / 1e6;
    EngineFunctions.ZOVFreeHandle(job, 0);
    times.messages = EngineResultInteger(result, zovengine::kMessageCount);
    times.wholeMs = double(whole.nsecsElapsed()) / 1e6;
    EngineFunctions.ZOVFreeHandle(result, 0);
    return times;
}
