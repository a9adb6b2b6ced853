#pragma once
// A question the program asks of its own accord, not in answer to a command,
// may come while the user is typing. Keys meant for the text must never
// answer it: such a question waits until the keyboard has been left alone for
// a while, and once up it lets no key in for a short moment, so that a key
// already on its way when it came is not taken as the answer.

#include <QObject>
#include <QPointer>

#include <cstdint>

class QWidget;

class KeyboardQuiet : public QObject {
public:
    // How long the keyboard must be left alone before such a question comes;
    // ZOV_KEYBOARD_QUIET_MS sets another for tests.
    static constexpr int kQuietMs = 3000;
    // A question that has just come up lets no key reach it for this part of
    // the quiet time.
    static constexpr int kDeafPartOfQuiet = 3;

    // Starts watching the keys of the whole program; later calls do nothing.
    static void Watch();
    static int QuietMs();
    // Milliseconds until the keyboard will have been quiet for QuietMs(), counted
    // from the last key or from the start of the watch; 0 when it has been already.
    static int MsUntilQuiet();
    // Whether a key went to a window that is not a question (the text, a tool
    // window) within the last QuietMs(): the user is typing, and a window the
    // program puts up by itself must leave the keys where they go.
    static bool Typing();

    // While one lives, each modal window that comes up lets no key in during
    // its first QuietMs() / kDeafPartOfQuiet.
    class UnaskedQuestion {
    public:
        UnaskedQuestion();
        ~UnaskedQuestion();
        UnaskedQuestion(const UnaskedQuestion&) = delete;
        UnaskedQuestion& operator=(const UnaskedQuestion&) = delete;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardQuiet(QObject* parent);
    static KeyboardQuiet* Instance();
    bool Deaf(QObject* receiver) const;

    int64_t lastKeyMs_ = -1;
    int64_t lastTypingMs_ = -1;
    int questions_ = 0;
    QPointer<QWidget> freshQuestion_;
    int64_t freshSinceMs_ = -1;
};
