/*
 * Checks the reading of syntax and colour scheme files and the collections that hand the schemes
 * to documents. The shipped files must load and name lexers that Scintilla has, while small broken
 * files written to a temporary folder must fail with an ESchemeError that tells where and why. The
 * collection tests then follow a scheme from a master document to another one: an item is added by
 * name, loaded from its file, assigned to the second document and activated there by name. An item
 * whose load failed travels along but cannot be activated.
 */
#include "EditTestSupport.h"

#include "gui/ESchemeError.h"
#include "gui/EditDocument.h"
#include "gui/SchemeCollection.h"
#include "gui/SchemeFileReader.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A file that cannot be opened is reported without ending the test, and the path is returned
    // all the same. The file is closed on return, so its content is on disk before a reader opens
    // it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

} // namespace

TEST(SchemeFiles, EverySchemeFileLoadsUnderItsExactName)
{
    const QStringList syntaxFiles = QDir(SchemeFolder() + QStringLiteral("/syntax")).entryList(QDir::Files, QDir::Name);
    // The order is that of QDir::Name, which compares character codes: capitals come before small
    // letters, so "PHP.xml" stands before "Pascal.xml" and "xml.xml" comes last.
    const QStringList expected = {
        "C.xml",   "CPP.xml",  "CSS.xml",  "DFM.xml",    "HTML.xml", "JavaScript.xml", "Lua.xml", "PHP.xml",
        "Pascal.xml", "Perl.xml", "Python.xml", "Rexx.xml", "SQL.xml", "TCL.xml", "VB.xml", "xml.xml",
    };
    EXPECT_EQ(syntaxFiles, expected);

    QsciScintilla probe;
    for (const QString& file : syntaxFiles) {
        SCOPED_TRACE(file.toStdString());
        const auto scheme = ReadSyntaxSchemeFile(SchemeFolder() + QStringLiteral("/syntax/") + file);
        EXPECT_FALSE(scheme->name.isEmpty());
        EXPECT_TRUE(scheme->styleClasses[0].has_value()) << "the default style has a class";
        // A scheme with the keyword lexer is not looked up in Scintilla. For the others the lexer
        // is set by name and read back, because setting it reports no failure: an unknown name
        // gives SCLEX_NULL. It also replaces the lexer of the previous file, so one widget can
        // serve all files.
        if (!scheme->usesKeywordLexer()) {
            probe.SendScintilla(QsciScintillaBase::SCI_SETLEXERLANGUAGE, uintptr_t(0), scheme->lexer.constData());
            EXPECT_NE(probe.SendScintilla(QsciScintillaBase::SCI_GETLEXER), long(QsciScintillaBase::SCLEX_NULL));
        }
    }
    const auto colors = ReadColorSchemeFile(SchemeFolder() + QStringLiteral("/color/default.xml"));
    EXPECT_EQ(colors->name, QStringLiteral("default"));
    EXPECT_TRUE(colors->style(StyleClass::Comment).fore.has_value());
    EXPECT_NO_THROW(DocumentWithAllSchemes());
}

TEST(SchemeFiles, EveryKnownLexerIsOneTheEditorLibraryHas)
{
    QsciScintilla probe;
    // This goes through the list of names itself, whether or not a shipped file uses them.
    for (const QByteArray& lexer : SyntaxScheme::scintillaLexers()) {
        probe.SendScintilla(QsciScintillaBase::SCI_SETLEXERLANGUAGE, uintptr_t(0), lexer.constData());
        EXPECT_NE(probe.SendScintilla(QsciScintillaBase::SCI_GETLEXER), long(QsciScintillaBase::SCLEX_NULL))
            << lexer.constData();
    }
}

