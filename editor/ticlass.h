#pragma once
// ticlass: one entry of an inserter's configuration, a menu item (or a
// separator, or the decoration of a submenu) that inserts a prepared snippet.
// The configuration is a markup file whose root "zovtaginserterconfiguration"
// holds one "tag" element per entry, in menu order.

#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreW.h"
#include "gui/ViewInsertion.h"

#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ErrorStoreW;
class InserterMenuTree;
class InserterToolbar;

// What clicking an insert entry puts into the document: the text before and
// after the selection and the flags of the text insertion.
struct InserterInsertion {
    // flags: ViewInsertion's flags, as the main window's InsertText takes them.
    std::u16string startText;
    std::u16string endText;
    uint32_t flags = 0;
};

class ticlass {
public:
    // Entry flags.
    enum : uint32_t {
        kNewLine = ViewInsertion::kNewLine,
        kKeepCase = ViewInsertion::kKeepCase,
        kSeparator = 0x04,
        kHidesInserter = 0x08,       // clicking the item hides its inserter
        kKeepCaseWhenRead = 0x10,    // sets kKeepCase when the file is read
        kKeepCaseInXhtml = 0x20,     // kKeepCase is passed in an XHTML document
        kXhtmlEmptyElement = 0x40,   // in XHTML the last ">" becomes " />"
        kSpaceBefore = ViewInsertion::kSpaceBefore,   // also: the submenu path uses kLongPathSeparator
        kUtf8CodePage = 0x100,       // a document of unknown code page becomes UTF-8 first
    };
    // Commands.
    enum : int32_t {
        kCommandInsert = 0,
        kCommandEditConfiguration = 1,
        kCommandReloadConfiguration = 2,
    };
    // Image numbers: which main-window item lends its image.
    enum : int32_t {
        kImageNone = 0,
        kImageFileExit = 1,
        kImageFileNewFromTemplate = 2,
        kImageFileReload = 3,   // also what a reload entry shows without an image of its own
        kImageViewEditorSubmenu = 21,
        kImageTagsComment = 41,
    };
    // Results of LoadInserterConfiguration.
    enum : int {
        kLoaded = 0,
        kNoList = -1,
        kUnreadable = -2,
        kNoRootElement = -3,
    };
    static constexpr int32_t kNoRootErrorCode = 2004120701;
    static constexpr int32_t kTooLargeErrorCode = 2026121601;
    // A configuration file larger than this is refused before it is read: reading
    // takes about twenty times its size in memory, and the program waits for it.
    // The largest shipped file is a few hundred KB.
    static constexpr int64_t kMaxConfigurationBytes = 8 * 1024 * 1024;
    static constexpr const char16_t* kRootElement = u"zovtaginserterconfiguration";
    static constexpr const char16_t* kPathSeparator = u"->";
    static constexpr const char16_t* kLongPathSeparator = u"-->>";

    ticlass() = default;
    ~ticlass() = default;
    ticlass(const ticlass&) = delete;
    ticlass& operator=(const ticlass&) = delete;

    // Reads the configuration into items (created when missing, emptied
    // first); errors receives the reader's chain of errors. A file over
    // kMaxConfigurationBytes is kUnreadable, with kTooLargeErrorCode.
    static int LoadInserterConfiguration(std::unique_ptr<PointerArrayManagerW>& items, const char16_t* path,
                                         ErrorStoreW& errors, uint32_t flags);
    // The escapes of an insert text: \\, \b, \r and \t; any other backslash stays.
    static std::u16string DecodeInsertText(const char16_t* text);
    // The menu tree the items make, as the toolbar shows it.
    static std::unique_ptr<InserterMenuTree> BuildMenuTree(const PointerArrayManagerW& items);
    // Rebuilds the toolbar's menus from the items; images come from imageOf.
    static void ConstructMenu2(InserterToolbar* toolbar, const PointerArrayManagerW* items, uint32_t flags,
                               const std::function<QIcon(int32_t image)>& imageOf);
    // The object name of the main-window item that lends an image, or null.
    static const char* ImageItemName(int32_t image);

    // The completion of an entry after reading: separator caption, caption
    // from the insert text, hint from the caption.
    void Normalize();
    StrStoreW MenuCaption() const;
    StrStoreW MenuHint() const;
    // The submenu path; throws without one.
    StrStoreW& GetSubmenuStrStore() const;
    bool IsSeparator() const { return flags & kSeparator; }
    // The texts and flags of a click (shift: SHIFT held; xhtml: the document is XHTML).
    InserterInsertion Insertion(bool shift, bool xhtml) const;

    StrStoreW caption;
    StrStoreW menu;
    StrStoreW insertText;
    StrStoreW hint;
    uint32_t flags = 0;
    int32_t command = kCommandInsert;
    int32_t image = kImageNone;
    std::unique_ptr<StrStoreW> shiftPrependText;
    std::unique_ptr<StrStoreW> submenuPath;
};

// The delete callback of an item list.
bool DeleteTiItem(void* item);
