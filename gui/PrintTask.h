#pragma once
// The print task for editor views: prints the text of a view on the printer
// of PrinterSettings. It prints from a hidden view of its own on the same
// text, set up like the user's view and then from the print options, so that
// printing line numbers or special symbols never changes what the user sees.
//
// Scintilla lays out folded lines like any other when it prints, so the
// hidden (folded) text is always printed, whatever printHiddenText says.

#include <memory>

class EditView;
class PrinterSettings;

class PrintTask {
public:
    // The failure of a print that has no printer to go to.
    static constexpr char16_t kNoDefaultPrinter[] = u"Invalid (or not set) default system printer";

    explicit PrintTask(PrinterSettings& printer);
    ~PrintTask();
    PrintTask(const PrintTask&) = delete;
    PrintTask& operator=(const PrintTask&) = delete;

    bool printLineNumbers = false;
    bool printHiddenText = true;
    bool printSpecialChars = false;

    PrinterSettings& printer() { return printer_; }

    // Takes the view's text and look, and the options as they are now, and
    // hands the printer the page templates of the settings.
    void Prepare(const EditView& view);
    bool IsPrepared() const { return view_ != nullptr; }
    // The hidden view goes; nothing is printed until the next Prepare.
    void Release();

    // Prints the prepared text; the pages of the document. Throws Exception
    // with the reason when there is nothing to print to, the printer cannot
    // start (an output file that cannot be written) or stops.
    int Print();
    // Paints the prepared pages on the printer while a print preview has
    // taken its output; false when they could not be painted.
    bool PaintPreview();

    // The hidden view the pages are laid out from, while prepared.
    const EditView* PrintView() const { return view_.get(); }

private:
    PrinterSettings& printer_;
    std::unique_ptr<EditView> view_;
};