TEST(SchemeFiles, ABrokenFileFailsNamingTheFileAndTheFault)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* expected; // part of the message after the path
    };
    const Case cases[] = {
        {"markup.xml", "<syntaxscheme name=\"X\" lexer=\"css\">\n<style class=\"tag\" ids=\"1\">\n</syntaxscheme>",
         "line 3"},
        {"root.xml", "<colorscheme name=\"default\"/>", "not <syntaxscheme>"},
        {"lexer.xml", "<syntaxscheme name=\"X\" lexer=\"rexx\"/>", "lexer \"rexx\" is not known"},
        {"reserved.xml", "<syntaxscheme name=\"X\" lexer=\"css\">\n  <style class=\"tag\" ids=\"1 35\"/>\n</syntaxscheme>",
         "style 35 is reserved"},
        {"class.xml", "<syntaxscheme name=\"X\" lexer=\"css\">\n  <style class=\"tags\" ids=\"1\"/>\n</syntaxscheme>",
         "\"tags\" is not a style class"},
        {"element.xml", "<syntaxscheme name=\"X\" lexer=\"css\">\n  <colour/>\n</syntaxscheme>",
         "<colour> does not belong"},
        {"keywords.xml", "<syntaxscheme name=\"X\" lexer=\"css\">\n  <keywords set=\"9\" words=\"a\"/>\n</syntaxscheme>",
         "\"9\" is not a number from 0 to 8"},
    };
    QTemporaryDir folder;
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.name);
        const QString path = WriteFile(folder, QString::fromLatin1(broken.name), broken.content);
        try {
            ReadSyntaxSchemeFile(path);
            ADD_FAILURE() << "no error";
        } catch (const ESchemeError& error) {
            const QString message = QString::fromStdU16String(error.Message());
            // The path must come first, and the fault is looked for anywhere in the message, so
            // the wording around it may change.
            EXPECT_TRUE(message.startsWith(path)) << error.what();
            EXPECT_TRUE(message.contains(QString::fromLatin1(broken.expected))) << error.what();
        }
    }
    const QString badColor = WriteFile(folder, QStringLiteral("color.xml"),
                                       "<colorscheme name=\"default\">\n  <class name=\"tag\" fore=\"red\"/>\n</colorscheme>");
    EXPECT_THROW(ReadColorSchemeFile(badColor), ESchemeError);
    EXPECT_THROW(ReadColorSchemeFile(folder.filePath(QStringLiteral("missing.xml"))), ESchemeError);
}

TEST(SchemeCollections, AFailedItemStaysWithoutASchemeAndCannotBeActivated)
{
    QTemporaryDir folder;
    EditDocument master;
    // An item is added before its file is read, so a failed load has an entry to leave behind: the
    // count stays 1 and the item is not loaded.
    const int32_t item = master.colorSchemes().addItem(QStringLiteral("default"));
    try {
        master.colorSchemes().loadItem(item, folder.filePath(QStringLiteral("default.xml")));
        ADD_FAILURE() << "a missing file loaded";
    } catch (const ESchemeError& error) {
        EXPECT_NE(std::string(error.what()).find("does not exist"), std::string::npos) << error.what();
    }
    EXPECT_EQ(master.colorSchemes().count(), 1);
    EXPECT_FALSE(master.colorSchemes().isLoaded(item));

    EditDocument document;
    document.assignSchemes(master);
    EXPECT_EQ(document.colorSchemes().itemName(0), QStringLiteral("default"));
    // Two different cases give the same error: "default" is in the list but has no scheme, and
    // "HTML" is not in the list at all.
    EXPECT_THROW(document.setActiveColorScheme(QStringLiteral("default")), ESchemeError);
    EXPECT_THROW(document.setActiveSyntaxScheme(QStringLiteral("HTML")), ESchemeError);
    EXPECT_NO_THROW(document.setActiveSyntaxScheme(QString())) << "plain text needs no scheme";
}

TEST(SchemeCollections, DocumentsShareTheMastersSchemesByName)
{
    const auto master = DocumentWithAllSchemes();
    EditDocument document;
    document.assignSchemes(*master);
    // The name is given in small letters on purpose; it must find the scheme called "HTML".
    document.setActiveSyntaxScheme(QStringLiteral("html"));
    document.setActiveColorScheme(QStringLiteral("default"));
    // The addresses are compared, not the contents: the document must use the master's own scheme
    // object and not a copy.
    EXPECT_EQ(document.activeSyntaxScheme(), master->syntaxSchemes().findSyntaxScheme(QStringLiteral("HTML")).get());
    EXPECT_EQ(document.activeSyntaxScheme()->lexer, QByteArray("hypertext"));
    EXPECT_EQ(document.syntaxSchemes().indexOf(QStringLiteral("DELPHI")), 7);
}
