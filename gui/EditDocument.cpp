#include "gui/EditDocument.h"

#include "gui/CrlfUtf8Encoder.h"
#include "gui/ESchemeError.h"
#include "gui/EditView.h"
#include "gui/IdleStyler.h"
#include "gui/KeywordLexer.h"
#include "gui/LightAccessibility.h"
#include "gui/ReplacementMap.h"
#include "gui/SchemeStyling.h"

#include <Qsci/qsciscintilla.h>

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Sci = QsciScintillaBase;

constexpr qsizetype kAppendBlockBytes = qsizetype(1) << 20;

// Scintilla's word characters for a set of separators: every printable ASCII
// character that is neither blank nor a separator. Letters outside ASCII are
// word characters by their Unicode class.
QByteArray WordCharacters(const QString& separators)
{
    QByteArray characters;
    for (char c = '!'; c <= '~'; ++c) {
        if (!separators.contains(QLatin1Char(c)))
            characters.append(c);
    }
    return characters;
}

// UTF-8 from the document as text. QString::fromUtf8 would drop a U+FEFF at
// the start of the bytes, taking it for a byte-order mark; in a document it is
// a character of the text (a mark kept as text, say) and must stay.
QString DecodeText(const char* bytes, qsizetype length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

} // namespace

EditDocument::EditDocument(QObject* parent)
    : QObject(parent), host_(std::make_unique<QsciScintilla>()), styler_(std::make_unique<IdleStyler>(*host_)),
      positions_(*host_)
{
    QsciScintilla& host = *host_;
    host.setUtf8(true);
    host.setEolMode(QsciScintilla::EolWindows);
    host.SendScintilla(Sci::SCI_SETEOLMODE, Sci::SC_EOL_CRLF);
    InstallLightEditorAccessibility();
    // The document hears of a change just before it happens. QScintilla answers
    // every insert or delete notice by counting characters from the start of the
    // text, which a huge document cannot afford; the "before" notices carry the
    // same position and length without that cost.
    host.SendScintilla(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    host.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
    connect(&host, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                onModified(position, type, length);
            });
    connect(&host, &QsciScintilla::modificationChanged, this, &EditDocument::onModificationChanged);
    connect(&host, &QsciScintillaBase::SCN_STYLENEEDED, this, &EditDocument::styleNeeded);
}

EditDocument::~EditDocument()
{
    // Views must not keep a document whose host is gone.
    for (const QPointer<EditView>& view : std::vector<QPointer<EditView>>(views_)) {
        if (view)
            view->setEditDocument(nullptr);
    }
}

EditDocument::ScopedWritable::ScopedWritable(const EditDocument& document)
    : document_(document), wasReadOnly_(document.send(Sci::SCI_GETREADONLY) != 0)
{
    if (wasReadOnly_)
        document_.send(Sci::SCI_SETREADONLY, 0);
}

EditDocument::ScopedWritable::~ScopedWritable()
{
    if (wasReadOnly_)
        document_.send(Sci::SCI_SETREADONLY, 1);
}

long EditDocument::send(unsigned message, unsigned long wParam, long lParam) const
{
    return host_->SendScintilla(message, wParam, lParam);
}

// --- Reading ---------------------------------------------------------------------

int32_t EditDocument::length() const
{
    return positions_.length();
}

int32_t EditDocument::lineCount() const
{
    return send(Sci::SCI_GETLENGTH) == 0 ? 0 : int32_t(send(Sci::SCI_GETLINECOUNT));
}

QString EditDocument::decode(long position, long byteLength) const
{
    if (byteLength <= 0)
        return QString();
    const auto* bytes = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, position, byteLength));
    return DecodeText(bytes, byteLength);
}

QString EditDocument::lineText(int32_t line) const
{
    if (!hasLine(line))
        return QString();
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    return decode(start, send(Sci::SCI_GETLINEENDPOSITION, line) - start);
}

