/*
 * Brings text to LF breaks first and only then, where asked, widens each LF to another break.
 */
#include "gui/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>

QString WithLfBreaks(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    // Pairs go before lone CRs: in the other order one CR LF would become two LFs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray WithLfBreaks(QByteArray text)
{
    if (!text.contains('\r'))
        return text;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

QByteArray WithLineBreaks(const QByteArray& text, const QByteArray& eol)
{
    QByteArray lines = WithLfBreaks(text);
    if (eol != "\n")
        lines.replace('\n', eol);
    return lines;
}

void PutTextOnClipboard(const QString& text) { QGuiApplication::clipboard()->setText(WithLfBreaks(text)); }
