// The records and pictures the driver reports of the program under test.

#include "DriverRecords.h"

#include "DriverLookups.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFontDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace driver {
namespace {

// Reads the state of a running window into JSON objects and saves a picture of its caret line.
// Observe starts a record with window-wide values, then passes the same object to ObserveEditor,
// if there is a current editor, and to ObserveLayout, which add their fields in place. Observe
// writes nothing: its caller hands the record to Report, which appends it to the report file. No
// state is kept between calls, and the widgets are read directly, so the calls belong in the GUI
// thread.
constexpr int kRowsRecorded = 200;
constexpr int kTextRecorded = 2000;

// How the view draws its text: what the editor options set. Colours as #rrggbb.
QJsonObject EditorLook(QsciScintilla* editor)
{
    // The last argument must be 0L: a plain 0 would fit the integer and the pointer overloads of
    // SendScintilla equally well and not compile.
    const auto send = [editor](unsigned int message, unsigned long argument = 0) {
        return editor->SendScintilla(message, argument, 0L);
    };
    // Scintilla keeps red in the lowest byte, so 0x336699 has red 0x99, green 0x66 and blue 0x33
    // and comes out as "#996633".
    const auto color = [](long bgr) {
        return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff)).name();
    };
    // Scintilla writes a zero-terminated name into this buffer. Reading it back through
    // constData() stops at the first zero, so the unused rest stays out of the record.
    QByteArray font(256, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, QsciScintillaBase::STYLE_DEFAULT, font.data());
    return QJsonObject{
        {"font", QString::fromUtf8(font.constData())},
        {"size", int(send(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT))},
        {"italic", send(QsciScintillaBase::SCI_STYLEGETITALIC, QsciScintillaBase::STYLE_DEFAULT) != 0},
        {"text", color(send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT))},
        {"background", color(send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT))},
        {"lineNumbers", color(send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER))},
        {"tabWidth", int(send(QsciScintillaBase::SCI_GETTABWIDTH))},
        {"indent", int(send(QsciScintillaBase::SCI_GETINDENT))},
        {"edgeColumn", int(send(QsciScintillaBase::SCI_GETEDGECOLUMN))},
        {"wrap", int(send(QsciScintillaBase::SCI_GETWRAPMODE))},
    };
}

// Caret, first line shown, where the caret's line stands, the start of the text, the look and the marked lines.
void ObserveEditor(QsciScintilla* editor, QJsonObject& observed)
{
    // Both stay zero-based, as the Scintilla messages below expect; only the reported numbers get
    // 1 added.
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    observed["caretLine"] = line + 1;
    observed["caretColumn"] = index + 1;
    const long firstShown = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    observed["firstLine"] = int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstShown)) + 1;
    // Where the caret's line stands on screen: its first row counted from the top row, the rows
    // it takes, and the whole rows the view shows.
    observed["caretLineView"] = QJsonObject{
        {"top", int(editor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line) - firstShown)},
        {"rows", int(editor->SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, line))},
        {"screenRows", int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN))}};
    // Only the recorded start is converted: a record must not take long enough to distort a timing.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Counts whole characters from the start and gives 0 when the document ends sooner, so a short
    // or empty text falls back to its full length.
    long end = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, 0L, long(kTextRecorded));
    if (end <= 0)
        end = length;
    // The range is in bytes and ends after 2000 characters, but a character outside the basic
    // plane takes two QString units. The second cut holds the recorded string to 2000 units.
    observed["text"] = editor->text(0, int(end)).left(kTextRecorded);
    observed["editor"] = EditorLook(editor);
    // The lines that carry markers (line messages, bookmarks), 1-based, with their marker bits.
    QJsonArray markers;
    // One bit for each of the 32 marker numbers, so a line with any marker matches.
    constexpr long kAllMarkers = 0xFFFFFFFFL;
    for (long marked = editor->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0L, kAllMarkers);
         marked >= 0 && markers.size() < kRowsRecorded;
         marked = editor->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, marked + 1, kAllMarkers))
        markers.append(
            QJsonArray{int(marked + 1), int(editor->SendScintilla(QsciScintillaBase::SCI_MARKERGET, marked))});
    observed["markers"] = markers;
}

// The view must have a model, which ObserveLayout checks first. Only top-level rows are read, so
// children in a tree are left out. With 350 rows, "rowCount" says 350 while "rows" holds the first
// 200; "currentRow" is -1 when nothing is current.
QJsonObject ListContents(QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    QJsonArray rows;
    for (int row = 0; row < std::min(model->rowCount(), kRowsRecorded); ++row) {
        QJsonArray cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells);
    }
    // Rows in the model are no proof that anyone can see them: a hidden page keeps them too.
    return QJsonObject{{"rowCount", model->rowCount()},
                       {"visible", view->isVisible()},
                       {"currentRow", view->currentIndex().row()},
                       {"rows", rows}};
}