int32_t EditDocument::lineStart(int32_t line) const
{
    return hasLine(line) ? positions_.lineStart(line) : -1;
}

int32_t EditDocument::lineLength(int32_t line) const
{
    if (!hasLine(line))
        return -1;
    const long lineEnd = send(Sci::SCI_GETLINEENDPOSITION, line);
    return positions_.offsetFromPosition(lineEnd) - positions_.lineStart(line);
}

int32_t EditDocument::lineFromOffset(int32_t offset) const
{
    return positions_.lineFromOffset(offset);
}

QString EditDocument::text() const
{
    const long bytes = send(Sci::SCI_GETLENGTH);
    return decode(0, bytes);
}

QString EditDocument::textRange(int32_t offset, int32_t length) const
{
    const Utf16Positions::ByteSpan bytes = positions_.bytesFromSpan({offset, length});
    return decode(bytes.position, bytes.length);
}

void EditDocument::forEachLine(const std::function<void(int32_t line, const QString& text)>& visit) const
{
    const int32_t lines = lineCount();
    if (lines == 0)
        return;
    // One contiguous block for the whole walk instead of one gap move per line.
    const auto* bytes = reinterpret_cast<const char*>(host_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    for (int32_t line = 0; line < lines; ++line) {
        const long start = send(Sci::SCI_POSITIONFROMLINE, line);
        const long end = send(Sci::SCI_GETLINEENDPOSITION, line);
        visit(line, DecodeText(bytes + start, end - start));
    }
}

QByteArrayView EditDocument::utf8Range(long position, long length) const
{
    const long size = send(Sci::SCI_GETLENGTH);
    position = std::clamp(position, 0L, size);
    length = std::clamp(length, 0L, size - position);
    if (length == 0)
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, position, length)),
                          qsizetype(length));
}

QByteArrayView EditDocument::utf8Text() const
{
    const long size = send(Sci::SCI_GETLENGTH);
    if (size == 0)
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(host_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER)),
                          qsizetype(size));
}

Utf16Positions::Span EditDocument::find(QStringView text, int32_t from, int32_t to, uint32_t flags) const
{
    if (text.isEmpty())
        return {-1, 0};
    int searchFlags = 0;
    if (flags & FindMatchCase)
        searchFlags |= Sci::SCFIND_MATCHCASE;
    if (flags & FindWholeWord)
        searchFlags |= Sci::SCFIND_WHOLEWORD;
    if (flags & FindRegularExpression)
        searchFlags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
    const QByteArray needle = text.toUtf8();
    send(Sci::SCI_SETSEARCHFLAGS, searchFlags);
    send(Sci::SCI_SETTARGETRANGE, positions_.positionFromOffset(from), positions_.positionFromOffset(to));
    const long found = host_->SendScintilla(Sci::SCI_SEARCHINTARGET, uintptr_t(needle.size()), needle.constData());
    if (found < 0)
        return {-1, 0};
    return positions_.spanFromBytes({found, send(Sci::SCI_GETTARGETEND) - found});
}

// --- Replacing the text --------------------------------------------------------------

