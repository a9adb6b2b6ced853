#include "gui/LiveSpelling.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/SpellWordParser.h"
#include "gui/SyntaxScheme.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

using Sci = QsciScintillaBase;

namespace {

// What of a document is text to check.
enum class TextKind {
    Everything,   // a plain text
    Markup,       // outside tags, comments, scripts and styles: the markup lexer's default style
    Nothing,      // a style sheet or a program
};

// The style the markup lexer gives text outside every tag, script and comment.
constexpr int kMarkupTextStyle = 0;
// The words at the ends of a long line's shown part are taken whole from this far on.
constexpr long kEdgeBytes = 256;
// Styling that far ahead of the lexer is left to the views and the idle styler.
constexpr long kMostStylingBytes = 2L << 20;
// The tested words kept at most, before the list starts anew.
constexpr size_t kMostKnownWords = 200000;

TextKind KindOf(const EditDocument& document)
{
    const SyntaxScheme* scheme = document.activeSyntaxScheme();
    if (!scheme)
        return TextKind::Everything;
    if (scheme->lexer == "hypertext" || scheme->lexer == "xml" || scheme->lexer == "html")
        return TextKind::Markup;
    return TextKind::Nothing;
}

struct Stretch {
    long start;
    long end;
};

// A stretch of the text decoded to UTF-16, with the byte of each unit.
struct DecodedText {
    std::u16string text;
    std::vector<long> bytes;   // one more than text: the end
};

// The markup lexer's styles of a tag's "<" (a known element, an unknown one).
constexpr int kMarkupTagStyles[] = {1, 2};
// A style element that opened this far before the shown lines is not looked for.
constexpr long kStyleElementReach = 64 * 1024;

bool IsTagStyle(int style)
{
    return std::find(std::begin(kMarkupTagStyles), std::end(kMarkupTagStyles), style) != std::end(kMarkupTagStyles);
}

// Whether the bytes at index spell name, letter case aside, and the name ends there.
bool NameAt(const std::vector<char>& buffer, long length, int step, long index, std::string_view name)
{
    if (index + long(name.size()) > length)
        return false;
    for (size_t at = 0; at < name.size(); ++at)
        if (std::tolower(uint8_t(buffer[size_t((index + long(at)) * step)])) != name[at])
            return false;
    const long after = index + long(name.size());
    return after == length || !std::isalnum(uint8_t(buffer[size_t(after * step)]));
}

// Decodes UTF-8 (a styled text holds a style byte after each byte: step 2).
// Units that are not text become blanks, so no word spans them: in a styled
// text everything but the lexer's text style, and the content of style
// elements, which the lexer leaves in that style. inStyle carries whether a
// style element is open from one stretch to the next.
DecodedText Decode(const std::vector<char>& buffer, long length, int step, bool styled, bool& inStyle)
{
    DecodedText decoded;
    decoded.text.reserve(size_t(length));
    decoded.bytes.reserve(size_t(length) + 1);
    const auto byteAt = [&](long index) { return uint8_t(buffer[size_t(index * step)]); };
    for (long index = 0; index < length;) {
        const uint8_t lead = byteAt(index);
        const int size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (index + size > length)
            break;
        char32_t code = size == 1 ? lead : lead & (0x7F >> size);
        for (int more = 1; more < size; ++more)
            code = (code << 6) | (byteAt(index + more) & 0x3F);
        bool text = true;
        if (styled) {
            const int style = uint8_t(buffer[size_t(index * step + 1)]);
            if (lead == '<' && IsTagStyle(style)) {
                if (NameAt(buffer, length, step, index + 1, "style"))
                    inStyle = true;
                else if (NameAt(buffer, length, step, index + 1, "/style"))
                    inStyle = false;
            }
            text = style == kMarkupTextStyle && !inStyle;
        }
        if (!text || (size == 1 && lead >= 0x80))
            code = u' ';
        if (code >= 0x10000) {
            decoded.text.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            decoded.bytes.push_back(index);
            decoded.text.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            decoded.text.push_back(char16_t(code));
        }
        decoded.bytes.push_back(index);
        index += size;
    }
    decoded.bytes.push_back(length);
    return decoded;
}

// Whether a style element is open at position: its start tag is the later of
// the two tags found looking back a while.
bool StyleElementOpenAt(const EditView& view, long position)
{
    const auto lastTag = [&](const char* tag) {
        view.SendScintilla(Sci::SCI_SETSEARCHFLAGS, 0);
        view.SendScintilla(Sci::SCI_SETTARGETRANGE, position, std::max(0L, position - kStyleElementReach));
        for (;;) {
            const long found = view.SendScintilla(Sci::SCI_SEARCHINTARGET, std::strlen(tag), tag);
            if (found < 0 || IsTagStyle(int(view.SendScintilla(Sci::SCI_GETSTYLEAT, found))))
                return found;
            // A "<style" inside a comment or a text: on further back.
            view.SendScintilla(Sci::SCI_SETTARGETRANGE, found, std::max(0L, position - kStyleElementReach));
        }
    };
    const long opened = lastTag("<style");
    return opened >= 0 && opened > lastTag("</style");
}

bool Blank(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '<' || byte == '>';
}

} // namespace

