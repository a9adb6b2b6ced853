/*
 * Reads markup from a file cursor into a tree of nodes by recursive descent, and builds and
 * searches such trees. readNode decides by the characters under the cursor what comes next; for an
 * element, readStartTag takes the name and attributes and hands over to readElementContent, which
 * calls readNode one level deeper until an end tag is reported, and readEndTag then consumes that
 * tag. One token string is shared by the whole descent and overwritten by each getToken, so text
 * needed later is copied first. Result codes travel up the same path, and a failed child's error
 * record is merged into its parent's.
 */
#include "foundation/OlmNodeClassW.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/FileStoreW.h"
#include "foundation/OlmNodeAttributeStoreW.h"
#include "foundation/StrStoreExW.h"

#include <new>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kErrorUnclosedComment = 2004120900;
constexpr int32_t kErrorUnclosedCData = 2004120901;
constexpr int32_t kErrorMissingGreaterAfterSlash = 2004120703;
constexpr int32_t kErrorEndTagLess = 2002071600;
constexpr int32_t kErrorEndTagSlash = 2002071601;
constexpr int32_t kErrorMisplacedEndTag = 2002071602;
constexpr int32_t kErrorEndTagGreater = 2002071603;
constexpr int32_t kErrorEndOfFileInElement = 2004120704;
constexpr int32_t kErrorChildFailed = 2002071604;
constexpr int32_t kErrorMissingEquals = 2004120705;
constexpr int32_t kErrorChildOfRoot = 2004120702;
constexpr int32_t kErrorNestedTooDeeply = 2026121201;

constexpr char16_t kPrefix[] = u"OlmNodeClassW::loadNodeTree(): ";

// The view borrows the string's buffer and is valid only until that string changes or goes away.
std::u16string_view ViewOf(const StrStoreW& text) { return {text.getString(), text.getLength()}; }

bool Is(const StrStoreW& token, std::u16string_view text) { return ViewOf(token) == text; }

std::u16string LineNumber(const FileStoreW& file)
{
    // Takes the line the cursor is on now, after the offending token was read, hence the "near/on
    // line" in the messages. Digits are ASCII, so widening each char gives correct UTF-16.
    const std::string digits = std::to_string(file.getCursor().line);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

// Before the first node, white space up to the end of the file is the end of
// the file: a file of a declaration and blank lines holds no nodes.
void SkipLeadingWhiteSpace(FileStoreW& file)
{
    if (file.skipWhiteSpace() != 0)
        file.setCursor(int32_t(file.getLineCount()) + 1, 0);
}

} // namespace

OlmNodeClassW::OlmNodeClassW() = default;

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
OlmNodeClassW::~OlmNodeClassW() = default;

void OlmNodeClassW::reset(unsigned flags)
{
    if (flags == 0)
        flags = ResetContent;
    // Any of the three flags empties the node; ResetKeepParent alone changes nothing.
    // nameAttribute_ points into attributes_, so both must be cleared together.
    if (flags & (ResetContent | ResetAll | ResetFields)) {
        children_.reset();
        attributes_.reset();
        lineContent_.reset();
        oneLineContent_.reset();
        error_.reset();
        kind_ = KindNothing;
        flags_ = 0;
        isElement_ = false;
        nameAttribute_ = nullptr;
    }
    // ResetContent leaves the node linked to its parent. ResetAll clears the link, but ResetAll |
    // ResetKeepParent (0xC) empties the node and keeps it.
    if ((flags & (ResetFields | ResetAll)) && !(flags & ResetKeepParent))
        parent_ = nullptr;
}

// --- Building and looking up --------------------------------------------------------------------