void EditDocument::beginLoad(int64_t expectedBytes)
{
    loading_ = true;
    send(Sci::SCI_SETREADONLY, 0);
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    send(Sci::SCI_CLEARALL);
    send(Sci::SCI_MARKERDELETEALL, static_cast<unsigned long>(-1));
    bookmarks_.clear();
    // Building the UTF-16 index once over the finished text is much cheaper than
    // keeping it current through every appended block.
    send(Sci::SCI_RELEASELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
    if (expectedBytes > 0)
        send(Sci::SCI_ALLOCATE, static_cast<unsigned long>(expectedBytes));
}

void EditDocument::appendUtf8(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        host_->SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

void EditDocument::endLoad()
{
    widestStale_ = true;
    pendingInsertion_ = {};
    send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_EMPTYUNDOBUFFER);
    forcedModified_ = false;
    send(Sci::SCI_SETSAVEPOINT);
    loading_ = false;
    updateEditorReadOnly();
    onModificationChanged();
    styler_->start();
    for (EditView* view : attachedViews())
        view->updateLayoutCache();
    emit textChanging(0, std::max(lineCount() - 1, 0));
}

void EditDocument::loadText(QStringView text)
{
    Loader loader(*this, text.size());
    loader.append(text);
}

EditDocument::Loader::Loader(EditDocument& document, int64_t expectedLength) : document_(document)
{
    // Mostly-ASCII text takes about a byte per unit, plus a byte per LF that becomes CR LF.
    document_.beginLoad(expectedLength + expectedLength / 32);
    // Room for a block and the chunk that fills it, or for the whole of a
    // smaller text: each of many small files must not reserve megabytes.
    constexpr qsizetype kMostBuffered = kAppendBlockBytes + CrlfUtf8Encoder::kChunkUnits * 3 + 8;
    const bool small = expectedLength > 0 && expectedLength < kMostBuffered / 3;
    buffer_.reserve(small ? qsizetype(expectedLength) * 3 + 8 : kMostBuffered);
}

EditDocument::Loader::~Loader()
{
    finish();
}

void EditDocument::Loader::append(QStringView text)
{
    CrlfUtf8Encoder encoder(pendingCr_, pendingHighSurrogate_);
    for (qsizetype at = 0; at < text.size(); at += CrlfUtf8Encoder::kChunkUnits) {
        encoder.encode(text.mid(at, CrlfUtf8Encoder::kChunkUnits), buffer_);
        if (buffer_.size() >= kAppendBlockBytes)
            flush();
    }
}

void EditDocument::Loader::appendUtf8(QByteArrayView text)
{
    CrlfUtf8Encoder encoder(pendingCr_, pendingHighSurrogate_);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype take = std::min(CrlfUtf8Encoder::kChunkUnits, text.size() - at);
        // Each block the component takes ends between characters.
        while (at + take < text.size() && take > 1 && (uchar(text[at + take]) & 0xC0) == 0x80)
            --take;
        encoder.encodeUtf8(text.sliced(at, take), buffer_);
        at += take;
        if (buffer_.size() >= kAppendBlockBytes)
            flush();
    }
}

void EditDocument::Loader::flush()
{
    document_.appendUtf8(buffer_);
    buffer_.resize(0);
}

void EditDocument::Loader::finish()
{
    if (finished_)
        return;
    finished_ = true;
    CrlfUtf8Encoder(pendingCr_, pendingHighSurrogate_).finish(buffer_);
    flush();
    buffer_ = QByteArray();
    document_.endLoad();
}

bool EditDocument::setText(QStringView text)
{
    return replaceText(0, length(), text);
}

bool EditDocument::insertText(int32_t offset, QStringView text)
{
    return replaceText(offset, 0, text);
}

bool EditDocument::deleteText(int32_t offset, int32_t length)
{
    return replaceText(offset, length, QStringView());
}

bool EditDocument::replaceText(int32_t offset, int32_t length, QStringView text)
{
    if (readOnly_)
        return false;
    const Utf16Positions::ByteSpan target = positions_.bytesFromSpan({offset, length});
    const QByteArray bytes = CrlfUtf8Encoder::encodeText(text);
    ScopedWritable writable(*this);
    send(Sci::SCI_SETTARGETRANGE, target.position, target.position + target.length);
    host_->SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    return true;
}

namespace {

// A line that began inside a replaced stretch, with the markers it had.
struct MarkedLine {
    long start = 0;
    long markers = 0;
};

} // namespace