struct LiveSpelling::ViewState {
    QPointer<EditView> view;
    QTimer timer;
    // The document whose marks the view made, and what it showed then.
    QPointer<EditDocument> document;
    QMetaObject::Connection edits;
    bool shownValid = false;
    long firstLine = 0;
    long lines = 0;
    long xOffset = 0;
    int width = 0;
    // Lines changed since the view last marked: their marks are out of date.
    int32_t dirtyFirst = -1;
    int32_t dirtyLast = -1;
};

LiveSpelling::LiveSpelling(WordTest accepts, ParserSetup setup, QObject* parent)
    : QObject(parent), accepts_(std::move(accepts)), setup_(std::move(setup))
{
}

LiveSpelling::~LiveSpelling()
{
    for (const auto& state : views_)
        disconnect(state->edits);
}

void LiveSpelling::AddView(EditView* view)
{
    if (!view || StateOf(view))
        return;
    auto state = std::make_unique<ViewState>();
    ViewState* added = state.get();
    added->view = view;
    added->timer.setSingleShot(true);
    added->timer.setInterval(kDelayMilliseconds);
    connect(&added->timer, &QTimer::timeout, this, [this, added] {
        if (added->view)
            MarkShownLines(*added->view);
    });
    view->SendScintilla(Sci::SCI_INDICSETSTYLE, kIndicator, Sci::INDIC_SQUIGGLE);
    view->SendScintilla(Sci::SCI_INDICSETFORE, kIndicator, QColor(Qt::red));
    // Anything that changes what the view shows repaints it: a scroll, a resize, another document.
    connect(view, &QsciScintillaBase::SCN_PAINTED, this, [this, added] { Painted(*added); });
    views_.push_back(std::move(state));
}

LiveSpelling::ViewState* LiveSpelling::StateOf(const EditView* view)
{
    for (const auto& state : views_)
        if (state->view == view)
            return state.get();
    return nullptr;
}

void LiveSpelling::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled) {
        Remark();
        return;
    }
    for (const auto& state : views_) {
        state->timer.stop();
        if (state->view)
            ClearDocument(*state->view);
        state->document = nullptr;
        state->shownValid = false;
    }
}

void LiveSpelling::Remark()
{
    known_.clear();
    for (const auto& state : views_) {
        if (state->view)
            ClearDocument(*state->view);
        state->document = nullptr;
        state->shownValid = false;
        Schedule(*state);
    }
}

void LiveSpelling::Schedule(ViewState& state)
{
    if (enabled_ && state.view)
        state.timer.start();
}

void LiveSpelling::Painted(ViewState& state)
{
    if (!state.view || state.timer.isActive())
        return;
    EditView& view = *state.view;
    if (!enabled_) {
        // A document marked before the switch went off shows no marks when it comes back.
        if (state.document != view.editDocument()) {
            state.document = view.editDocument();
            if (state.document)
                ClearDocument(view);
        }
        return;
    }
    const bool same = state.shownValid && state.document == view.editDocument() &&
                      state.firstLine == view.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) &&
                      state.lines == view.SendScintilla(Sci::SCI_LINESONSCREEN) &&
                      state.xOffset == view.SendScintilla(Sci::SCI_GETXOFFSET) &&
                      state.width == view.viewport()->width();
    if (!same)
        Schedule(state);
}

