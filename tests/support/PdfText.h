#pragma once
// The text of a PDF file as poppler's pdftotext lays it out, pages ended by
// form feeds; empty when the file cannot be read.

#include <QProcess>
#include <QString>
#include <QStringList>

inline QString PdfText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages of pdftotext's text.
inline qsizetype PdfPageCount(const QString& text)
{
    return text.count(QLatin1Char('\f'));
}
