/*
 * Supplies the editor tests with a running application, documents that have their schemes loaded,
 * a long sample page and two helpers for asking a view or a document about positions and wrapping.
 * The application is registered before the tests run, so linking this code in is enough to have
 * it. The other helpers are called from within tests and rely on it.
 */
#include "EditTestSupport.h"

#include "gui/EditView.h"
#include "support/ApplicationEnvironment.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// The initialiser runs before main, which registers the environment in time; googletest then owns
// it and deletes it. The variable exists for that effect alone.
[[maybe_unused]] testing::Environment* const g_application =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment<>);

} // namespace

QString SchemeFolder()
{
    return QString::fromUtf8(ZOV_SCHEME_DIR);
}

std::unique_ptr<EditDocument> DocumentWithAllSchemes()
{
    // Pairs of type name and file. They often differ in more than the ending, as DELPHI and
    // Pascal.xml do, and letter case counts where the file system heeds it.
    static const char* const kSyntaxSchemes[][2] = {
        {"HTML", "HTML.xml"}, {"JavaScript", "JavaScript.xml"}, {"VB", "VB.xml"},    {"PHP", "PHP.xml"},
        {"CSS", "CSS.xml"},   {"C", "C.xml"},                   {"CPP", "CPP.xml"},  {"DELPHI", "Pascal.xml"},
        {"DFM", "DFM.xml"},   {"Lua", "Lua.xml"},               {"Perl", "Perl.xml"}, {"Python", "Python.xml"},
        {"Rexx", "Rexx.xml"}, {"SQL", "SQL.xml"},               {"TCL", "TCL.xml"},  {"XML", "xml.xml"},
    };
    auto document = std::make_unique<EditDocument>();
    const int32_t color = document->colorSchemes().addItem(QStringLiteral("default"));
    document->colorSchemes().loadItem(color, SchemeFolder() + QStringLiteral("/color/default.xml"));
    for (const auto& [name, file] : kSyntaxSchemes) {
        const int32_t item = document->syntaxSchemes().addItem(QString::fromLatin1(name));
        document->syntaxSchemes().loadItem(item, SchemeFolder() + QStringLiteral("/syntax/") + QString::fromLatin1(file));
    }
    return document;
}

QString LongListWithScriptAtTheEnd()
{
    QString page = QStringLiteral("<ul>\n");
    for (int line = 0; line < 60000; ++line) {
        if (line % 50 == 25)
            page += QStringLiteral("<li>") + QStringLiteral("a paragraph of words ").repeated(20) + u'\n';
        else
            page += QStringLiteral("<li><a href=\"/item/%1.html\">Item %1</a> of the list</li>\n").arg(line);
    }
    // The tags inside the quoted text look like markup to a lexer that starts in the middle and
    // does not know it is within a script.
    return page + QStringLiteral("</ul>\n<script>\n") +
           QStringLiteral("var item = \"<b>text</b>\"; // note\n").repeated(300) + QStringLiteral("</script>\n");
}

long PositionOf(const EditDocument& document, int32_t offset)
{
    return document.positions().positionFromOffset(offset);
}

bool WrapToTheEnd(EditView& view)
{
    // Painting takes up the new text and starts the wrapping; the rest is done while the loop
    // below runs events.
    view.repaint();
    const long last = view.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
    QElapsedTimer clock;
    clock.start();
    // The row a line starts on equals its number until a line above it is wrapped. The text
    // therefore needs a line that wraps before its last one, and close to the end if a true result
    // is to stand for the whole text.
    while (view.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, last) <= last && clock.elapsed() < 60000)
        QTest::qWait(5);
    return view.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, last) > last;
}
