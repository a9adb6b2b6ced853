/*
 * Fills the record's texts and turns the setters' flags into displayFlags bits, which the setters
 * only ever add.
 */
#include "editor/OlmTDInfo.h"

#include "gui/DialogDescription.h"

OlmTDInfo::OlmTDInfo() = default;

OlmTDInfo::~OlmTDInfo() = default;

void OlmTDInfo::SetInstruction(const char16_t* text) { instruction.setString(text); }

// A later plain SetInstruction replaces the text but leaves the once bit set.
void OlmTDInfo::SetInstructionOnce(const char16_t* text)
{
    SetInstruction(text);
    displayFlags |= kInstructionOnce;
}

// Shared by both footer setters, which differ only in the icon. Calling it again without kShowOnce
// does not take back an earlier kFooterOnce.
void OlmTDInfo::SetFooter(const char16_t* text, uint32_t flags, int32_t icon)
{
    footer.setString(text);
    footerIcon = icon;
    if (flags & kShowOnce)
        displayFlags |= kFooterOnce;
    // A new record already has this bit, so the flag matters only after a caller has cleared it.
    if (flags & kWithHyperlinks)
        displayFlags |= kHyperlinks;
}

void OlmTDInfo::SetFooterInfo(const char16_t* text, uint32_t flags) { SetFooter(text, flags, platform::kFooterInformationIcon); }

void OlmTDInfo::SetFooterWarning(const char16_t* text, uint32_t flags) { SetFooter(text, flags, platform::kFooterWarningIcon); }

void OlmTDInfo::SetChangesWillBeLostFooter(int n)
{
    if (n == kChangesLostFooter)
        SetFooterWarning(u"Changes will be lost if not saved.", 0);
}

void OlmTDInfo::SetExpandedText(const char16_t* text, uint32_t flags)
{
    expandedText.setString(text);
    if (flags & kShowOnce)
        displayFlags |= kExpandedOnce;
    if (flags & kWithHyperlinks)
        displayFlags |= kHyperlinks;
}

void OlmTDInfo::AddCustomButton(const char16_t* caption)
{
    if (!caption)
        return;
    // Created with the first caption, so customButtons stays null while no button was added.
    if (!customButtons)
        customButtons = std::make_unique<StringArrayStoreW>(-1);
    customButtons->addStringEx2(caption, StringArrayStoreW::PtrWideText, nullptr,
                                StringArrayStoreW::AddAtEnd | StringArrayStoreW::AddEmptyText);
}
