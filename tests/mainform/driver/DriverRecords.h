#pragma once
// What the driver reports of the program under test: the JSON lines it
// appends to ZOV_DRIVER_REPORT (what the window shows at a "record" step, the
// texts of a window, the marked words of a view) and the pictures it saves.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QFontDialog;
class QMainWindow;
class QWidget;

namespace driver {

// Appends the record as one line; every record carries its wall-clock time, so a run can be timed between two.
void Report(QJsonObject observed);

// Everything a "record" step reports under the label (the step list names the fields).
QJsonObject Observe(QMainWindow* window, const QString& label);
// The texts of the shown labels, buttons and check boxes of the window.
QJsonArray ShownTexts(QWidget* window);
// The words of the current editor view that carry that indicator, in text order.
QJsonArray MarkedWords(QMainWindow* window, int indicator);
// The font the font dialog shows, under the label.
QJsonObject FontShown(QFontDialog* dialog, const QString& label);

// The caret's line right of the margins, as the view paints it now, without the caret.
void GrabCaretLine(QMainWindow* window, const QString& file);

} // namespace driver