void LiveSpelling::Watch(ViewState& state)
{
    disconnect(state.edits);
    EditDocument* document = state.document;
    if (!document)
        return;
    state.edits = connect(document, &EditDocument::textChanging, this, [this, document](int32_t first, int32_t last) {
        for (const auto& other : views_) {
            if (other->document != document)
                continue;
            other->dirtyFirst = other->dirtyFirst < 0 ? first : std::min(other->dirtyFirst, first);
            other->dirtyLast = std::max(other->dirtyLast, last);
            Schedule(*other);
        }
    });
}

void LiveSpelling::ClearDocument(EditView& view)
{
    view.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    view.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0, view.SendScintilla(Sci::SCI_GETLENGTH));
}

bool LiveSpelling::Accepts(std::u16string_view word)
{
    const std::u16string key(word);
    if (const auto known = known_.find(key); known != known_.end())
        return known->second;
    if (known_.size() >= kMostKnownWords)
        known_.clear();
    const bool accepted = !accepts_ || accepts_(word);
    known_.emplace(key, accepted);
    return accepted;
}

namespace {

// The part of a long line that the view shows, its words whole. Without
// wrapping it is reckoned from the scroll position in average characters, so
// that no layout of the whole line is needed (a megabyte takes seconds to
// measure); a wrapped line is laid out to be shown anyway.
Stretch ShownPart(const EditView& view, Stretch line)
{
    const long width = std::max(1, view.viewport()->width());
    long from = 0;
    long to = 0;
    if (view.SendScintilla(Sci::SCI_GETWRAPMODE) == Sci::SC_WRAP_NONE) {
        const long character = std::max(1L, view.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, "n"));
        const long shown = width / character + 1;
        // Tabs, wide characters and multi-byte ones move the guess: a page's width either side covers them.
        from = line.start + view.SendScintilla(Sci::SCI_GETXOFFSET) / character - shown;
        to = from + 3 * shown;
    } else {
        const long height = std::max(1, view.viewport()->height());
        const auto rowOf = [&](long position) {
            return std::clamp(view.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position), 0L, height - 1);
        };
        from = view.SendScintilla(Sci::SCI_POSITIONFROMPOINT, 0UL, rowOf(line.start));
        to = view.SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(width), rowOf(line.end));
    }
    from = std::clamp(from - kEdgeBytes, line.start, line.end);
    to = std::clamp(to + kEdgeBytes, from, line.end);
    const auto charAt = [&](long position) { return char(view.SendScintilla(Sci::SCI_GETCHARAT, position)); };
    if (from > line.start) {
        const long limit = std::min(from + kEdgeBytes, to);
        while (from < limit && !Blank(charAt(from)))
            ++from;
    }
    if (to < line.end) {
        const long limit = std::max(to - kEdgeBytes, from);
        while (to > limit && !Blank(charAt(to - 1)))
            --to;
    }
    return {from, to};
}

} // namespace

