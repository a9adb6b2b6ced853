#pragma once
// Text leaves the program for others with LF line breaks, as programs on this
// desktop (a terminal above all) expect them: documents keep CR LF in memory,
// and every copy to the clipboard or a drag goes through here. Text coming in
// may have any breaks; the editor turns them into the document's own.

#include <QByteArray>
#include <QString>

// CR LF and a lone CR become LF.
QString WithLfBreaks(QString text);
QByteArray WithLfBreaks(QByteArray text);
// Every line break (CR LF, CR or LF) becomes eol.
QByteArray WithLineBreaks(const QByteArray& text, const QByteArray& eol);

// Puts text on the clipboard with LF line breaks.
void PutTextOnClipboard(const QString& text);
