/*
 * Shows the engine's dialogs and reduces their answers to small integers. Describe gathers a
 * dialog's texts and buttons, Answer has the platform layer run it, and the public functions
 * translate the button that comes back. RunWindow takes the same path for a window built here,
 * passing a callback that shows it. The owner may be null throughout, and HasWidgets tells whether
 * the process can show widgets at all.
 */
#include "engine/core/EngineMessageBoxes.h"

#include "engine/worker/WorkerProtocol.h"

#include "platform/SystemMessageBox.h"
#include "gui/DialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using platform::DialogButton;
using platform::DialogDescription;

namespace {

enum ButtonId : int {
    kOk = platform::IDOK,
    kCancel = platform::IDCANCEL,
    kYes = platform::IDYES,
    kNo = platform::IDNO,
    kCheckForUpdates = platform::kFirstCustomButton,
};

// `defaultButton` and `escapeAnswer` are button ids, not positions in `buttons`. They may differ,
// so that leaving a question can mean something other than its default. An `icon` of 0 asks for
// none.
DialogDescription Describe(QWidget* owner, const QString& caption, const QString& instruction, const QString& content,
                std::vector<DialogButton> buttons, int defaultButton, int escapeAnswer, uint32_t icon)
{
    DialogDescription description;
    description.owner = owner;
    description.caption = caption;
    description.instruction = instruction;
    description.content = content;
    description.buttons = std::move(buttons);
    description.defaultButton = defaultButton;
    description.escapeAnswer = escapeAnswer;
    description.icon = icon;
    return description;
}

// The script is read again for every dialog of the engine: dialogs are rare,
// and a test may change the script between them.
int Answer(const DialogDescription& description, const std::function<platform::DialogAnswer()>& show)
{
    platform::ReloadDialogEnvironment();
    // An empty `show` selects the overload without a callback. No answer becomes 0, and callers
    // test for the one button they act on, so it counts as not chosen.
    const std::optional<platform::DialogAnswer> answer =
        show ? platform::RunDialog(description, show) : platform::RunDialog(description);
    return answer ? answer->button : 0;
}

// The last four digits are the minor part, padded with zeros: 110230 gives "11.0230" and 110005
// gives "11.0005".
QString VersionText(int version)
{
    return QString::asprintf("%d.%04d", version / 10000, version % 10000);
}

} // namespace