bool EditDocument::replaceStretch(long position, long length, QByteArrayView bytes, const ReplacementMap& map)
{
    if (readOnly_)
        return false;
    // Numbered bookmarks' glyphs follow their marks, so only the other markers are carried here.
    constexpr long kCarried = 0xFFFFFFFFL & ~kBookmarkGlyphMarkers;
    const long end = position + length;
    const long firstLine = send(Sci::SCI_LINEFROMPOSITION, position);
    const long lastLine = send(Sci::SCI_LINEFROMPOSITION, end);
    const long firstLineMarkers = send(Sci::SCI_MARKERGET, firstLine) & kCarried;
    std::vector<MarkedLine> marked;
    for (long line = send(Sci::SCI_MARKERNEXT, firstLine + 1, kCarried); line >= 0 && line <= lastLine;
         line = send(Sci::SCI_MARKERNEXT, line + 1, kCarried))
        marked.push_back({send(Sci::SCI_POSITIONFROMLINE, line), send(Sci::SCI_MARKERGET, line) & kCarried});
    const std::vector<long> marksBefore = bookmarks_.positions();
    {
        ScopedWritable writable(*this);
        send(Sci::SCI_SETTARGETRANGE, position, end);
        host_->SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.data());
    }
    bookmarks_.followReplacements(marksBefore, position, end, map);
    // Scintilla gave the markers of every line the change joined to the first
    // line, or to the last new one when the change began at a line's start:
    // all of them go back to the lines the map gives.
    const long newLastLine = send(Sci::SCI_LINEFROMPOSITION, position + long(bytes.size()));
    for (long line = send(Sci::SCI_MARKERNEXT, firstLine, kCarried); line >= 0 && line <= newLastLine;
         line = send(Sci::SCI_MARKERNEXT, line + 1, kCarried)) {
        // A line may hold a marker once for each line joined to it.
        for (int marker = 0; marker < 32; ++marker)
            while (send(Sci::SCI_MARKERGET, line) & kCarried & (1L << marker))
                send(Sci::SCI_MARKERDELETE, line, marker);
    }
    for (int marker = 0; marker < 32; ++marker)
        if (firstLineMarkers & (1L << marker))
            send(Sci::SCI_MARKERADD, firstLine, marker);
    for (const MarkedLine& line : marked) {
        const long target = send(Sci::SCI_LINEFROMPOSITION, map.map(line.start));
        for (int marker = 0; marker < 32; ++marker)
            if ((line.markers & (1L << marker)) && !(send(Sci::SCI_MARKERGET, target) & (1L << marker)))
                send(Sci::SCI_MARKERADD, target, marker);
    }
    syncBookmarkGlyphs();
    return true;
}

// --- State ---------------------------------------------------------------------------

bool EditDocument::isModified() const
{
    return forcedModified_ || send(Sci::SCI_GETMODIFY) != 0;
}

void EditDocument::setModified(bool modified)
{
    forcedModified_ = modified;
    if (!modified)
        send(Sci::SCI_SETSAVEPOINT);
    onModificationChanged();
}

void EditDocument::onModificationChanged()
{
    const bool modified = isModified();
    if (modified != lastModified_) {
        lastModified_ = modified;
        emit modifiedChanged(modified);
    }
}

void EditDocument::setReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    updateEditorReadOnly();
    emit readOnlyChanged(readOnly);
}

