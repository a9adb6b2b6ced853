/*
 * Builds the engine's message boxes and turns the pressed button into the result each caller
 * expects. The functions fill a DialogText and pass it, most through ShowMessageBox, to
 * EngineDialogService::Run, which may answer without calling the function that opens the window.
 * Default buttons therefore also decide what happens in runs without a user.
 */
#include "engine/EngineMessageBoxes.h"

#include "engine/EngineDialogService.h"
#include "engine/WorkerProtocol.h"

#include "platform/SystemMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace {

// The first four equal the Windows button ids, because ShowSystemMessage sends IDOK, IDYES and the
// like through the same RoleOf. kCheckForUpdates lies outside that range.
enum ButtonId : int { kOk = 1, kCancel = 2, kYes = 6, kNo = 7, kCheckForUpdates = 100 };

// The role affects how Qt orders the buttons and what Escape does: a sole button with the reject
// role is the one Escape presses.
QMessageBox::ButtonRole RoleOf(int id)
{
    switch (id) {
    case kOk:
    case kYes: return QMessageBox::AcceptRole;
    case kCancel:
    case kNo: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

// Shows the dialog as a message box and answers the id of the pressed button.
int ShowMessageBox(QWidget* owner, const DialogText& dialog, QMessageBox::Icon icon)
{
    // Capturing by reference works because Run calls the function before it returns, while the
    // locals here still exist.
    return EngineDialogService::Run(dialog, [&] {
        QMessageBox box(icon, dialog.caption, dialog.instruction, QMessageBox::NoButton, owner);
        box.setInformativeText(dialog.content);
        std::map<QAbstractButton*, int> ids;
        for (const DialogButton& button : dialog.buttons) {
            QPushButton* widget = box.addButton(button.caption, RoleOf(button.id));
            ids[widget] = button.id;
            if (button.id == dialog.defaultButton)
                box.setDefaultButton(widget);
        }
        box.exec();
        const auto pressed = ids.find(box.clickedButton());
        // If no known button was clicked, the default button's id is returned.
        return pressed == ids.end() ? dialog.defaultButton : pressed->second;
    });
}

// A plain box: its buttons and icon from the Windows style bits the base classes pass.
int ShowSystemMessage(void* owner, std::u16string_view text, std::u16string_view caption, uint32_t style)
{
    using namespace platform;
    // The text goes into content and instruction stays empty, so script rules for plain boxes have
    // to use the content, text, caption or any field.
    DialogText dialog{QStringLiteral("plain"), QString::fromStdU16String(std::u16string(caption)), QString(),
                      QString::fromStdU16String(std::u16string(text)), {}, IDOK};
    // The low four bits choose the buttons and the next four the icon: 0x24 splits into 4,
    // MB_YESNO, and 0x20, MB_ICONQUESTION. Other style bits are not read, and button sets not
    // listed here get a single OK.
    switch (style & 0xF) {
    case MB_OKCANCEL:
        dialog.buttons = {{IDOK, QStringLiteral("OK")}, {IDCANCEL, QStringLiteral("Cancel")}};
        break;
    case MB_YESNO:
        dialog.buttons = {{IDYES, QStringLiteral("&Yes")}, {IDNO, QStringLiteral("&No")}};
        dialog.defaultButton = IDYES;
        break;
    case MB_YESNOCANCEL:
        dialog.buttons = {{IDYES, QStringLiteral("&Yes")}, {IDNO, QStringLiteral("&No")}, {IDCANCEL, QStringLiteral("Cancel")}};
        dialog.defaultButton = IDYES;
        break;
    default:
        dialog.buttons = {{IDOK, QStringLiteral("OK")}};
        break;
    }
    const uint32_t icon = style & 0xF0;
    return ShowMessageBox(EngineMessageBoxes::OwnerWidget(owner), dialog,
                          icon == MB_ICONERROR         ? QMessageBox::Critical
                          : icon == MB_ICONQUESTION    ? QMessageBox::Question
                          : icon == MB_ICONWARNING     ? QMessageBox::Warning
                          : icon == MB_ICONINFORMATION ? QMessageBox::Information
                                                       : QMessageBox::NoIcon);
}

// The last four digits are the fraction, padded with zeros: 110230 becomes "11.0230".
QString VersionText(int version)
{
    return QString::asprintf("%d.%04d", version / 10000, version % 10000);
}

} // namespace

namespace EngineMessageBoxes {

void InstallSystemMessageBoxes()
{
    // The static initializer runs once per process, so calling this repeatedly installs the
    // handler a single time.
    static const bool installed = (platform::SetSystemMessageBoxHandler(ShowSystemMessage), true);
    (void)installed;
}

QWidget* OwnerWidget(void* owner)
{
    // The cast from void* cannot adjust the pointer, so callers must pass one that was a QWidget*
    // when it was converted.
    if (owner)
        return static_cast<QWidget*>(owner);
    // QApplication::activeWindow needs a GUI application; without one the box simply gets no
    // owner.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

int ShowAbout(QWidget* owner, bool offerUpdateCheck, int engineVersion)
{
    DialogText dialog{QStringLiteral("about"), QStringLiteral("About Markvane Zaru"),
                      QStringLiteral("Markvane Zaru 11.02"),
                      QStringLiteral("Integrated editor 11.0230, validator engine %1.\n\n"
                                     "HTML and XHTML documents are checked with HTML Tidy; style sheets and "
                                     "scripts with the engine's own checks. Each check runs apart from the editor, "
                                     "so no document can stop it.")
                          .arg(VersionText(engineVersion)),
                      {},
                      kOk};
    // Added before OK, yet kOk stays the default, so an unattended run never asks for an update
    // check.
    if (offerUpdateCheck)
        dialog.buttons.push_back({kCheckForUpdates, QStringLiteral("Check for &Updates")});
    dialog.buttons.push_back({kOk, QStringLiteral("OK")});
    return ShowMessageBox(owner, dialog, QMessageBox::Information) == kCheckForUpdates ? 1 : 0;
}

void ShowResultsQuickHelp(QWidget* owner)
{
    const DialogText dialog{
        QStringLiteral("quick-help"), QStringLiteral("Markvane: Results Quick Help"),
        QStringLiteral("Reading the results."),
        QStringLiteral("Each line of the results is one message of the validator: its type (error, warning, "
                       "message or comment), the line and the character in the document where it applies, and "
                       "its text.\n\nSelect a message to go to its place in the document. Fix the errors first: "
                       "one error often causes several messages further on. Validate again after editing to "
                       "bring the results up to date."),
        {{kOk, QStringLiteral("OK")}},
        kOk};
    ShowMessageBox(owner, dialog, QMessageBox::Information);
}

// Returns 1 to go ahead and 0 to leave the document alone. As kYes is the default, a run without a
// script or a GUI goes ahead.
int AskBeforeCleanup(QWidget* owner)
{
    const DialogText dialog{
        QStringLiteral("question"), QStringLiteral("Markvane: Clean Up Document?"),
        QStringLiteral("Clean up this document with HTML Tidy?"),
        QStringLiteral("HTML Tidy rewrites the whole document: it repairs the markup and may change its layout. "
                       "The change can be undone with \"Undo Last Major Change\".\n\nDo you want to continue?"),
        {{kYes, QStringLiteral("&Yes")}, {kNo, QStringLiteral("&No")}},
        kYes};
    return ShowMessageBox(owner, dialog, QMessageBox::Question) == kYes ? 1 : 0;
}

int AskCleanupOptions(QWidget* owner)
{
    // These are the initial states of the check boxes and also the result when Run answers OK
    // without opening the window: kCleanupIndent alone.
    bool indent = true;
    bool xhtml = false;
    // Content and buttons serve the script and the log here. The window builds its own buttons, so
    // the two sets have to be kept in step.
    const DialogText dialog{QStringLiteral("cleanup-options"), QStringLiteral("Markvane: HTML Tidy Options"),
                            QStringLiteral("Choose how the document is written."),
                            QStringLiteral("Indent the markup; write XHTML."),
                            {{kOk, QStringLiteral("OK")}, {kCancel, QStringLiteral("Cancel")}},
                            kOk};
    const int answer = EngineDialogService::Run(dialog, [&] {
        QDialog window(owner);
        window.setWindowTitle(dialog.caption);
        // The layout and the widgets belong to window and are destroyed with it, so nothing is
        // deleted by hand.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(dialog.instruction, &window));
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
        if (window.exec() != QDialog::Accepted)
            return int(kCancel);
        // Read while the window still exists, and only after OK, so cancelling leaves the choices
        // untouched.
        indent = indentBox->isChecked();
        xhtml = xhtmlBox->isChecked();
        return int(kOk);
    });
    // Cancelling needs a value of its own, because 0 is a valid choice with both boxes cleared.
    if (answer != kOk)
        return -1;
    return int((indent ? kCleanupIndent : 0u) | (xhtml ? kCleanupXhtml : 0u));
}

void ShowMissingHelpTopic(QWidget* owner, const QString& topic, const QString& folder)
{
    // Passing both values to one arg call replaces the markers in a single pass, so a "%2" inside
    // the topic name is not filled in.
    const DialogText dialog{QStringLiteral("message"), QStringLiteral("Markvane: Help Topic Not Found"),
                            QStringLiteral("Help topic not found."),
                            QStringLiteral("The help topic \"%1\" is not installed in \"%2\".").arg(topic, folder),
                            {{kOk, QStringLiteral("OK")}},
                            kOk};
    ShowMessageBox(owner, dialog, QMessageBox::Information);
}

} // namespace EngineMessageBoxes