int OlmNodeClassW::addAttribute(const StrStoreW& name, const StrStoreW* value, unsigned flags)
{
    // The arrays are made on first use, so a text or comment node carries none.
    if (!attributes_)
        attributes_ = std::make_unique<PointerArrayManagerW>(PointerArrayManagerW::deleteAs<OlmNodeAttributeStoreW>);
    auto attribute = std::make_unique<OlmNodeAttributeStoreW>(name, (flags & AttributeWithoutValue) ? nullptr : value);
    // The unique_ptr keeps ownership until push has returned; releasing it earlier would leak the
    // attribute if push threw.
    attributes_->push(attribute.get());
    // Only the first attribute becomes the element name, so the name must be added before the real
    // attributes.
    if (!nameAttribute_)
        nameAttribute_ = attribute.get();
    attribute.release();
    kind_ = KindElement;
    isElement_ = true;
    return 3;
}

void OlmNodeClassW::appendChild(std::unique_ptr<OlmNodeClassW> child)
{
    if (!children_)
        children_ = std::make_unique<PointerArrayManagerW>(PointerArrayManagerW::deleteAs<OlmNodeClassW>);
    // The link to the parent is a plain pointer, valid because the parent owns the child through
    // children_.
    child->parent_ = this;
    children_->push(child.get());
    child.release();
}

void OlmNodeClassW::removeLastChild()
{
    if (children_ && children_->getCount() > 0)
        children_->removeAt(children_->getCount() - 1, true);
}

OlmNodeClassW* OlmNodeClassW::addChild(const StrStoreW* name, unsigned flags)
{
    // Without a name there is nothing to look for, so the flag is ignored and a new child is made.
    if ((flags & ChildReuseExisting) && name) {
        if (OlmNodeClassW* existing = findChild(name->getString()))
            return existing;
    }
    std::unique_ptr<OlmNodeClassW> child(new (std::nothrow) OlmNodeClassW);
    if (!child)
        return nullptr;
    if (name)
        child->addAttribute(*name, nullptr, AttributeWithoutValue);
    // Taken before the move, which leaves child empty. The caller gets a pointer it must not
    // delete, as the parent owns the node.
    OlmNodeClassW* added = child.get();
    appendChild(std::move(child));
    return added;
}

const char16_t* OlmNodeClassW::getName() const { return nameAttribute_ ? nameAttribute_->getString() : nullptr; }

OlmNodeAttributeStoreW* OlmNodeClassW::getAttribute(uint32_t index) const
{
    return attributes_ ? attributes_->itemAs<OlmNodeAttributeStoreW>(index) : nullptr;
}

OlmNodeClassW* OlmNodeClassW::getChild(uint32_t index) const
{
    return children_ ? children_->itemAs<OlmNodeClassW>(index) : nullptr;
}

OlmNodeClassW* OlmNodeClassW::findChild(const char16_t* name) const
{
    if (!name)
        return nullptr;
    const std::u16string_view wanted(name);
    // Looks at direct children only and in document order, so the first of several equal names
    // wins; texts and comments are passed over.
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        OlmNodeClassW* child = getChild(i);
        if (child->isElement_ && child->nameAttribute_ && ViewOf(*child->nameAttribute_) == wanted)
            return child;
    }
    return nullptr;
}

OlmNodeAttributeStoreW* OlmNodeClassW::findAttribute(const char16_t* name, int length, unsigned flags) const
{
    if (!name || !*name || length == 0)
        return nullptr;
    // A negative length measures up to the NUL; a positive one is taken as given, so the name must
    // hold at least that many units.
    const std::u16string_view wanted = length < 0 ? std::u16string_view(name) : std::u16string_view(name, size_t(length));
    // Index 0 is the element name. For <port port="80"> a search for "port" without the flag gives
    // the name, which has no value; with the flag it gives the attribute at index 1.
    for (uint32_t i = (flags & FindSkipElementName) ? 1 : 0; i < getAttributeCount(); ++i) {
        OlmNodeAttributeStoreW* attribute = getAttribute(i);
        if (ViewOf(*attribute) == wanted)
            return attribute;
    }
    return nullptr;
}

