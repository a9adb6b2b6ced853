#pragma once
// OlmTDInfo: what a message dialog needs beyond its text and caption: a main
// instruction, a footer with its icon, expandable details, buttons of the
// caller's own or a fixed set of them, a verification box, an input field,
// and parts shown only once. A record usually lives on the caller's stack for
// one dialog; one kept across dialogs shows its once-parts in the next
// dialog only.

#include "foundation/StrStoreW.h"
#include "foundation/StringArrayStoreW.h"

#include <cstdint>
#include <memory>

class QWidget;

class OlmTDInfo {
public:
    // displayFlags bits.
    enum : uint32_t {
        kHyperlinks = 0x01,          // <a href> anchors in the texts are links
        kProgressBar = 0x02,         // a busy progress bar
        kCommandLinks = 0x04,        // own buttons as command links
        kAddCancel = 0x08,
        kRemoveOk = 0x10,
        kInstructionOnce = 0x20,     // cleared, with this bit, after a dialog has shown it
        kFooterOnce = 0x40,
        kExpandedOnce = 0x80,
        kVerifyChecked = 0x100,      // read when a dialog starts, set to the box's state when it closes
        kSaveButtons = 0x200,        // "&Save", "Do&n't Save"
        kNoCancelInSet = 0x400,      // with kSaveButtons or kReloadButtons: no Cancel
        kReloadButtons = 0x800,      // "&Reload", "Do&n't Reload"
        kReloadAllButton = 0x1000,   // with kReloadButtons: "Reload &All"
    };
    // Flags of the footer and expanded-text setters.
    enum : uint32_t {
        kShowOnce = 0x1,
        kWithHyperlinks = 0x2,
    };
    static constexpr uint32_t kVerifyTicked = 0x1;   // verifyState bit
    static constexpr uint8_t kNoInput = 6;

    OlmTDInfo();
    ~OlmTDInfo();
    OlmTDInfo(const OlmTDInfo&) = delete;
    OlmTDInfo& operator=(const OlmTDInfo&) = delete;

    void SetInstruction(const char16_t* text);
    void SetInstructionOnce(const char16_t* text);
    void SetFooterInfo(const char16_t* text, uint32_t flags);
    void SetFooterWarning(const char16_t* text, uint32_t flags);
    // Which footer SetChangesWillBeLostFooter sets; other values do nothing.
    static constexpr int kChangesLostFooter = 1;   // the warning "Changes will be lost if not saved."
    void SetChangesWillBeLostFooter(int n);
    void SetExpandedText(const char16_t* text, uint32_t flags);
    // Appends a caption (null is ignored); own buttons are numbered from 100
    // after those of a fixed set.
    void AddCustomButton(const char16_t* caption);
    // The window that owns the dialog; none leaves the dialog to find its own.
    void SetOwner(QWidget* owner)
    {
        ownerHandle = owner;
        useOwnerHandle = owner != nullptr;
    }

    StrStoreW instruction;
    StrStoreW footer;
    StrStoreW expandedText;
    int32_t footerIcon = 0;            // 0 none, 1 warning, 4 information
    uint32_t displayFlags = kHyperlinks;
    uint32_t verifyState = 0;
    int32_t defaultButton = -1;        // -1: the dialog's own default
    std::unique_ptr<StringArrayStoreW> customButtons;
    QWidget* ownerHandle = nullptr;
    uint8_t useOwnerHandle = 0;
    uint8_t inputType = kNoInput;      // otherwise 0 line, 1 memo, 2 editable combo, 3 combo list, 4 date, 5 custom
    StrStoreW inputText;               // initial text; the entered text after the input dialog
    std::unique_ptr<StrStoreW> verifyText;

private:
    void SetFooter(const char16_t* text, uint32_t flags, int32_t icon);
};
