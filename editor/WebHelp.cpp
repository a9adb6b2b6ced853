/*
 * Builds the addresses of the help page and the feedback form and opens them. Host, path and
 * URL-encoded version are joined into one address, which OpenAddress hands to the engine's display
 * or else to the desktop. The engine's options dialog is reached here too, with the shared
 * configuration handle.
 */
#include "editor/WebHelp.h"

#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/ProductVersion.h"
#include "foundation/PathProcessorW.h"
#include "foundation/StringFunctions.h"

#include <QByteArray>
#include <QString>

namespace {

constexpr char16_t kDefaultHost[] = u"www.nortavel.example";

// The engine's help display command for a web address.
constexpr int kDisplayWebAddress = 35001;

// The space before the edition word is encoded along with it, so the two parts can be joined
// without a raw space in the address.
StrStoreW EncodedVersion()
{
    StrStoreW version = UrlEncode(kEditorVersionText);
    const std::u16string edition = std::u16string(u" ") + kEditorEditionWord;
    version.appendString(UrlEncode(edition.c_str()));
    return version;
}

// Through the engine's help display when it offers one, else the desktop's
// browser. True when something took the page.
bool OpenAddress(const StrStoreW& address)
{
    // Once the engine offers its display, its answer is final: a refusal does not fall back to the
    // browser.
    if (EngineFunctions.ZOVDisplayHelp && EngineFunctions.ZOVDisplayHelpW) {
        MainFormServices* form = MainForm();
        return EngineFunctions.ZOVDisplayHelpW(form ? form->Window() : nullptr, kDisplayWebAddress,
                                               address.getString(), 0) == kPageOpened;
    }
    return OpenDocumentInShell(nullptr, address.getString(), 0) == 1;
}

} // namespace

StrStoreW MakerPagesHost()
{
    // Read at each call; a variable that is set but empty counts as unset.
    const QByteArray host = qgetenv("ZOV_HELP_HOST");
    return host.isEmpty() ? StrStoreW(kDefaultHost) : StrStoreW(QString::fromUtf8(host));
}

StrStoreW ContextHelpAddress(int32_t helpId, const char16_t* text)
{
    StrStoreW address(u"http://");
    address.appendString(MakerPagesHost());
    address.appendString(u"/help.php?m=");
    address.appendString(StrStoreW(int(helpId)));
    address.appendString(u"&h=");
    address.appendString(UrlEncode(text));
    address.appendString(u"&v=");
    address.appendString(EncodedVersion());
    return address;
}

StrStoreW FeedbackFormAddress()
{
    StrStoreW address(u"https://");
    address.appendString(MakerPagesHost());
    address.appendString(u"/markvane/webemailform.php?s=Feedback&v=");
    address.appendString(EncodedVersion());
    return address;
}

int OpenWebHelp(int32_t helpId, const char16_t* text)
{
    // A null text is stopped here, before UrlEncode gets it.
    if (helpId < 0 || !text || !*text)
        return 0;
    return OpenAddress(ContextHelpAddress(helpId, text)) ? 1 : 0;
}

bool OpenFeedbackForm()
{
    return OpenAddress(FeedbackFormAddress());
}

bool OpenValidatorOptions(QWidget* owner, int32_t page)
{
    const int configuration = GetEngineConfigHandle();
    // Without the engine function the answer is false, the same as for a dialog closed without
    // acceptance.
    return EngineFunctions.ZOVOpenValidatorOptions
           && EngineFunctions.ZOVOpenValidatorOptions(owner, configuration, page) == 1;
}
