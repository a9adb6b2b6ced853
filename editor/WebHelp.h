#pragma once
// The maker's context-help page and feedback form, opened in the engine's
// help display when the engine offers one, else in the desktop's browser;
// and the engine's own options dialog.

#include "foundation/StrStoreW.h"

#include <cstdint>

class QWidget;

// Where the maker's pages live: a deployment setting (ZOV_HELP_HOST overrides).
StrStoreW MakerPagesHost();

// "http://" host "/help.php?m=" id "&h=" text "&v=" version, the last two URL-encoded.
StrStoreW ContextHelpAddress(int32_t helpId, const char16_t* text);
// "https://" host "/markvane/webemailform.php?s=Feedback&v=" version, URL-encoded.
StrStoreW FeedbackFormAddress();

// The engine's help display's answer when something took the page.
inline constexpr int kPageOpened = 1;

// 1 when the page was opened; 0 for a negative id or an empty text, or when
// nothing could open it.
int OpenWebHelp(int32_t helpId, const char16_t* text);
// False when nothing could open the form.
bool OpenFeedbackForm();
// True when the engine's options dialog was closed with acceptance.
bool OpenValidatorOptions(QWidget* owner, int32_t page);