StrStoreExW* OlmNodeClassW::getAttributeValue(const char16_t* name, int length) const
{
    const OlmNodeAttributeStoreW* attribute = findAttribute(name, length, FindSkipElementName);
    return attribute ? attribute->getValue() : nullptr;
}

void OlmNodeClassW::setError(int32_t code, const char16_t* text)
{
    if (!error_)
        error_ = std::make_unique<ErrorStoreW>();
    error_->setError(code, text);
}

void OlmNodeClassW::mergeError(const ErrorStoreW& other)
{
    if (!error_)
        error_ = std::make_unique<ErrorStoreW>();
    error_->merge(other);
}

// --- Reading ------------------------------------------------------------------------------------

int OlmNodeClassW::loadNodeTree(FileStoreW& file, unsigned flags)
{
    // The one token string of this descent. The node read here has depth 1.
    StrStoreW token;
    return readNode(file, flags, 1, token);
}

int OlmNodeClassW::loadNodeTreeAsChildren(FileStoreW& file, unsigned flags)
{
    StrStoreW token;
    return readChildren(file, flags, 1, token);
}

int OlmNodeClassW::loadNodeTreeFromFile(const char16_t* path, unsigned flags)
{
    FileStoreW file;
    if (file.loadFileEx(path, u"rb", -1, FileStoreW::LoadSniffContent) != FileStoreW::LoadSucceeded)
        return CannotLoadFile;
    // LoadFirst is forced, so the caller need not pass it. A file that could not be loaded
    // returned above, before readNode would have cleared an earlier error.
    return loadNodeTree(file, flags | LoadFirst);
}

int OlmNodeClassW::readChildren(FileStoreW& file, unsigned flags, int depth, StrStoreW& token)
{
    // Were this flag passed on, each child would call readChildren again instead of reading a
    // node, without end.
    flags &= ~LoadAsChildren;
    int result = ReadNode;
    OlmNodeClassW* child = nullptr;
    do {
        child = addChild(nullptr, 0);
        if (!child)
            return CannotCreateChild;
        result = child->readNode(file, flags, depth, token);
        // Only the first child may rewind; otherwise every further child would read the first node
        // again.
        flags &= ~LoadFirst;
        if (child->kind_ == KindDropped) {
            removeLastChild();
            child = nullptr;
        }
    } while (result == ReadNode);
    // No element is open at this level, so an end tag here is as much an error as a failed child.
    if (result < 0 || result == ReadEndTag) {
        if (child && child->error_)
            mergeError(*child->error_);
        setError(kErrorChildOfRoot, u"loadNodeTreeAsChildren(): error loading child");
    }
    // The last child did not become a node: it met the end of the file or failed. For <a/><b/> the
    // loop makes three children, the third gets ReadEndOfFile and is removed, two remain and the
    // result is ReadEndOfFile, not ReadNode.
    if (child)
        removeLastChild();
    return result;
}

