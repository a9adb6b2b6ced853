#pragma once
// The text of a PDF file as poppler's pdftotext lays it out, pages ended by
// form feeds; empty when the file cannot be read. The font's ligatures ("fi",
// "ffl", ...) come out of pdftotext as single characters; they are spelt out
// again, so that a text holding those letters is found in the PDF's.

#include <QProcess>
#include <QString>
#include <QStringList>

inline QString PdfText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QString laidOut = QString::fromUtf8(process.readAllStandardOutput());
    constexpr char16_t kFirstLigature = u'\uFB00';   // ff
    constexpr char16_t kLastLigature = u'\uFB06';    // st
    QString text;
    text.reserve(laidOut.size());
    for (const QChar character : laidOut)
        if (character.unicode() >= kFirstLigature && character.unicode() <= kLastLigature)
            text += QString(character).normalized(QString::NormalizationForm_KC);
        else
            text += character;
    return text;
}

// The number of pages of pdftotext's text.
inline qsizetype PdfPageCount(const QString& text)
{
    return text.count(QLatin1Char('\f'));
}
