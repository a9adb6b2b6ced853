#pragma once
// The find and replace dialog's options: what the dialog shows when it opens
// and what it leaves behind when it closes. The first four values are the
// ones the program keeps between runs, in the order it stores them.

#include <QString>
#include <QStringList>

#include <cstdint>

struct TLMDEditSearchDlgOptions {
    // Direction.
    static constexpr uint8_t kForward = 0;
    static constexpr uint8_t kBackward = 1;
    // Start.
    static constexpr uint8_t kFromCursor = 0;
    static constexpr uint8_t kFromTextEnd = 1;   // the start of the text forwards, its end backwards
    // ReplaceAllBounds.
    static constexpr uint8_t kAllText = 0;
    static constexpr uint8_t kSelectedText = 1;
    // SearchOptions bits.
    static constexpr uint8_t kCaseSensitive = 0x01;
    static constexpr uint8_t kRegularExpression = 0x02;
    static constexpr uint8_t kRegexSubstitution = 0x04;   // $1 and \1 in the replacement stand for groups
    static constexpr uint8_t kWholeWords = 0x08;
    static constexpr uint8_t kConfirmEach = 0x10;
    // How many earlier texts each history list keeps.
    static constexpr int kHistoryLength = 20;

    uint8_t Direction = kForward;
    uint8_t Start = kFromCursor;
    uint8_t ReplaceAllBounds = kAllText;
    uint8_t SearchOptions = 0;
    // The earlier texts, the latest first.
    QStringList SearchTexts{};
    QStringList ReplaceTexts{};
    // What the dialog did when it last closed.
    int32_t ReplacementCount = 0;
    bool LastReplaceWasAll = false;

    // The text becomes the list's first entry (an older equal entry goes).
    static void Remember(QStringList& history, const QString& text)
    {
        history.removeAll(text);
        history.prepend(text);
        while (history.size() > kHistoryLength)
            history.removeLast();
    }
};
