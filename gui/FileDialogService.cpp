#include "gui/FileDialogService.h"

#include "gui/DialogEnvironment.h"

#include <QApplication>
#include <QFileDialog>

#include <cstdio>
#include <utility>

namespace platform {
namespace {

FileDialogResponder& Responder()
{
    static FileDialogResponder responder;
    return responder;
}

void Prepare(QFileDialog& dialog, const FileDialogDescription& spec)
{
    dialog.setWindowTitle(spec.caption);
    if (!spec.folder.isEmpty())
        dialog.setDirectory(spec.folder);
    const QStringList filters = NameFiltersOf(spec.filter);
    dialog.setNameFilters(filters);
    if (spec.filterIndex >= 1 && spec.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[spec.filterIndex - 1]);
    dialog.setDefaultSuffix(spec.defaultExtension);
    if (spec.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks itself, with its own words, before a file is overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(spec.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!spec.fileName.isEmpty())
        dialog.selectFile(spec.fileName);
}

// Shows a Qt file dialog; without a widget application there is nothing to
// show it on, and the dialog is cancelled. The encoding stays the one offered.
FileDialogAnswer ShowFileDialog(const FileDialogDescription& spec)
{
    FileDialogAnswer answer = CancelledFileAnswer(spec);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: no window to show the file dialog on\n", spec.caption.toUtf8().constData());
        return answer;
    }
    QWidget* owner = static_cast<QWidget*>(spec.owner);
    QFileDialog dialog(owner ? owner->window() : nullptr);
    Prepare(dialog, spec);
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.accepted = true;
    answer.files = dialog.selectedFiles();
    const qsizetype filter = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    if (filter >= 0)
        answer.filterIndex = int(filter) + 1;
    return answer;
}

} // namespace

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder)
{
    return std::exchange(Responder(), std::move(responder));
}

FileDialogAnswer RunFileDialog(const FileDialogDescription& spec)
{
    return RunFileDialog(spec, [&spec] { return ShowFileDialog(spec); });
}

FileDialogAnswer RunFileDialog(const FileDialogDescription& spec, const std::function<FileDialogAnswer()>& show)
{
    const DialogOutcome<FileDialogAnswer> outcome = AnswerDialog<FileDialogDescription, FileDialogAnswer>(
        spec, Responder(), [&spec](const DialogScript& script) { return script.AnswerFile(spec); },
        [&spec] { return CancelledFileAnswer(spec); }, show);
    if (!DialogEnvironment().logFile.isEmpty())
        AppendToDialogLog(FileDialogLogLine(spec, outcome.answer, outcome.source, outcome.matched));
    return outcome.answer;
}

} // namespace platform
