#include "gui/PrintTask.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/PrinterSettings.h"
#include "gui/ReadableColors.h"
#include "platform/Exception.h"

#include <QPainter>

namespace {

[[noreturn]] void Fail(const QString& reason)
{
    throw Exception(reason.toStdU16String());
}

// Paper is white, and the coloured backgrounds of marked lines are not
// printed: their text keeps its own colours instead of the ones chosen to
// read on those backgrounds, and every colour is one that reads on white.
void MakeReadableOnPaper(EditView& view)
{
    using Sci = QsciScintillaBase;
    for (int indicator = EditDocument::kTextColorIndicatorBase + 1; indicator <= EditDocument::kFlashTextIndicator;
         ++indicator)
        view.SendScintilla(Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_HIDDEN);
    const QColor paper(Qt::white);
    for (int style = 0; style <= Sci::STYLE_MAX; ++style) {
        const long bgr = view.SendScintilla(Sci::SCI_STYLEGETFORE, style);
        const QColor text(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
        view.SendScintilla(Sci::SCI_STYLESETFORE, style, ReadableTextColor(text, paper));
    }
}

} // namespace

PrintTask::PrintTask(PrinterSettings& printer) : printer_(printer) {}

PrintTask::~PrintTask() = default;

void PrintTask::Prepare(const EditView& view)
{
    Release();
    auto print = std::make_unique<EditView>();
    print->setAttribute(Qt::WA_DontShowOnScreen);
    print->setEditorFont(view.editorFont());
    // Paper is white whatever the screen's background: the scheme's own
    // colours are printed, not the ones lightened to read on a dark screen.
    EditColors colors = view.editColors();
    colors.background = Qt::white;
    print->setEditColors(colors);
    // Scintilla keeps these with the text, and the hidden view sets them when
    // it attaches: it must set what the user's view has.
    print->setTabAndIndentWidths(view.tabWidthSetting(), view.indentWidthSetting());
    print->setUseTabs(view.indentationsUseTabs());
    print->setBackspaceUnindents(view.backspaceUnindents());
    if (EditDocument* document = view.editDocument())
        print->setEditDocument(document);
    else
        print->setDocument(view.document());
    print->setLineNumbersVisible(printLineNumbers);
    print->setWhitespaceVisible(printSpecialChars);
    print->setLineEndsVisible(printSpecialChars);
    // Dark editor backgrounds would cover the paper.
    print->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, QsciScintillaBase::SC_PRINT_COLOURONWHITE);
    MakeReadableOnPaper(*print);
    printer_.printer().setTemplates(printer_.headerTemplate, printer_.footerTemplate);
    view_ = std::move(print);
}

void PrintTask::Release()
{
    view_.reset();
}

int PrintTask::Print()
{
    if (!view_)
        Fail(QStringLiteral("PrintTask::Print(): no text was prepared"));
    TitledPrinter& printer = printer_.printer();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    // Without an installed printer Qt prints to a file; without a file name it has nowhere to go.
    if (toFile ? printer.outputFileName().isEmpty() : !printer.isValid())
        Fail(QString::fromUtf16(kNoDefaultPrinter));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (toFile)
            Fail(QStringLiteral("Can't write the file \"%1\".").arg(printer.outputFileName()));
        Fail(QStringLiteral("The printer \"%1\" can't start printing.").arg(printer.printerName()));
    }
    const bool printed = printer.printRange(view_.get(), painter);
    painter.end();
    if (!printed || printer.printerState() == QPrinter::Error)
        Fail(QStringLiteral("The printer stopped before the end of the document."));
    return printer.pageCount();
}

bool PrintTask::PaintPreview()
{
    if (!view_)
        return false;
    QPainter painter;
    if (!painter.begin(&printer_.printer()))
        return false;
    return printer_.printer().printRange(view_.get(), painter) != 0;
}