void EditDocument::updateEditorReadOnly()
{
    // Scintilla keeps one flag per document, so a read-only view makes the
    // whole document refuse typing while it is attached.
    bool readOnly = readOnly_;
    for (const QPointer<EditView>& view : views_)
        readOnly = readOnly || (view && view->isViewReadOnly());
    send(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
}

void EditDocument::attachView(EditView* view)
{
    views_.emplace_back(view);
    updateEditorReadOnly();
}

std::vector<EditView*> EditDocument::attachedViews() const
{
    std::vector<EditView*> views;
    for (const QPointer<EditView>& view : views_) {
        if (view)
            views.push_back(view);
    }
    return views;
}

void EditDocument::detachView(EditView* view)
{
    std::erase_if(views_, [view](const QPointer<EditView>& attached) { return !attached || attached == view; });
    updateEditorReadOnly();
}

// --- Undo ------------------------------------------------------------------------------

bool EditDocument::canUndo() const
{
    return send(Sci::SCI_CANUNDO) != 0;
}

bool EditDocument::canRedo() const
{
    return send(Sci::SCI_CANREDO) != 0;
}

void EditDocument::undo()
{
    if (readOnly_)
        return;
    ScopedWritable writable(*this);
    send(Sci::SCI_UNDO);
}

void EditDocument::redo()
{
    if (readOnly_)
        return;
    ScopedWritable writable(*this);
    send(Sci::SCI_REDO);
}

void EditDocument::emptyUndoBuffer()
{
    send(Sci::SCI_EMPTYUNDOBUFFER);
}

EditDocument::UndoGroup::UndoGroup(EditDocument& document) : document_(document)
{
    document_.send(Sci::SCI_BEGINUNDOACTION);
}

EditDocument::UndoGroup::~UndoGroup()
{
    document_.send(Sci::SCI_ENDUNDOACTION);
}

// --- Schemes ---------------------------------------------------------------------------

void EditDocument::assignSchemes(const EditDocument& source)
{
    syntaxSchemes_ = source.syntaxSchemes_;
    colorSchemes_ = source.colorSchemes_;
}

namespace {

// The scheme of that name from a collection; none for an empty name.
template <class Scheme>
std::shared_ptr<const Scheme> RequireLoaded(std::shared_ptr<const Scheme> found, const QString& name, QStringView kind)
{
    if (!name.isEmpty() && !found)
        throw ESchemeError(QStringLiteral("The %1 scheme \"%2\" is not loaded.").arg(kind, name).toStdU16String());
    return found;
}

} // namespace

void EditDocument::setActiveSyntaxScheme(const QString& name)
{
    auto scheme = RequireLoaded(syntaxSchemes_.findSyntaxScheme(name), name, u"syntax");
    activeSyntaxName_ = name;
    if (scheme == activeSyntax_)
        return;
    activeSyntax_ = std::move(scheme);
    ApplyLexer(*host_, activeSyntax_.get());
    styler_->start();
    emit schemesChanged();
}

void EditDocument::setActiveColorScheme(const QString& name)
{
    auto scheme = RequireLoaded(colorSchemes_.findColorScheme(name), name, u"color");
    activeColorName_ = name;
    if (scheme == activeColor_)
        return;
    activeColor_ = std::move(scheme);
    emit schemesChanged();
}

void EditDocument::setWordSeparators(const QString& separators)
{
    wordSeparators_ = separators;
    host_->SendScintilla(Sci::SCI_SETWORDCHARS, uintptr_t(0), WordCharacters(separators).constData());
}

void EditDocument::setMaxLineLengthToParse(int32_t length)
{
    if (maxLineLengthToParse_ == length)
        return;
    maxLineLengthToParse_ = length;
    if (activeSyntax_ && activeSyntax_->usesKeywordLexer()) {
        send(Sci::SCI_STARTSTYLING, 0, 0xFF);
        styler_->start();
    }
}

namespace {

long CountControlCharacters(const char* from, const char* to)
{
    long count = 0;
    for (const char* at = from; at < to; ++at)
        count += static_cast<unsigned char>(*at) < 0x20 ? 1 : 0;
    return count;
}

// The most bytes and the most tabs and control characters of any line of the
// text, whatever its line breaks; one pass.
EditDocument::LineExtent WidestLineOf(QByteArrayView text)
{
    EditDocument::LineExtent widest;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const void* found = std::memchr(at, '\n', size_t(end - at));
        const char* lineEnd = found ? static_cast<const char*>(found) : end;
        const char* textEnd = lineEnd > at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        widest.bytes = std::max(widest.bytes, long(textEnd - at));
        widest.wideCharacters = std::max(widest.wideCharacters, CountControlCharacters(at, textEnd));
        at = lineEnd + 1;
    }
    return widest;
}

} // namespace

