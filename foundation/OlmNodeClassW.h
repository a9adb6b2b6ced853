#pragma once
// OlmNodeClassW: one node of the configuration markup read into a tree:
// an element with attributes and children, a text, a comment or a CDATA
// section. The reader is small and hand-written, not an XML parser: it reads
// what its grammar allows, stops at the first error and reports it in the
// node's error record with the line it was found on; a parent merges a failed
// child's errors into its own before adding its own, so the root's error text
// names the outermost error first.
//
// An element's name is its first attribute, stored without a value.
// Attribute values and texts are kept with their character references
// decoded; comments and CDATA sections are kept as written.

#include "foundation/PointerArrayManagerW.h"

#include <cstdint>
#include <memory>

class ErrorStoreW;
class FileStoreW;
class OlmNodeAttributeStoreW;
class StrStoreExW;
class StrStoreW;

class OlmNodeClassW {
public:
    // What a node holds.
    enum Kind : int32_t {
        KindNothing = 0,
        KindOneLine = 1,   // text, comment or CDATA that ended on its first line
        KindLines = 2,     // the same over several lines, one piece per line
        KindElement = 3,
        KindDropped = 4,   // text read and dropped (LoadDropText)
    };
    static constexpr uint32_t FlagComment = 0x2;
    static constexpr uint32_t FlagCData = 0x4;

    // Flags of the loaders.
    static constexpr unsigned LoadFirst = 0x1;        // from the start, past an XML declaration
    static constexpr unsigned LoadAsChildren = 0x2;   // every node up to the end, as children
    static constexpr unsigned LoadDropText = 0x4;

    // Results of the loaders.
    static constexpr int ReadNode = 0;
    static constexpr int ReadEndTag = 1;              // nothing read; the cursor is on its "<"
    static constexpr int ReadEndOfFile = 2;
    static constexpr int FailedInChild = -2;          // also: elements nested too deeply
    static constexpr int BadEndTag = -3;
    static constexpr int UnclosedDeclaration = -4;
    static constexpr int CannotCreateChild = -5;
    static constexpr int MissingEndTag = -6;
    static constexpr int MissingEquals = -7;
    static constexpr int UnclosedComment = -8;
    static constexpr int UnclosedCData = -9;
    static constexpr int CannotLoadFile = -100;

    // Elements nested deeper than this stop the reading (the stack stays small).
    static constexpr int MaxElementDepth = 1000;

    // Flags of reset.
    static constexpr unsigned ResetFields = 0x1;       // every field empty (owned parts freed)
    static constexpr unsigned ResetContent = 0x2;      // children, attributes, contents, errors
    static constexpr unsigned ResetAll = 0x4;
    static constexpr unsigned ResetKeepParent = 0x8;

    OlmNodeClassW();
    ~OlmNodeClassW();
    OlmNodeClassW(const OlmNodeClassW&) = delete;
    OlmNodeClassW& operator=(const OlmNodeClassW&) = delete;

    // flags 0 means ResetContent.
    void reset(unsigned flags);

    // --- Building and looking up ------------------------------------------------------------
    // Flag of addAttribute.
    static constexpr unsigned AttributeWithoutValue = 0x1;   // as for a null value
    // Appends an attribute; the first one is the element name, and the node becomes an
    // element. Returns 3.
    int addAttribute(const StrStoreW& name, const StrStoreW* value, unsigned flags);
    // Flag of addChild.
    static constexpr unsigned ChildReuseExisting = 0x1;   // an existing child element of that name is returned
    // Appends a new child, an element when named. Null only when no node can be made.
    OlmNodeClassW* addChild(const StrStoreW* name, unsigned flags);
    // The first child element of that name (case-sensitive), or null.
    OlmNodeClassW* findChild(const char16_t* name) const;
    // Flag of findAttribute.
    static constexpr unsigned FindSkipElementName = 0x1;
    // An attribute of that name (case-sensitive; length -1 measures it). Null for a missing
    // or empty name.
    OlmNodeAttributeStoreW* findAttribute(const char16_t* name, int length, unsigned flags) const;
    // The value of an attribute other than the name, or null when absent or without value.
    StrStoreExW* getAttributeValue(const char16_t* name, int length) const;

    void setError(int32_t code, const char16_t* text);
    void mergeError(const ErrorStoreW& other);

    // --- Reading ----------------------------------------------------------------------------
    int loadNodeTree(FileStoreW& file, unsigned flags);
    int loadNodeTreeAsChildren(FileStoreW& file, unsigned flags);
    // Loads the file (encoding detected, declared character sets honoured) and reads it
    // from its start; CannotLoadFile when it cannot be loaded.
    int loadNodeTreeFromFile(const char16_t* path, unsigned flags);

    // --- State ------------------------------------------------------------------------------
    bool isElement() const { return isElement_; }
    Kind getKind() const { return kind_; }
    uint32_t getFlags() const { return flags_; }
    bool isComment() const { return flags_ & FlagComment; }
    bool isCData() const { return flags_ & FlagCData; }
    // The element name, or null for a node without one.
    const char16_t* getName() const;
    const OlmNodeAttributeStoreW* getNameAttribute() const { return nameAttribute_; }
    uint32_t getAttributeCount() const { return attributes_ ? attributes_->getCount() : 0; }
    OlmNodeAttributeStoreW* getAttribute(uint32_t index) const;
    uint32_t getChildCount() const { return children_ ? children_->getCount() : 0; }
    OlmNodeClassW* getChild(uint32_t index) const;
    OlmNodeClassW* getParent() const { return parent_; }
    // KindOneLine content, else null.
    const StrStoreExW* getOneLineContent() const { return oneLineContent_.get(); }
    // KindLines content, else null.
    const FileStoreW* getLineContent() const { return lineContent_.get(); }
    // Null while no error was recorded.
    const ErrorStoreW* getError() const { return error_.get(); }

private:
    int readNode(FileStoreW& file, unsigned flags, int depth, StrStoreW& token);
    int readChildren(FileStoreW& file, unsigned flags, int depth, StrStoreW& token);
    int readDelimited(FileStoreW& file, const char16_t* end, int32_t errorCode, const char16_t* errorText,
                      int failure);
    int readStartTag(FileStoreW& file, unsigned flags, int depth, StrStoreW& token);
    int readElementContent(FileStoreW& file, unsigned flags, int depth, StrStoreW& token);
    int readEndTag(FileStoreW& file, StrStoreW& token);
    void readText(FileStoreW& file, unsigned flags);
    void appendChild(std::unique_ptr<OlmNodeClassW> child);
    void removeLastChild();

    bool isElement_ = false;
    Kind kind_ = KindNothing;
    uint32_t flags_ = 0;
    std::unique_ptr<PointerArrayManagerW> children_;
    std::unique_ptr<FileStoreW> lineContent_;
    std::unique_ptr<StrStoreExW> oneLineContent_;
    const OlmNodeAttributeStoreW* nameAttribute_ = nullptr;   // the first of attributes_
    std::unique_ptr<PointerArrayManagerW> attributes_;
    OlmNodeClassW* parent_ = nullptr;                          // not owned
    std::unique_ptr<ErrorStoreW> error_;
};
