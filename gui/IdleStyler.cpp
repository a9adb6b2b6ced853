#include "gui/IdleStyler.h"

#include <Qsci/qsciscintillabase.h>

#include <QElapsedTimer>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

} // namespace

IdleStyler::IdleStyler(QsciScintillaBase& editor, QObject* parent) : QObject(parent), editor_(editor)
{
    timer_.setSingleShot(true);
    // A zero interval runs a slice whenever the event loop has drained its
    // queue: input and repaints always come first.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (styleSlice())
            timer_.start();
    });
}

void IdleStyler::start()
{
    if (!timer_.isActive())
        timer_.start();
}

void IdleStyler::stop()
{
    timer_.stop();
}

bool IdleStyler::styleSlice()
{
    QElapsedTimer clock;
    clock.start();
    const long length = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    long styled = editor_.SendScintilla(Sci::SCI_GETENDSTYLED);
    while (styled < length) {
        const long firstLine = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, styled);
        const long from = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
        const long lastLine = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, std::min(length, styled + kChunkBytes));
        long to = std::max(editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine + 1), styled + 1);
        const long lastStart = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine);
        if (to - lastStart > kLongestLineBytes) {
            if (lastLine == firstLine)
                return false;
            to = lastStart;
        }
        editor_.SendScintilla(Sci::SCI_COLOURISE, from, to);
        const long now = editor_.SendScintilla(Sci::SCI_GETENDSTYLED);
        if (now <= styled)
            return false;
        styled = now;
        if (clock.elapsed() >= kSliceMilliseconds)
            break;
    }
    return styled < length;
}