EditDocument::LineExtent EditDocument::widestLine() const
{
    widenForPendingInsertion();
    if (widestStale_) {
        widestStale_ = false;
        widest_ = WidestLineOf(utf8Text());
    }
    return widest_;
}

EditDocument::LineExtent EditDocument::lineExtent(long line) const
{
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    const long bytes = send(Sci::SCI_GETLINEENDPOSITION, line) - start;
    const auto* text = reinterpret_cast<const char*>(host_->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, bytes));
    return {bytes, text ? CountControlCharacters(text, text + bytes) : bytes};
}

void EditDocument::widenForInsertion(long position, long length)
{
    // The notice comes before the text is in, and without it: the lines it
    // lands on are measured once it is there, at the next notice or question.
    if (widestStale_ || length <= 0)
        return;
    pendingInsertion_ = {position, length};
}

void EditDocument::widenForPendingInsertion() const
{
    if (pendingInsertion_.length <= 0)
        return;
    const PendingInsertion inserted = std::exchange(pendingInsertion_, PendingInsertion{});
    if (widestStale_)
        return;
    // Only the lines the insertion touched: a keystroke must not cost a pass over the whole text.
    const long start = send(Sci::SCI_POSITIONFROMLINE, send(Sci::SCI_LINEFROMPOSITION, inserted.position));
    const long end = send(Sci::SCI_GETLINEENDPOSITION,
                          send(Sci::SCI_LINEFROMPOSITION, inserted.position + inserted.length));
    const auto* text = reinterpret_cast<const char*>(host_->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
    if (!text) {
        widestStale_ = true;
        return;
    }
    const LineExtent touched = WidestLineOf(QByteArrayView(text, end - start));
    widest_.bytes = std::max(widest_.bytes, touched.bytes);
    widest_.wideCharacters = std::max(widest_.wideCharacters, touched.wideCharacters);
}

void EditDocument::widenForDeletion(long position, long length)
{
    const long first = send(Sci::SCI_LINEFROMPOSITION, position);
    const long last = send(Sci::SCI_LINEFROMPOSITION, position + length);
    // Inside one line a deletion only shortens it; across lines it joins two.
    if (widestStale_ || first == last)
        return;
    const LineExtent head = lineExtent(first);
    const LineExtent tail = lineExtent(last);
    widest_.bytes = std::max(widest_.bytes, head.bytes + tail.bytes);
    widest_.wideCharacters = std::max(widest_.wideCharacters, head.wideCharacters + tail.wideCharacters);
}

bool EditDocument::isStylingInBackground() const
{
    return styler_->isRunning();
}

bool EditDocument::styleAhead(long from, long to)
{
    // The keyword lexer styles from where styling stands, whatever it is asked.
    if (!activeSyntax_ || activeSyntax_->usesKeywordLexer())
        return false;
    return styler_->styleAhead(from, to);
}

long EditDocument::settledStylingEnd() const
{
    return styler_->settledEnd();
}

void EditDocument::styleNeeded(int position)
{
    if (activeSyntax_ && activeSyntax_->usesKeywordLexer())
        KeywordLexer::styleTo(*host_, *activeSyntax_, position, maxLineLengthToParse_);
}

// --- Line markers ------------------------------------------------------------------------

void EditDocument::refreshLineColors(long line)
{
    // Markers colour a line's background; its text colour comes from indicators
    // over the line's text, which must be redrawn whenever the line changes.
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    const long end = send(Sci::SCI_GETLINEENDPOSITION, line);
    const long markers = send(Sci::SCI_MARKERGET, line);
    auto paint = [&](int indicator, bool on) {
        send(Sci::SCI_SETINDICATORCURRENT, indicator);
        send(Sci::SCI_INDICATORCLEARRANGE, start, end - start);
        if (on)
            send(Sci::SCI_INDICATORFILLRANGE, start, end - start);
    };
    for (int kind = 1; kind <= kLineMarkerKinds; ++kind)
        paint(kTextColorIndicatorBase + kind, markers & (1L << kind));
    paint(kFlashTextIndicator, markers & (1L << kFlashMarker));
}

void EditDocument::setLineMarker(int32_t line, int32_t kind)
{
    if (!hasLine(line))
        return;
    for (int present = 1; present <= kLineMarkerKinds; ++present)
        send(Sci::SCI_MARKERDELETE, line, present);
    if (kind >= 1 && kind <= kLineMarkerKinds)
        send(Sci::SCI_MARKERADD, line, kind);
    refreshLineColors(line);
}

int32_t EditDocument::lineMarker(int32_t line) const
{
    if (!hasLine(line))
        return 0;
    const long markers = send(Sci::SCI_MARKERGET, line);
    for (int kind = 1; kind <= kLineMarkerKinds; ++kind) {
        if (markers & (1L << kind))
            return kind;
    }
    return 0;
}

void EditDocument::clearLineMarkers()
{
    const long bytes = send(Sci::SCI_GETLENGTH);
    for (int kind = 1; kind <= kLineMarkerKinds; ++kind) {
        send(Sci::SCI_MARKERDELETEALL, kind);
        send(Sci::SCI_SETINDICATORCURRENT, kTextColorIndicatorBase + kind);
        send(Sci::SCI_INDICATORCLEARRANGE, 0, bytes);
    }
}

void EditDocument::setLineFlash(int32_t line, bool on)
{
    if (!hasLine(line))
        return;
    if (on)
        send(Sci::SCI_MARKERADD, line, kFlashMarker);
    else
        send(Sci::SCI_MARKERDELETE, line, kFlashMarker);
    refreshLineColors(line);
}

void EditDocument::clearLineFlashes()
{
    send(Sci::SCI_MARKERDELETEALL, kFlashMarker);
    send(Sci::SCI_SETINDICATORCURRENT, kFlashTextIndicator);
    send(Sci::SCI_INDICATORCLEARRANGE, 0, send(Sci::SCI_GETLENGTH));
}

void EditDocument::setHighlight(int32_t offset, int32_t length)
{
    clearHighlight();
    const Utf16Positions::ByteSpan bytes = positions_.bytesFromSpan({offset, length});
    send(Sci::SCI_SETINDICATORCURRENT, kHighlightIndicator);
    send(Sci::SCI_INDICATORFILLRANGE, bytes.position, bytes.length);
}

void EditDocument::clearHighlight()
{
    send(Sci::SCI_SETINDICATORCURRENT, kHighlightIndicator);
    send(Sci::SCI_INDICATORCLEARRANGE, 0, send(Sci::SCI_GETLENGTH));
}

// --- Bookmarks -------------------------------------------------------------------------------

namespace {

// The digit of a numbered bookmark ("0".."9"), which shows in the bookmark margin; -1 otherwise.
int BookmarkDigit(const QString& name)
{
    return name.size() == 1 && name[0] >= u'0' && name[0] <= u'9' ? name[0].unicode() - u'0' : -1;
}

} // namespace

void EditDocument::syncBookmarkGlyph(const QString& name)
{
    const int digit = BookmarkDigit(name);
    if (digit < 0)
        return;
    const int marker = kBookmarkMarkerBase + digit;
    const EditBookmarks::Mark* mark = bookmarks_.find(name);
    const long line = mark ? send(Sci::SCI_LINEFROMPOSITION, mark->position) : -1;
    // Removing a glyph visits every line, so a glyph already in place stays.
    if (line >= 0 && (send(Sci::SCI_MARKERGET, line) & (1L << marker)))
        return;
    send(Sci::SCI_MARKERDELETEALL, marker);
    if (line >= 0)
        send(Sci::SCI_MARKERADD, line, marker);
}

void EditDocument::syncBookmarkGlyphs()
{
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        syncBookmarkGlyph(QString(QChar(digit)));
}

bool EditDocument::addBookmark(const QString& name, int32_t offset, void* data)
{
    if (offset < 0 || offset > length())
        return false;
    bookmarks_.add(name, positions_.positionFromOffset(offset), data);
    syncBookmarkGlyph(name);
    return true;
}

bool EditDocument::removeBookmark(const QString& name)
{
    const bool removed = bookmarks_.remove(name);
    syncBookmarkGlyph(name);
    return removed;
}

bool EditDocument::renameBookmark(const QString& oldName, const QString& newName)
{
    const bool renamed = bookmarks_.rename(oldName, newName);
    syncBookmarkGlyph(oldName);
    syncBookmarkGlyph(newName);
    return renamed;
}

void EditDocument::clearBookmarks()
{
    bookmarks_.clear();
    syncBookmarkGlyphs();
}

bool EditDocument::hasBookmark(const QString& name) const
{
    return bookmarks_.find(name) != nullptr;
}

int32_t EditDocument::bookmarkOffset(const QString& name) const
{
    const EditBookmarks::Mark* mark = bookmarks_.find(name);
    return mark ? positions_.offsetFromPosition(mark->position) : -1;
}

int32_t EditDocument::bookmarkLine(const QString& name) const
{
    const EditBookmarks::Mark* mark = bookmarks_.find(name);
    return mark ? int32_t(send(Sci::SCI_LINEFROMPOSITION, mark->position)) : -1;
}

void* EditDocument::bookmarkData(const QString& name) const
{
    const EditBookmarks::Mark* mark = bookmarks_.find(name);
    return mark ? mark->data : nullptr;
}

// --- Change tracking ----------------------------------------------------------------------------

void EditDocument::onModified(int position, int type, int length)
{
    // The change before this one is done: the lines it inserted can be measured.
    widenForPendingInsertion();
    if (loading_)
        return;
    // An edit sends styling back to the changed line.
    styler_->startAfterEdit();
    long lastLine = send(Sci::SCI_LINEFROMPOSITION, position);
    if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) {
        const long changedTo = type & Sci::SC_MOD_BEFOREDELETE ? send(Sci::SCI_LINEFROMPOSITION, position + length)
                                                               : lastLine;
        emit textChanging(int32_t(lastLine), int32_t(changedTo));
    }
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        bookmarks_.textInserted(position, length);
        widenForInsertion(position, length);
    } else if (type & Sci::SC_MOD_BEFOREDELETE) {
        bookmarks_.textDeleted(position, length);
        widenForDeletion(position, length);
        lastLine = send(Sci::SCI_LINEFROMPOSITION, position + length);
    } else {
        return;
    }
    // The change has not happened yet: what depends on the new lines is redone
    // once it has. Scintilla moves markers with their lines, but a numbered
    // bookmark may end up on another line than its glyph (a line break typed
    // before it on its line), and the text colour of a marked line must cover
    // the line's new text.
    const long firstLine = send(Sci::SCI_LINEFROMPOSITION, position);
    const long marked = send(Sci::SCI_MARKERNEXT, firstLine, kLineColorMarkers | kBookmarkGlyphMarkers);
    if (marked >= 0 && marked <= lastLine)
        scheduleLineRefresh();
}

void EditDocument::scheduleLineRefresh()
{
    if (lineRefreshPending_)
        return;
    lineRefreshPending_ = true;
    QMetaObject::invokeMethod(this, &EditDocument::refreshLines, Qt::QueuedConnection);
}

void EditDocument::refreshLines()
{
    lineRefreshPending_ = false;
    syncBookmarkGlyphs();
    for (long line = send(Sci::SCI_MARKERNEXT, 0, kLineColorMarkers); line >= 0;
         line = send(Sci::SCI_MARKERNEXT, line + 1, kLineColorMarkers))
        refreshLineColors(line);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_EditDocument.cpp"