// The texts of the window's shown labels and check boxes that have less room than they need: a
// label that does not wrap, a box's instruction (one line), a check box.
QJsonArray CutTexts(QWidget* window)
{
    QJsonArray cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // The instruction label counts as one line even when word wrap is on.
        const bool oneLine = !label->wordWrap() || label->objectName() == QLatin1String("instruction");
        // Rich text would be measured with its markup, and text with line breaks as one long line,
        // so neither width would mean anything.
        if (!label->isVisibleTo(window) || !oneLine || label->textFormat() == Qt::RichText ||
            label->text().contains(u'\n'))
            continue;
        // The contents rectangle leaves out frame and margins. Text 120 pixels wide in a space of
        // 100 is reported; an exact fit is not.
        if (label->contentsRect().width() < label->fontMetrics().horizontalAdvance(label->text()))
            cut.append(label->text());
    }
    // The size hint is used here because a check box also needs room for its indicator beside the
    // text.
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        if (box->isVisibleTo(window) && box->width() < box->sizeHint().width())
            cut.append(box->text());
    return cut;
}

// Lists, toolbars, the parts shown, how the window stands, the recent lists and the top-level windows.
void ObserveLayout(QMainWindow* window, QJsonObject& observed)
{
    QJsonObject lists;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        // The object name becomes the JSON key, so unnamed views would overwrite each other under
        // an empty one.
        if (!view->model() || view->objectName().isEmpty())
            continue;
        lists[view->objectName()] = ListContents(view);
    }
    observed["lists"] = lists;
    observed["geometry"] = QJsonArray{window->x(), window->y(), window->width(), window->height()};
    QJsonObject toolbars;
    for (QToolBar* toolbar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        // The index found in one table picks the name from the other, so both must keep the same
        // order; the toolbar-area step uses them the other way round. An area not in the table
        // gives -1 and an empty name.
        const qsizetype area = kToolbarAreas.indexOf(window->toolBarArea(toolbar));
        toolbars[toolbar->objectName()] = area >= 0 ? kToolbarAreaNames[area] : QString();
    }
    observed["toolbars"] = toolbars;
    // What of the window's layout can be seen, and how the window stands.
    QJsonObject shown;
    // A part that does not exist gets no key, which tells it apart from one that is hidden and
    // reported as false.
    for (const char* name : {"EditorMainMenuSPX", "MainToolbarSPX", "FileToolbarSPX", "EditorToolbarSPX",
                             "LMDEdit1Panel", "LMDEdit2Panel", "TBXStatusBar", "ResultsPanel", "MessagePanelSPX"})
        if (const auto* part = window->findChild<QWidget*>(QLatin1String(name)))
            shown[QLatin1String(name)] = part->isVisible();
    observed["shown"] = shown;
    observed["fullScreen"] = window->isFullScreen();
    observed["maximised"] = window->isMaximized();
    QJsonObject menus;
    // The items are read without opening the menu, so a menu that is filled on opening shows what
    // it held last.
    for (const char* name : {"FileRecentFiles", "FileOpenFromRecentFolder"})
        if (const auto* menu = window->findChild<QMenu*>(QLatin1String(name))) {
            QJsonArray items;
            for (const QAction* item : menu->actions())
                if (!item->isSeparator())
                    items.append(item->text());
            menus[QLatin1String(name)] = items;
        }
    observed["menus"] = menus;
    QJsonArray windows;
    // The main window is among these too. "captionWidth" is measured in the widget's own font, not
    // that of the title bar, so comparing it with "width" is only an estimate.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            windows.append(QJsonObject{{"name", widget->objectName()},
                                       {"caption", widget->windowTitle()},
                                       {"onTop", widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)},
                                       {"width", widget->width()},
                                       {"captionWidth", widget->fontMetrics().horizontalAdvance(widget->windowTitle())},
                                       {"cut", CutTexts(widget)}});
    observed["windows"] = windows;
}

} // namespace

