#pragma once
// Waiting for a view to finish what a measured step set going: the wrapping
// and styling it does in idle time, until the process is at rest.

#include "gui/EditDocument.h"

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

// The processor time of the whole process, in milliseconds.
inline double ProcessorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until the view has nothing left to do: the rows the text
// takes on screen stay the same, the document's styling is done (when there is
// a document), and the process uses no processor time, for steadyMs.
inline void RunUntilAtRest(const QsciScintilla& view, const EditDocument* document, int steadyMs)
{
    using Sci = QsciScintillaBase;
    long rows = -1;
    double processor = ProcessorMilliseconds();
    QElapsedTimer limit;
    limit.start();
    QElapsedTimer steady;
    steady.start();
    while (limit.elapsed() < 600'000) {
        QTest::qWait(5);
        // Read each time: an edit may change the number of lines.
        const long lastLine = view.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
        const long now = view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, lastLine);
        // The wait itself takes a little processor time.
        const bool busy = ProcessorMilliseconds() - processor > 2;
        processor = ProcessorMilliseconds();
        if (now != rows || busy || (document && document->isStylingInBackground())) {
            rows = now;
            steady.restart();
        } else if (steady.elapsed() > steadyMs) {
            return;
        }
    }
}
