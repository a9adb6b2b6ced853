#include "EditTestSupport.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/SyntaxScheme.h"

#include "support/GoldenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

// A style number the scheme gives no class shows in the default style; the
// dump names it so that the gap stands out.
QString ClassName(const SyntaxScheme& scheme, uint8_t style)
{
    const std::optional<StyleClass>& styleClass = scheme.styleClasses[style];
    return styleClass ? QString::fromUtf16(StyleClassName(*styleClass)) : QStringLiteral("unmapped-%1").arg(style);
}

// One row per run of a style class: "start-end class "text"", columns in UTF-16
// units from 0 with the end excluded. Blank plain text is left out, being noise.
std::string DumpLine(const EditDocument& document, const EditView& view, int32_t line)
{
    const QString text = document.lineText(line);
    const int32_t start = document.lineStart(line);
    std::string out = std::to_string(line + 1) + ": " + text.toStdString() + "\n";
    auto classAt = [&](int32_t column) {
        const long style = view.SendScintilla(Sci::SCI_GETSTYLEAT, PositionOf(document, start + column));
        return ClassName(*document.activeSyntaxScheme(), uint8_t(style));
    };
    for (int32_t column = 0; column < text.size();) {
        const QString name = classAt(column);
        int32_t end = column + 1;
        while (end < text.size() && classAt(end) == name)
            ++end;
        const QString run = text.mid(column, end - column);
        if (name != u"text" || !run.trimmed().isEmpty()) {
            out += QStringLiteral("    %1-%2 %3 \"%4\"\n")
                       .arg(column).arg(end).arg(name, QString(run).replace(u'\t', QStringLiteral("\\t")))
                       .toStdString();
        }
        column = end;
    }
    return out;
}

// The sample shown in a view under the scheme, styled all through, as the
// editor would style it bit by bit while the user scrolls.
std::string DumpStyles(const QString& schemeFile, const QString& sampleFile)
{
    EditDocument document;
    const int32_t color = document.colorSchemes().addItem(QStringLiteral("default"));
    document.colorSchemes().loadItem(color, SchemeFolder() + QStringLiteral("/color/default.xml"));
    const int32_t syntax = document.syntaxSchemes().addItem(schemeFile);
    document.syntaxSchemes().loadItem(syntax, SchemeFolder() + QStringLiteral("/syntax/") + schemeFile);
    QFile sample(sampleFile);
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly)) << sampleFile.toStdString();
    document.loadText(QString::fromUtf8(sample.readAll()));
    document.setActiveColorScheme(QStringLiteral("default"));
    document.setActiveSyntaxScheme(schemeFile);
    EditView view;
    view.setEditDocument(&document);
    view.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    const SyntaxScheme& scheme = *document.activeSyntaxScheme();
    std::string out = "scheme " + scheme.name.toStdString() + ", lexer " + scheme.lexer.toStdString() + "\n";
    for (int32_t line = 0; line < document.lineCount(); ++line)
        out += DumpLine(document, view, line);
    return out;
}

} // namespace

// Every shipped syntax scheme styles its sample in the schemes folder (named
// after the scheme file, with the extension of its language) as written beside
// it in <name>.expected. With ZOV_UPDATE_GOLDEN set the expected files are
// written instead (review them).
TEST(SchemeStylingGolden, EverySchemeStylesItsSampleAsExpected)
{
    const QDir samples(QStringLiteral(ZOV_TEST_DATA) + QStringLiteral("/schemes"));
    const QStringList schemes = QDir(SchemeFolder() + QStringLiteral("/syntax"))
                                    .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(schemes.isEmpty());
    for (const QString& scheme : schemes) {
        SCOPED_TRACE(scheme.toStdString());
        const QString name = QFileInfo(scheme).completeBaseName();
        QStringList found = samples.entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::CaseSensitive);
        found.removeAll(name + QStringLiteral(".expected"));
        if (found.size() != 1) {
            ADD_FAILURE() << "the scheme " << scheme.toStdString() << " needs one sample, not " << found.size();
            continue;
        }
        const std::string expected = samples.filePath(name + QStringLiteral(".expected")).toStdString();
        EXPECT_TRUE(MatchesGoldenFile(DumpStyles(scheme, samples.filePath(found.front())), expected));
    }
}
