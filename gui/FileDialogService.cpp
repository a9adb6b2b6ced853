/*
 * Gets an answer for an open or save dialog and logs it when a log file is set. The responder held
 * here, the dialog script and a function that shows a window are handed to AnswerDialog, and the
 * outcome is adjusted if the script wants the user to decide. The plain RunFileDialog supplies a
 * QFileDialog as that window, then joins the same path as a caller's own window. The installed
 * responder is the state that lasts from one call to the next.
 */
#include "gui/FileDialogService.h"

#include "gui/DialogEnvironment.h"

#include <QApplication>
#include <QFileDialog>

#include <cstdio>
#include <utility>

namespace platform {
namespace {

// A local static is built at its first use, so the responder exists however early it is installed.
// The reference lets SetFileDialogResponder replace it in place.
FileDialogResponder& FileResponder()
{
    static FileDialogResponder responder;
    return responder;
}

void Prepare(QFileDialog& dialog, const FileDialogDescription& description)
{
    dialog.setWindowTitle(description.caption);
    if (!description.folder.isEmpty())
        dialog.setDirectory(description.folder);
    const QStringList filters = NameFiltersOf(description.filter);
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters[1]. An index outside the list selects nothing
    // here and leaves the choice to Qt.
    if (description.filterIndex >= 1 && description.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[description.filterIndex - 1]);
    dialog.setDefaultSuffix(description.defaultExtension);
    if (description.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks itself, with its own words, before a file is overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(description.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // Comes after setDirectory because fileName may be a whole path, whose folder then takes the
    // place of the one set above.
    if (!description.fileName.isEmpty())
        dialog.selectFile(description.fileName);
}

// Shows a Qt file dialog; without a widget application there is nothing to
// show it on, and the dialog is cancelled. The encoding stays the one offered.
FileDialogAnswer ShowFileDialog(const FileDialogDescription& description)
{
    // Starting from the cancelled answer lets both early returns below hand it back as it is;
    // accepting changes just the files, the flag and the filter.
    FileDialogAnswer answer = CancelledFileAnswer(description);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: no window to show the file dialog on\n", description.caption.toUtf8().constData());
        return answer;
    }
    QWidget* owner = static_cast<QWidget*>(description.owner);
    // The owner may be a child widget; its top-level window becomes the parent, and without an
    // owner the dialog has none.
    QFileDialog dialog(owner ? owner->window() : nullptr);
    Prepare(dialog, description);
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.accepted = true;
    answer.files = dialog.selectedFiles();
    // Back to counting from 1: the first filter, at position 0, is reported as 1. With no filters
    // the search gives -1 and the offered index stays.
    const qsizetype filter = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    if (filter >= 0)
        answer.filterIndex = int(filter) + 1;
    return answer;
}

} // namespace

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder)
{
    // Returns the previous responder, so a caller can put it back when done.
    return std::exchange(FileResponder(), std::move(responder));
}

FileDialogAnswer RunFileDialog(const FileDialogDescription& description)
{
    return RunFileDialog(description, [&description] { return ShowFileDialog(description); });
}

FileDialogAnswer RunFileDialog(const FileDialogDescription& description, const std::function<FileDialogAnswer()>& show)
{
    // Set by the script callback when a rule leaves this dialog to the user. The window is then
    // run after AnswerDialog has returned, and its answer replaces the one the script gave.
    bool showToUser = false;
    DialogOutcome<FileDialogAnswer> outcome = AnswerDialog<FileDialogDescription, FileDialogAnswer>(
        description, FileResponder(),
        [&description, &showToUser](const DialogScript& script) {
            showToUser = script.ShowsFile(description);
            return script.AnswerFile(description);
        },
        [&description] { return CancelledFileAnswer(description); }, show);
    if (showToUser) {
        outcome.answer = show();
        outcome.source = QStringLiteral("user");
    }
    // Logged last, so that the line holds the final answer and its source, including one the user
    // gave after the script passed the dialog on.
    if (!DialogEnvironment().logFile.isEmpty())
        AppendToDialogLog(FileDialogLogLine(description, outcome.answer, outcome.source, outcome.matched));
    return outcome.answer;
}

} // namespace platform
