#pragma once
// AddNewFileTabParmClass: what every part of the program gives the main
// window when it asks for a document to be opened in a tab: the tab strip
// (null for the current one), the file name or web address (null for a new
// blank document), where to put the new document, the code page to load
// with, and the flag word below. The block may own a copy of the name.

#include "foundation/StrStoreW.h"

#include <cstdint>
#include <memory>

class QTabBar;
class fileinfoclass;

class AddNewFileTabParmClass {
public:
    // Bits of Flags.
    enum : uint32_t {
        kLoadAsUntitled = 0x0001,      // the named file becomes the text of a new untitled document
        kTypeHtml = 0x0002,            // the document type is HTML (or the download's type)
        kAttachPendingWebInfo = 0x0004,
        kNoTypeQuestion = 0x0008,      // skip the recognizable-file-type question
        kMayDownload = 0x0010,         // a name beginning with "http://" is downloaded
        kNoValidation = 0x0040,
        kMoreFollow = 0x0100,          // passed for all but the last of several documents; tested nowhere
        kDontSelect = 0x0200,
        kNotRecent = 0x0400,           // not added to the recent lists
        kUnmodified = 0x0800,          // with kLoadAsUntitled: the document starts not modified
        kQuiet = 0x1000,
        kPlaceholder = 0x2000,         // a reusable placeholder document
        kKeepFocus = 0x4000,
        kFromRecentList = 0x8000,
    };
    // The flag words the program passes.
    enum : uint32_t {
        kPlaceholderOfEmptyStrip = 0x2100,
        kOneOfSeveral = 0x0300,
        kTemplate = 0x0C49,
        kReopenedAtStartup = 0x0748,
    };

    AddNewFileTabParmClass();
    // The block owns a copy of fileName; FileName points into it.
    explicit AddNewFileTabParmClass(const char16_t* fileName, uint32_t flags = 0, int32_t codePage = -1);
    ~AddNewFileTabParmClass();
    AddNewFileTabParmClass(const AddNewFileTabParmClass&) = delete;
    AddNewFileTabParmClass& operator=(const AddNewFileTabParmClass&) = delete;

    // Makes the block own a copy of name; FileName points into the copy (null for null).
    void SetOwnedName(const char16_t* name);

    QTabBar* TabControl = nullptr;
    const char16_t* FileName = nullptr;   // not owned unless it points into OwnedName
    fileinfoclass** OutDocument = nullptr;
    int32_t CodePage = -1;                // -1: detect
    uint32_t Flags = 0;
    std::unique_ptr<StrStoreW> OwnedName;
};