void Report(QJsonObject observed)
{
    // A caller that has noted the moment of an event itself keeps its own time.
    if (!observed.contains(QLatin1String("at")))
        observed.insert(QStringLiteral("at"), QDateTime::currentMSecsSinceEpoch());
    // The file is opened and closed for each record, so the line is written out before Report
    // returns; the "signalled" record needs this, as SIGTERM is raised right after it. Compact
    // JSON escapes line breaks inside strings, which keeps a record on one line.
    QFile file(qEnvironmentVariable("ZOV_DRIVER_REPORT"));
    if (file.open(QIODevice::Append))
        file.write(QJsonDocument(observed).toJson(QJsonDocument::Compact) + '\n');
}

// Status and location come from the same lookups that the wait-status and wait-location steps
// test, so a record after such a wait reads the same source.
QJsonObject Observe(QMainWindow* window, const QString& label)
{
    QJsonObject observed{{"label", label},
                         {"caption", window->windowTitle()},
                         {"status", StatusText(window)},
                         {"modified", LabelText(window, "DocModifiedStatusBarLabel")},
                         {"location", LabelText(window, "DocLocationStatusBarLabel")},
                         {"minimised", window->isMinimized()}};
    // Where the keys go: the focused control, and the top-level window it is in.
    if (const QWidget* focused = QApplication::focusWidget())
        observed["focus"] =
            QJsonObject{{"control", focused->objectName()}, {"window", focused->window()->objectName()}};
    observed["clipboard"] = QGuiApplication::clipboard()->text();
    observed["tabs"] = QJsonArray::fromStringList(TabTexts(window));
    // Zero-based, unlike the caret's line and column, and -1 when the bar has no tabs.
    if (const auto* tabs = window->findChild<QTabBar*>(QLatin1String(kDocumentTabsName)))
        observed["currentTab"] = tabs->currentIndex();
    // Without a current editor the caret, text and marker fields are absent, not empty.
    if (QsciScintilla* editor = CurrentEditor(window))
        ObserveEditor(editor, observed);
    ObserveLayout(window, observed);
    return observed;
}

// All label texts come before the button texts, each group in the order of the widget tree, not of
// the screen. Texts are given raw, with any '&' marks.
QJsonArray ShownTexts(QWidget* window)
{
    QJsonArray texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window) && !label->text().isEmpty())
            texts.append(label->text());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window) && !button->text().isEmpty())
            texts.append(button->text());
    return texts;
}

QJsonArray MarkedWords(QMainWindow* window, int indicator)
{
    QJsonArray words;
    QsciScintilla* editor = CurrentEditor(window);
    if (!editor)
        return words;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Steps from one boundary of the indicator to the next, through marked and unmarked runs
    // alike. With bytes 4 to 9 marked in a text of 20, the runs are 0-4, 4-9 and 9-20, and only
    // the middle one is kept.
    for (long position = 0; position < length;) {
        const long end = editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator, position);
        // An end that does not move forward would keep the loop at the same position for ever.
        if (end <= position)
            break;
        if (editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position)) {
            // One byte more than the run, for the zero Scintilla adds: bytes 4 to 9 need 6.
            QByteArray bytes(end - position + 1, '\0');
            editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, position, end, bytes.data());
            words.append(QString::fromUtf8(bytes.constData()));
        }
        position = end;
    }
    return words;
}

// Reads the dialog's present choice, whether or not it has been accepted yet.
QJsonObject FontShown(QFontDialog* dialog, const QString& label)
{
    return QJsonObject{{"label", label},
                       {"font", dialog->currentFont().family()},
                       {"size", dialog->currentFont().pointSize()},
                       {"italic", dialog->currentFont().italic()}};
}

void GrabCaretLine(QMainWindow* window, const QString& file)
{
    QsciScintilla* editor = CurrentEditor(window);
    if (!editor)
        return;
    using Sci = QsciScintillaBase;
    // The picture starts from the line's first character, so it does not depend on the caret's
    // column.
    const long position = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const int left = int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start));
    const int top = int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start));
    // The height of a single row, so of a wrapped line only the first row is pictured.
    const int height = int(editor->SendScintilla(Sci::SCI_TEXTHEIGHT, line));
    QWidget* viewport = editor->viewport();
    // Without the caret, which stands out from any background.
    const long caretStyle = editor->SendScintilla(Sci::SCI_GETCARETSTYLE);
    // grab() paints the viewport anew at once, so the hidden caret already counts for the picture;
    // the program's own caret style is put back right after.
    editor->SendScintilla(Sci::SCI_SETCARETSTYLE, Sci::CARETSTYLE_INVISIBLE);
    viewport->grab(QRect(left, top, viewport->width() - left, height)).save(file, "PNG");
    editor->SendScintilla(Sci::SCI_SETCARETSTYLE, caretStyle);
}

} // namespace driver
