#pragma once
// PrintCommands: print, print preview, page setup and printer setup of the
// focused editor view, the print title, the print options of the File menu
// and the error box of each command. The printer and the print task are the
// program's (volatileclass); this class drives them. It reaches the window
// only through PrintCommandsHost; the window reaches it through
// TZOVQEForm::Printing().

#include "foundation/StrStoreW.h"

#include <exception>
#include <functional>

class CommandTable;
class EditView;
class PrintCommandsHost;
class PrintTask;
class QAction;
class QMenu;
class QObject;
class QPrinter;
class QWidget;
struct CommandItems;

class PrintCommands {
public:
    // The printing commands, each with error texts of its own.
    enum PrintingAction : int {
        kPrintingPrint = 0,
        kPrintingPreview = 1,
        kPrintingPageSetup = 2,
        kPrintingPrinterSetup = 3,
    };

    explicit PrintCommands(PrintCommandsHost& host) : host_(host) {}
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // The commands of the items, and the check marks of the options submenu (null when this build lacks it).
    void RegisterCommands(CommandTable& commands, const CommandItems& items, QMenu* optionsSubmenu);

    // Both only for the focused editor view, after start-up.
    void FilePrintClick(QObject* sender);
    void FilePrintPreviewClick(QObject* sender);
    // The printer's title and the print task's options for the view; throws
    // Exception when the printer or the print task cannot be made.
    void PreparePrintTask(EditView* view);
    // The title PreparePrintTask gives the printer: the view's document by
    // path or web address, then " - " and the program's name.
    StrStoreW PrintTitle(EditView* view);
    void FilePageSetupClick(QObject* sender);
    void FilePrinterSetupClick(QObject* sender);
    void FilePrintOptionsSubmenuPopup();
    void FilePrintLineNumbersClick();
    void FilePrintHiddenTextClick();
    void FilePrintSpecialCharsClick();
    // The preview window's position from and to the settings.
    void LMDPrintPreviewDialog1Show(QWidget* dialog);
    void LMDPrintPreviewDialog1Close(QWidget* dialog);

private:
    // Runs the work of a PrintingAction; an error is shown in that action's box: false.
    bool RunPrintingAction(int action, const std::function<void()>& work);
    void ShowPrintingError(int action, const std::exception& error);
    // The print dialog, then the print of the view's text; throws as PrintTask::Print does.
    void PrintViewText(EditView* view);
    // Qt's preview window over the task's pages: IDOK when its print button closed it, else IDCANCEL.
    int ShowPrintPreview(PrintTask& task, QPrinter& printer);

    PrintCommandsHost& host_;
    // The options submenu's items, ticked from the print flags as it opens.
    QAction* hiddenTextItem_ = nullptr;
    QAction* lineNumbersItem_ = nullptr;
    QAction* specialCharsItem_ = nullptr;
};