int OlmNodeClassW::readNode(FileStoreW& file, unsigned flags, int depth, StrStoreW& token)
{
    // A node that is loaded again must not report the error of an earlier load.
    error_.reset();
    if (flags & LoadAsChildren)
        return readChildren(file, flags, depth, token);
    if (flags & LoadFirst) {
        file.rewindCursor();
        SkipLeadingWhiteSpace(file);
        if (file.startsWithAtCursor(u"<?xml", 0)) {
            StrStoreExW declaration;
            if (!file.readUpToString(declaration, u"?>"))
                return UnclosedDeclaration;
            SkipLeadingWhiteSpace(file);
        }
        flags &= ~LoadFirst;
    }
    if (file.atEnd())
        return ReadEndOfFile;
    // Comments and CDATA sections also begin with "<", so they must be tested before elements.
    if (file.startsWithAtCursor(u"<!--", FileStoreW::MatchMovePast)) {
        flags_ |= FlagComment;
        return readDelimited(file, u"-->", kErrorUnclosedComment,
                             u"OlmNodeClassW::loadNodeTree(): missing '-->' after '<!--'", UnclosedComment);
    }
    if (file.startsWithAtCursor(u"<![CDATA[", FileStoreW::MatchMovePast)) {
        flags_ |= FlagCData;
        return readDelimited(file, u"]]>", kErrorUnclosedCData,
                             u"OlmNodeClassW::loadNodeTree(): missing ']]>' after '<![CDATA['", UnclosedCData);
    }
    if (file.currentChar() == u'<') {
        // White space is allowed between "<" and "/". The cursor stays on the "<", because the end
        // tag belongs to the parent, whose readEndTag reads it whole.
        if (file.peekNextChar(FileStoreW::PeekPastWhiteSpace) == u'/')
            return ReadEndTag;
        // The root has depth 1, so 1000 nested elements are read and the one at depth 1001 is
        // refused. Each level costs several stack frames.
        if (depth > MaxElementDepth) {
            const std::u16string text = kPrefix + std::u16string(u"elements nested deeper than 1000 near/on line ") +
                                        LineNumber(file);
            setError(kErrorNestedTooDeeply, text.c_str());
            return FailedInChild;
        }
        return readStartTag(file, flags, depth, token);
    }
    readText(file, flags);
    return ReadNode;
}

int OlmNodeClassW::readDelimited(FileStoreW& file, const char16_t* end, int32_t errorCode,
                                 const char16_t* errorText, int failure)
{
    isElement_ = false;
    // Content that ends on the current line is kept as one string, longer content as a list of
    // lines; getKind() tells which getter holds it.
    if (file.lineContainsAhead(end)) {
        oneLineContent_ = std::make_unique<StrStoreExW>();
        file.readUpToString(*oneLineContent_, end);
        kind_ = KindOneLine;
        return ReadNode;
    }
    lineContent_ = std::make_unique<FileStoreW>();
    kind_ = KindLines;
    // This overload returns 0 for success, while the one that fills a single string returns true.
    if (file.readUpToString(lineContent_.get(), end, 0) != 0) {
        setError(errorCode, errorText);
        return failure;
    }
    return ReadNode;
}

void OlmNodeClassW::readText(FileStoreW& file, unsigned flags)
{
    isElement_ = false;
    const bool drop = flags & LoadDropText;
    if (file.findCharAhead(u'<')) {
        if (drop) {
            // The text is read without a target so that the cursor still moves on to the "<". The
            // cast picks the overload.
            file.readUpToChar(static_cast<StrStoreExW*>(nullptr), u'<');
        } else {
            oneLineContent_ = std::make_unique<StrStoreExW>();
            file.readUpToChar(oneLineContent_.get(), u'<');
            // Decoded only after the "<" was found, so a "&lt;" in the text cannot end it early.
            oneLineContent_->decodeEntities();
        }
        kind_ = drop ? KindDropped : KindOneLine;
        return;
    }
    const unsigned decodeEachPiece = FileStoreW::AddDecodeAllReferences;
    if (drop) {
        file.readUpToChar(static_cast<FileStoreW*>(nullptr), u'<', decodeEachPiece);
        kind_ = KindDropped;
        return;
    }
    lineContent_ = std::make_unique<FileStoreW>();
    file.readUpToChar(lineContent_.get(), u'<', decodeEachPiece);
    kind_ = KindLines;
}

