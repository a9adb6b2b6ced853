#pragma once
// What a file dialog asks and how it was answered, apart from any widget:
// the program describes its open or save dialog in a FileDialogDescription, and the
// file-dialog service (FileDialogService.h) has a responder, the dialog
// script or the user answer it with a FileDialogAnswer.
//
// The kinds of dialogs that choose files, encodings, colours, fonts or
// printers all pass through that one service; each kind names itself here
// and uses the fields that concern it. The open and save dialogs may ask for
// an encoding together with the files (the encoding dialog around them).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform {

enum class FileDialogKind {
    Open,   // one or several existing files
    Save,   // one file name; the program itself asks before overwriting
};

struct FileDialogDescription {
    FileDialogKind kind = FileDialogKind::Open;
    // The window the dialog belongs to (a QWidget), or null.
    void* owner = nullptr;
    QString caption;
    QString folder;            // where the dialog starts
    QString fileName;          // the name it offers (in folder, or a whole path)
    // The program's filter text: description and patterns in turn, all
    // separated by "|", the patterns of one entry by ";" (or ",").
    QString filter;
    int filterIndex = 1;       // the entry offered, from 1
    QString defaultExtension;  // without the dot; empty for none
    bool multiSelect = false;
    // The encoding is chosen with the file(s): codePage is the one offered
    // (-1 detects), and for saving the byte-order mark with it.
    bool chooseEncoding = false;
    int32_t codePage = -1;
    bool signature = false;
};

struct FileDialogAnswer {
    bool accepted = false;
    QStringList files;         // whole paths, in the order chosen
    int filterIndex = 1;
    int32_t codePage = -1;     // the chosen encoding (the offered one unless chooseEncoding)
    bool signature = false;
};

// The answer when nobody chooses: cancelled, with what was offered.
FileDialogAnswer CancelledFileAnswer(const FileDialogDescription& description);

// The filter text as the name filters of a Qt file dialog: "Web Files (*.htm *.html)";
// "*.*" becomes "*", as a file name here need not have an extension.
QStringList NameFiltersOf(const QString& filter);

// One line of JSON describing the dialog and its answer (no line break);
// source and matched as for the message dialogs (DialogDescription.h).
QByteArray FileDialogLogLine(const FileDialogDescription& description, const FileDialogAnswer& answer,
                             const QString& source, bool matched);

} // namespace platform