namespace EngineMessageBoxes {

bool HasWidgets()
{
    // The host may have no application object or one without widgets; the cast gives null in both
    // cases.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QWidget* OwnerWidget(void* owner)
{
    // The cast is unchecked: the pointer must have been made from a QWidget pointer, since one to
    // another base of the same object could have a different address.
    if (owner)
        return static_cast<QWidget*>(owner);
    return HasWidgets() ? QApplication::activeWindow() : nullptr;
}

void RouteSystemMessageBoxes()
{
    // The initializer of a static local runs once, so repeated calls route only the first time.
    // The comma expression merely supplies a value to store.
    static const bool routed = (platform::RouteSystemMessageBoxes(), true);
    (void)routed;
}

int RunWindow(const DialogDescription& description, const std::function<int()>& show)
{
    return Answer(description, [&] {
        // Starts from the unchosen answer, which stands when the process has no widgets and the
        // window cannot be built.
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        if (HasWidgets())
            answer.button = show();
        return answer;
    });
}

int ShowAbout(QWidget* owner, bool offerUpdateCheck, int engineVersion)
{
    std::vector<DialogButton> buttons;
    if (offerUpdateCheck)
        buttons.push_back({kCheckForUpdates, QStringLiteral("Check for &Updates")});
    buttons.push_back({kOk, QStringLiteral("OK")});
    const DialogDescription description =
        Describe(owner, QStringLiteral("About Markvane Zaru"), QStringLiteral("Markvane Zaru 11.02"),
             QStringLiteral("Integrated editor 11.0230, validator engine %1.\n\n"
                            "HTML and XHTML documents are checked with HTML Tidy; style sheets and scripts with "
                            "the engine's own checks. Each check runs apart from the editor, so no document can "
                            "stop it.")
                 .arg(VersionText(engineVersion)),
             std::move(buttons), kOk, kOk, platform::MB_ICONINFORMATION);
    const int answer = Answer(description, nullptr);
    // The button's id counts only when the button was offered, so a caller that did not offer it
    // gets 0.
    return offerUpdateCheck && answer == kCheckForUpdates ? 1 : 0;
}

void ShowResultsQuickHelp(QWidget* owner)
{
    // With OK as the only button, the answer carries no information and is dropped.
    Answer(Describe(owner, QStringLiteral("Markvane: Results Quick Help"), QStringLiteral("Reading the results."),
                QStringLiteral("Each line of the results is one message of the validator: its type (error, warning, "
                               "message or comment), the line and the character in the document where it applies, "
                               "and its text.\n\nSelect a message to go to its place in the document. Fix the errors "
                               "first: one error often causes several messages further on. Validate again after "
                               "editing to bring the results up to date."),
                {{kOk, QStringLiteral("OK")}}, kOk, kOk, platform::MB_ICONINFORMATION),
           nullptr);
}

int AskBeforeCleanup(QWidget* owner)
{
    // Yes is the default button but escape answers No, so dismissing the question leaves the
    // document as it is.
    const DialogDescription description =
        Describe(owner, QStringLiteral("Markvane: Clean Up Document?"),
             QStringLiteral("Clean up this document with HTML Tidy?"),
             QStringLiteral("HTML Tidy rewrites the whole document: it repairs the markup and may change its layout. "
                            "The change can be undone with \"Undo Last Major Change\".\n\nDo you want to continue?"),
             {{kYes, QStringLiteral("&Yes")}, {kNo, QStringLiteral("&No")}}, kYes, kNo, platform::MB_ICONQUESTION);
    return Answer(description, nullptr) == kYes ? 1 : 0;
}

int AskCleanupOptions(QWidget* owner)
{
    // Declared outside the callback, which writes them while the return below reads them. They
    // also preset the check boxes, and they are the result if OK comes back without the window
    // having run.
    bool indent = true;
    bool xhtml = false;
    const DialogDescription description = Describe(owner, QStringLiteral("Markvane: HTML Tidy Options"),
                                 QStringLiteral("Choose how the document is written."),
                                 QStringLiteral("Indent the markup; write XHTML."),
                                 {{kOk, QStringLiteral("OK")}, {kCancel, QStringLiteral("Cancel")}}, kOk, kCancel, 0);
    const int answer = RunWindow(description, [&] {
        // The window lives on the stack and owns its child widgets, so the check boxes must be
        // read before the callback returns.
        QDialog window(owner);
        window.setWindowTitle(description.caption);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(description.instruction, &window));
        auto* indentBox = new QCheckBox(QStringLiteral("&Indent the markup"), &window);
        indentBox->setChecked(indent);
        auto* xhtmlBox = new QCheckBox(QStringLiteral("Write &XHTML"), &window);
        xhtmlBox->setChecked(xhtml);
        layout->addWidget(indentBox);
        layout->addWidget(xhtmlBox);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
        layout->addWidget(buttons);
        // Leaves before the boxes are read, so a cancelled window does not change the two options.
        if (window.exec() != QDialog::Accepted)
            return int(kCancel);
        indent = indentBox->isChecked();
        xhtml = xhtmlBox->isChecked();
        return int(kOk);
    });
    // Cancelling needs a value of its own, because OK with both boxes cleared gives 0, a valid set
    // of flags. With only the first box checked the result is kCleanupIndent.
    if (answer != kOk)
        return -1;
    return int((indent ? kCleanupIndent : 0u) | (xhtml ? kCleanupXhtml : 0u));
}

void ShowMissingHelpTopic(QWidget* owner, const QString& topic, const QString& folder)
{
    // Both texts go into one arg call, which replaces the markers in a single pass: a topic name
    // that itself contains "%2" is shown as it is, not filled with the folder.
    Answer(Describe(owner, QStringLiteral("Markvane: Help Topic Not Found"), QStringLiteral("Help topic not found."),
                QStringLiteral("The help topic \"%1\" is not installed in \"%2\".").arg(topic, folder),
                {{kOk, QStringLiteral("OK")}}, kOk, kOk, platform::MB_ICONINFORMATION),
           nullptr);
}

} // namespace EngineMessageBoxes