int OlmNodeClassW::readStartTag(FileStoreW& file, unsigned flags, int depth, StrStoreW& token)
{
    file.getToken(token);   // the "<" under the cursor
    file.getToken(token);
    addAttribute(token, nullptr, AttributeWithoutValue);
    // Copied for the error texts below, as token is overwritten by each getToken.
    const std::u16string elementName(ViewOf(*nameAttribute_));
    for (;;) {
        file.getToken(token);
        if (Is(token, u"/")) {
            file.getToken(token);
            if (!Is(token, u">")) {
                const std::u16string text = kPrefix + std::u16string(u"missing '>' after '/' near/on line ") +
                                            LineNumber(file);
                setError(kErrorMissingGreaterAfterSlash, text.c_str());
            }
            return ReadNode;
        }
        if (Is(token, u">"))
            return readElementContent(file, flags, depth, token);
        // The next getToken overwrites token, so the name needs its own copy until the value is
        // known.
        const StrStoreW name(token);
        file.getToken(token);
        // Attributes without a value are not part of this grammar: <a b> reads "b", then ">"
        // instead of "=", and fails.
        if (!Is(token, u"=")) {
            const std::u16string text = kPrefix + std::u16string(u"missing '=' for attribute ") + Quoted(ViewOf(name)) +
                                        u" for tag " + Quoted(elementName) + u" near/on line " + LineNumber(file);
            setError(kErrorMissingEquals, text.c_str());
            return MissingEquals;
        }
        file.getToken(token);
        token.decodeEntities();
        addAttribute(name, &token, 0);
    }
}

int OlmNodeClassW::readElementContent(FileStoreW& file, unsigned flags, int depth, StrStoreW& token)
{
    for (;;) {
        // The child stays outside children_ until its result is known, so a child that only met
        // the end tag is simply discarded. For <a>x<b/></a> the text and b are appended, and the
        // third child reports ReadEndTag.
        std::unique_ptr<OlmNodeClassW> child(new OlmNodeClassW);
        child->parent_ = this;
        const int result = child->readNode(file, flags, depth + 1, token);
        if (child->kind_ == KindDropped)
            continue;
        if (result == ReadNode) {
            appendChild(std::move(child));
            continue;
        }
        // Merged before this node sets its own error, which keeps the order that the header
        // promises.
        if (child->error_)
            mergeError(*child->error_);
        if (result == ReadEndTag)
            return readEndTag(file, token);
        if (result == ReadEndOfFile) {
            const std::u16string text = kPrefix + std::u16string(u"ran into end of file before end tag for ") +
                                        Quoted(ViewOf(*nameAttribute_)) + u".";
            setError(kErrorEndOfFileInElement, text.c_str());
            return MissingEndTag;
        }
        // A failed child keeps the nodes it read below it.
        if (child->getChildCount() > 0)
            appendChild(std::move(child));
        setError(kErrorChildFailed, u"OlmNodeClassW::loadNodeTree(): failed for a child node");
        return FailedInChild;
    }
}

int OlmNodeClassW::readEndTag(FileStoreW& file, StrStoreW& token)
{
    // Each failure below records its text in this node and gives the same result, BadEndTag.
    const auto fail = [this](int32_t code, const std::u16string& what) {
        const std::u16string text = kPrefix + what;
        setError(code, text.c_str());
        return BadEndTag;
    };
    file.getToken(token);
    if (!Is(token, u"<"))
        return fail(kErrorEndTagLess, u"'<' for end tag not found where expected");
    file.getToken(token);
    if (!Is(token, u"/"))
        return fail(kErrorEndTagSlash, u"'/' for end tag not found where expected");
    file.getToken(token);
    const std::u16string_view elementName = ViewOf(*nameAttribute_);
    // The comparison is exact, case included. In <a><b></a> the open element is b, so "a" is
    // reported as misplaced and the end tag for "b" as the one that should come first.
    if (!Is(token, elementName)) {
        return fail(kErrorMisplacedEndTag, u"found misplaced end tag for " + Quoted(ViewOf(token)) + u" near/on line " +
                                               LineNumber(file) + u" - end tag for " + Quoted(elementName) +
                                               u" should come first");
    }
    file.getToken(token);
    if (!Is(token, u">"))
        return fail(kErrorEndTagGreater, u"'>' for end tag not found where expected");
    // The element is complete; this result passes unchanged through readElementContent and
    // readStartTag to the caller of readNode.
    return ReadNode;
}
