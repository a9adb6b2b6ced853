#pragma once
// IdleStyler: styles a document ahead of its views, in short slices run from
// the event loop whenever it has nothing else to do. Scintilla styles only
// what a view shows, and a lexer cannot start in the middle of a text, so the
// first jump to the end of a huge document would otherwise lex every line
// before it while the window stands still. The slices style exactly as
// Scintilla does (whole lines, on from where styling stopped), so a view that
// shows text before the slices reach it still styles that text first.

#include <QObject>
#include <QTimer>

#include <optional>

class QElapsedTimer;
class QsciScintillaBase;

class IdleStyler : public QObject {
public:
    // How long one slice may style before the event loop runs again.
    static constexpr int kSliceMilliseconds = 12;
    // About how much text is styled at a time inside a slice.
    static constexpr long kChunkBytes = 32 * 1024;
    // Lines longer than this are left to the views: lexing one would hold
    // the window for as long as it takes, so the slices stop there.
    static constexpr long kLongestLineBytes = 1L << 20;

    explicit IdleStyler(QsciScintillaBase& editor, QObject* parent = nullptr);

    // After an edit the text waits this long, so that the view paints the
    // edit and the next key finds the event loop free.
    static constexpr int kPauseAfterEditMilliseconds = 50;

    // Styling goes on from where it stopped, once the event loop is idle.
    void start();
    // The same, after the pause that follows an edit.
    void startAfterEdit();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    // Styles whole lines for up to a slice's time; false once there is
    // nothing more to do (all styled, a line over the limit, or a lexer that
    // does not move on).
    bool styleSlice();

    // Styles the whole lines from..to at once, ahead of the styling in order,
    // as if the text before them were plain: a view wrapping lines far ahead
    // would otherwise have Scintilla lex everything before them first. The
    // text skipped is styled in the slices, then the lines styled ahead once
    // more, in order. False (nothing done) when the styling in order has
    // reached them or lines styled ahead still wait for the slices.
    bool styleAhead(long from, long to);
    // Where the styling in order has got to: the text before it is styled as
    // the lexer styles it in order, whatever styling was done ahead of it.
    long settledEnd() const;

private:
    // The text skipped by styleAhead: [from, to) is not styled although
    // Scintilla's styled end lies beyond it.
    struct Skipped {
        long from = 0;
        long to = 0;
    };
    // An edit sends Scintilla's styled end back to it: what it sent back over
    // is styled in order again, so the skipped text ends there.
    void trimSkipped() const;
    bool styleSkipped(const QElapsedTimer& clock);

    QsciScintillaBase& editor_;
    QTimer timer_;
    mutable std::optional<Skipped> skipped_;
};