void LiveSpelling::MarkShownLines(EditView& view)
{
    ViewState* state = StateOf(&view);
    EditDocument* document = view.editDocument();
    if (!state || !enabled_ || !document || !view.isVisible())
        return;
    if (state->document != document) {
        ClearDocument(view);
        state->document = document;
        state->dirtyFirst = state->dirtyLast = -1;
        Watch(*state);
        // Another view on the same document marks its own lines again.
        for (const auto& other : views_)
            if (other.get() != state && other->document == document) {
                other->shownValid = false;
                Schedule(*other);
            }
    }
    const long lineCount = view.SendScintilla(Sci::SCI_GETLINECOUNT);
    view.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    if (state->dirtyFirst >= 0) {
        const long first = view.SendScintilla(Sci::SCI_POSITIONFROMLINE, std::min<long>(state->dirtyFirst, lineCount - 1));
        const long last = view.SendScintilla(Sci::SCI_GETLINEENDPOSITION, std::min<long>(state->dirtyLast, lineCount - 1));
        view.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, first, std::max(0L, last - first));
        state->dirtyFirst = state->dirtyLast = -1;
    }
    const long firstShown = view.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = view.SendScintilla(Sci::SCI_LINESONSCREEN);
    state->firstLine = firstShown;
    state->lines = shown;
    state->xOffset = view.SendScintilla(Sci::SCI_GETXOFFSET);
    state->width = view.viewport()->width();
    state->shownValid = true;

    const long firstLine = view.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstShown);
    const long lastLine = std::min(view.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstShown + shown), lineCount - 1);
    std::vector<Stretch> stretches;
    for (long line = firstLine; line <= lastLine; ++line) {
        if (!view.SendScintilla(Sci::SCI_GETLINEVISIBLE, line))
            continue;
        Stretch stretch{view.SendScintilla(Sci::SCI_POSITIONFROMLINE, line),
                        view.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line)};
        if (stretch.end - stretch.start > kLongLineBytes)
            stretch = ShownPart(view, stretch);
        if (stretch.end > stretch.start)
            stretches.push_back(stretch);
    }
    if (stretches.empty())
        return;
    const TextKind kind = KindOf(*document);
    if (kind == TextKind::Markup) {
        // Styles tell text from markup: the shown lines are styled first, unless
        // the lexer is far behind, when the views and the idle styler catch up first.
        // Text styled ahead of the styling in order may yet change its styles.
        const long styled = document->settledStylingEnd();
        const long needed = stretches.back().end;
        if (styled < needed) {
            if (needed - styled > kMostStylingBytes || styled < view.SendScintilla(Sci::SCI_GETENDSTYLED)) {
                state->shownValid = false;
                Schedule(*state);
                return;
            }
            view.SendScintilla(Sci::SCI_COLOURISE, styled, needed);
        }
    }
    std::vector<char> buffer;
    std::vector<Stretch> misspelt;
    bool inStyle = kind == TextKind::Markup && StyleElementOpenAt(view, stretches.front().start);
    for (const Stretch& stretch : stretches) {
        const long length = stretch.end - stretch.start;
        view.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
        view.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, stretch.start, length);
        if (kind == TextKind::Nothing)
            continue;
        const bool styled = kind == TextKind::Markup;
        buffer.assign(size_t(length) * (styled ? 2 : 1) + 2, '\0');
        view.SendScintilla(styled ? Sci::SCI_GETSTYLEDTEXT : Sci::SCI_GETTEXTRANGE, stretch.start, stretch.end,
                           buffer.data());
        const DecodedText decoded = Decode(buffer, length, styled ? 2 : 1, styled, inStyle);
        SpellWordParser parser;
        if (setup_)
            setup_(parser);
        parser.Initialize(decoded.text);
        misspelt.clear();
        for (SpellWordParser::Word word = parser.NextWord(); !word.text.empty(); word = parser.NextWord()) {
            if (Accepts(word.text))
                continue;
            const long from = decoded.bytes[word.offset];
            misspelt.push_back({stretch.start + from, stretch.start + decoded.bytes[word.offset + word.text.size()]});
        }
        for (const Stretch& word : misspelt)
            view.SendScintilla(Sci::SCI_INDICATORFILLRANGE, word.start, word.end - word.start);
    }
}

std::vector<LiveSpelling::Mark> LiveSpelling::Marks(const EditView& view)
{
    std::vector<Mark> marks;
    const EditDocument* document = view.editDocument();
    if (!document)
        return marks;
    const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
    for (long position = 0; position < length;) {
        const long end = view.SendScintilla(Sci::SCI_INDICATOREND, kIndicator, position);
        if (end <= position)
            break;
        if (view.SendScintilla(Sci::SCI_INDICATORVALUEAT, kIndicator, position)) {
            const Utf16Positions::Span span = document->positions().spanFromBytes({position, end - position});
            marks.push_back({span.offset, span.length});
        }
        position = end;
    }
    return marks;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_LiveSpelling.cpp"
