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

    // Styling goes on from where it stopped, once the event loop is idle.
    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    // Styles whole lines for up to a slice's time; false once there is
    // nothing more to do (all styled, a line over the limit, or a lexer that
    // does not move on).
    bool styleSlice();

private:
    QsciScintillaBase& editor_;
    QTimer timer_;
};
