#pragma once
// LiveSpelling: marks the misspelt words of the editor views with a red
// squiggle while the user works. Only the lines a view shows are looked at,
// a short while after they scroll into sight, change or are edited, so the
// cost of a keystroke does not grow with the document. Only the document's
// text is checked: in markup (HTML, XML, PHP pages) what stands outside tags,
// comments, scripts, styles and server code, as the document's lexer styles
// it; in a plain text everything; in a style sheet or a program nothing.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class EditDocument;
class EditView;
class QTimer;
class SpellWordParser;

class LiveSpelling : public QObject {
    Q_OBJECT

public:
    // The Scintilla indicator of the marks (the document's own use 20 to 25).
    static constexpr int kIndicator = 27;
    // How long after a change the shown lines are looked at again.
    static constexpr int kDelayMilliseconds = 150;
    // A line longer than this is checked only where the view shows it.
    static constexpr long kLongLineBytes = 8 * 1024;

    using WordTest = std::function<bool(std::u16string_view word)>;
    using ParserSetup = std::function<void(SpellWordParser& parser)>;

    // accepts: whether a word is spelt right; setup: the checker's rules on the word parser.
    LiveSpelling(WordTest accepts, ParserSetup setup, QObject* parent = nullptr);
    ~LiveSpelling() override;

    void AddView(EditView* view);
    // Off takes every mark away.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    // The checker's rules or word lists changed: every mark is made again.
    void Remark();
    // Marks the lines the view shows now (what the timer does).
    void MarkShownLines(EditView& view);

    // A marked word: UTF-16 offset and length in the document.
    struct Mark {
        int32_t offset;
        int32_t length;
        bool operator==(const Mark&) const = default;
    };
    static std::vector<Mark> Marks(const EditView& view);

private:
    struct ViewState;
    ViewState* StateOf(const EditView* view);
    void Watch(ViewState& state);
    void Schedule(ViewState& state);
    void Painted(ViewState& state);
    void ClearDocument(EditView& view);
    bool Accepts(std::u16string_view word);

    WordTest accepts_;
    ParserSetup setup_;
    std::vector<std::unique_ptr<ViewState>> views_;
    // Words already tested since the rules last changed: a keystroke tests the
    // same words of the shown lines again and again.
    std::unordered_map<std::u16string, bool> known_;
    bool enabled_ = false;
};
