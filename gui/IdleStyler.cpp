/*
 * Runs the lexer over a document in short slices, from a single-shot timer that is started again
 * while a slice reports work left. Normally a slice goes on from Scintilla's styled end. After
 * styleAhead that end lies beyond unstyled text, so skipped_ records the gap; slices fill the gap
 * first, then move the styled end back to where the gap closed, and ordinary styling resumes
 * there.
 */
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
            timer_.start(0);
    });
}

// A pending timer is left alone, so this does not cut short the pause after an edit.
void IdleStyler::start()
{
    if (!timer_.isActive())
        timer_.start(0);
}

void IdleStyler::startAfterEdit()
{
    // Starting a running timer begins its wait anew: with edits 30 ms apart, no slice runs until
    // 50 ms after the last.
    timer_.start(kPauseAfterEditMilliseconds);
}

void IdleStyler::stop()
{
    timer_.stop();
}

bool IdleStyler::styleSlice()
{
    QElapsedTimer clock;
    clock.start();
    trimSkipped();
    if (skipped_)
        return styleSkipped(clock);
    const long length = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    long styled = editor_.SendScintilla(Sci::SCI_GETENDSTYLED);
    while (styled < length) {
        const long firstLine = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, styled);
        const long from = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
        const long lastLine = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, std::min(length, styled + kChunkBytes));
        // For a styled end of 100000 the chunk runs through the line holding 132768, which is
        // taken whole.
        long to = std::max(editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine + 1), styled + 1);
        const long lastStart = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine);
        // An overlong last line is cut off the chunk; when it is the very line styling stands at,
        // the slices end here.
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

void IdleStyler::trimSkipped() const
{
    if (!skipped_)
        return;
    // With [1000, 5000) skipped, an edit that sends the styled end to 3000 leaves [1000, 3000),
    // and one that sends it to 800 leaves nothing.
    skipped_->to = std::min(skipped_->to, long(editor_.SendScintilla(Sci::SCI_GETENDSTYLED)));
    if (skipped_->to <= skipped_->from)
        skipped_.reset();
}

long IdleStyler::settledEnd() const
{
    trimSkipped();
    return skipped_ ? skipped_->from : editor_.SendScintilla(Sci::SCI_GETENDSTYLED);
}

bool IdleStyler::styleAhead(long from, long to)
{
    trimSkipped();
    const long styled = editor_.SendScintilla(Sci::SCI_GETENDSTYLED);
    if (skipped_ || from <= styled || to <= from)
        return false;
    // Worked out before the styling below, which moves the styled end past the gap.
    const long resume = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                              editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, styled));
    editor_.SendScintilla(Sci::SCI_COLOURISE, from, to);
    skipped_ = Skipped{resume, from};
    start();
    return true;
}

bool IdleStyler::styleSkipped(const QElapsedTimer& clock)
{
    while (skipped_) {
        // Styling a stretch moves Scintilla's styled end back to the stretch's
        // end; it goes back where it was, so that no view lexes all up to it.
        const long styledEnd = editor_.SendScintilla(Sci::SCI_GETENDSTYLED);
        const long from = skipped_->from;
        const long lastLine =
            editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, std::min(skipped_->to, from + kChunkBytes));
        // The gap is not empty on any pass, so from + 1 cannot exceed its end.
        const long to = std::clamp(long(editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine + 1)), from + 1,
                                   skipped_->to);
        editor_.SendScintilla(Sci::SCI_COLOURISE, from, to);
        skipped_->from = to;
        if (to < skipped_->to) {
            editor_.SendScintilla(Sci::SCI_STARTSTYLING, styledEnd, 0xFF);
        } else {
            // All before it styled in order, the text styled ahead is styled
            // again from the state the lexer now brings to it.
            editor_.SendScintilla(Sci::SCI_STARTSTYLING, skipped_->to, 0xFF);
            skipped_.reset();
        }
        if (clock.elapsed() >= kSliceMilliseconds)
            break;
    }
    // True even with the gap closed, since the lines styled ahead still await their second
    // styling.
    return true;
}
