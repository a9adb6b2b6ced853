// The HTML lexer and the component's styling are patched for speed only.
// Styled side by side with the package's lexer as it came (built into this
// program under other names), every page must come out the same in every style
// byte, line state and fold level, whether styled whole or piece by piece after
// edits; and a lexer's styles stored at once must land as stored one by one.

#include "EditTestSupport.h"

#include "gui/SchemeFileReader.h"
#include "gui/SyntaxScheme.h"

#include "UnpatchedHTML.h"

#include "Platform.h"
#include "Position.h"
#include "SplitVector.h"
#include "Partitioning.h"
#include "CellBuffer.h"

#include <Qsci/qsciscintillabase.h>

#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

// What a lexer left in a document, position by position and line by line.
struct LexedResult {
    // One style byte for each position of the document. The two vectors below are filled in the
    // same loop, so an index means the same line in both.
    std::string styles;
    std::vector<long> lineStates;
    std::vector<long> foldLevels;
};

LexedResult LexedResultOf(Sci& editor)
{
    LexedResult result;
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    // The component writes two bytes for each position, the character and then its style, and
    // closes with two zero bytes. A text of 3 positions therefore needs 8 bytes.
    std::string cells(size_t(length) * 2 + 2, '\0');
    // The layout of the component's text range (its header's macros clash with
    // the names of QsciScintillaBase).
    struct {
        struct {
            long cpMin;
            long cpMax;
        } chrg;
        char* lpstrText;
    } range{{0, length}, cells.data()};
    // The range holds a raw pointer into cells, so cells must not be resized between the two.
    editor.SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0, &range);
    result.styles.resize(size_t(length));
    // Keeps the odd bytes only: the style of position 2 is at index 5.
    for (long i = 0; i < length; ++i)
        result.styles[size_t(i)] = cells[size_t(i) * 2 + 1];
    const long lines = editor.SendScintilla(Sci::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        result.lineStates.push_back(editor.SendScintilla(Sci::SCI_GETLINESTATE, line));
        result.foldLevels.push_back(editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line));
    }
    return result;
}

// Where two results first differ, or empty when they do not.
std::string LexedDifference(const LexedResult& patched, const LexedResult& unpatched)
{
    std::ostringstream out;
    // Equal lengths let the loop below index both strings with one counter.
    if (patched.styles.size() != unpatched.styles.size())
        return "lengths differ";
    for (size_t i = 0; i < patched.styles.size(); ++i) {
        if (patched.styles[i] != unpatched.styles[i]) {
            out << "style at " << i << ": " << int(patched.styles[i]) << " instead of " << int(unpatched.styles[i]);
            return out.str();
        }
    }
    // Reached only when every style byte agrees. Both editors hold the same text and so have the
    // same number of lines, which is why the patched side's count can index all four vectors. On
    // each line the state is looked at before the fold level, and the first line that differs ends
    // the search.
    for (size_t line = 0; line < patched.lineStates.size(); ++line) {
        if (patched.lineStates[line] != unpatched.lineStates[line])
            out << "line state of line " << line << ": " << patched.lineStates[line] << " instead of "
                << unpatched.lineStates[line];
        else if (patched.foldLevels[line] != unpatched.foldLevels[line])
            out << "fold level of line " << line << ": " << patched.foldLevels[line] << " instead of "
                << unpatched.foldLevels[line];
        if (!out.str().empty())
            return out.str();
    }
    return {};
}

// A lexer language with the scheme whose properties and keywords it gets,
// and what it is set to besides.
struct LexerCase {
    const char* name;
    const char* lexer;
    // The name under which RegisterUnpatchedHtmlLexers makes the reference lexer known to the
    // component.
    const char* unpatchedLexer;
    const char* schemeFile;
    // Set after the scheme's properties, so a value here wins over the scheme's value for the same
    // name.
    std::vector<std::pair<QByteArray, QByteArray>> extraProperties;
    // The component's own code page number: 65001 is UTF-8, 932 is Shift-JIS and 0 treats each
    // byte as a character.
    int codePage;
};

// The same text in two editors, one lexed by the patched lexer and one by the
// unpatched, given the same edits and the same styling requests.
class LexedSideBySide {
public:
    explicit LexedSideBySide(const LexerCase& lexerCase)
    {
        // Must come before the language is chosen by name, or the second editor would find no such
        // lexer. It runs again for each object made.
        RegisterUnpatchedHtmlLexers();
        const auto scheme = ReadSyntaxSchemeFile(SchemeFolder() + QStringLiteral("/syntax/") +
                                                 QString::fromUtf8(lexerCase.schemeFile));
        // A fatal assertion cannot be used in a constructor, so the code goes on after a failure
        // and tests scheme again before each use.
        EXPECT_TRUE(scheme);
        // Side 0 is the patched lexer and side 1 the unpatched. difference() passes them in this
        // order, and its messages name the second as the expected value.
        for (int side = 0; side < 2; ++side) {
            Sci& editor = editors_[size_t(side)];
            editor.SendScintilla(Sci::SCI_SETCODEPAGE, lexerCase.codePage);
            // The keyword lists go to the lexer that is current when they are sent, so the
            // language is selected before them.
            editor.SendScintilla(Sci::SCI_SETLEXERLANGUAGE, uintptr_t(0),
                                 side == 0 ? lexerCase.lexer : lexerCase.unpatchedLexer);
            auto properties = scheme ? scheme->properties : decltype(scheme->properties){};
            // Appending keeps the order of precedence: for the case with fold set to 0, that value
            // is sent last whatever the scheme says about folding.
            properties.insert(properties.end(), lexerCase.extraProperties.begin(), lexerCase.extraProperties.end());
            for (const auto& [name, value] : properties)
                editor.SendScintilla(Sci::SCI_SETPROPERTY, name.constData(), value.constData());
            for (int set = 0; scheme && set < SyntaxScheme::kKeywordSets; ++set)
                editor.SendScintilla(Sci::SCI_SETKEYWORDS, uintptr_t(set), scheme->keywords[size_t(set)].constData());
        }
    }

    // The text goes over as a zero-terminated string, so a zero byte inside it would end it early,
    // in both editors alike.
    void setText(const std::string& text)
    {
        for (Sci& editor : editors_)
            editor.SendScintilla(Sci::SCI_SETTEXT, uintptr_t(0), text.c_str());
    }
    // Asking one editor is enough, since each edit is made to both.
    long length() { return editors_[0].SendScintilla(Sci::SCI_GETLENGTH); }
    long lineStartOf(long position)
    {
        return editors_[0].SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                         editors_[0].SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    }
    // The deletion comes first and leaves from a valid position for the insertion. The caller must
    // keep from + deleted within the text.
    void replace(long from, long deleted, const std::string& inserted)
    {
        for (Sci& editor : editors_) {
            editor.SendScintilla(Sci::SCI_DELETERANGE, from, deleted);
            editor.SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(from), inserted.c_str());
        }
    }
    // A to of -1 stands for the end of the document.
    void colourise(long from, long to)
    {
        for (Sci& editor : editors_)
            editor.SendScintilla(Sci::SCI_COLOURISE, from, to);
    }
    std::string difference() { return LexedDifference(LexedResultOf(editors_[0]), LexedResultOf(editors_[1])); }

private:
    std::array<Sci, 2> editors_;
};

// A page of everything the lexer tells apart, good markup and bad.
std::string VariedPage()
{
    // The page mixes line ends of all three kinds, and its last literal holds bytes outside ASCII
    // that the code pages 65001, 932 and 0 group into characters differently. That is what gives
    // the cases with another code page something to differ on. Quotes, tags and script blocks left
    // open carry lexer state across lines.
    std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" 'x.dtd' [\n"
        "  <!ENTITY copy \"&#169;\"> <!ELEMENT p (#PCDATA)> <!-- in the subset --> %param; ]>\n"
        "<html lang=en><head><title>A &amp; B &copy; &#x27; &bogus entity; &unterminated</title>\n"
        "<meta charset=\"utf-8\"><link rel='stylesheet' href=style.css/>\n"
        "<style type=\"text/css\">body > p { color: red; /* c */ } a:hover{x:\"y\"}</style>\n"
        "<script type=\"text/javascript\">\n"
        "// line comment </p>\n"
        "var re = /a<b>c/g, s = \"str'ing\", t = 'q\"t'; /* block\n comment */ if (a < b && c > d) { f(); }\n"
        "/** doc */ x = 1.5e3; y = a / b / c;\n"
        "</script>\n"
        "<script language=\"vbscript\">\nDim x ' comment\nIf x = \"a\" Then x = 1 End If\n</script>\n"
        "<script type=\"text/python\">\ndef f(a):\n    return 'x' + \"\"\"tri\nple\"\"\" # c\n</script>\n"
        "<script src=\"a.js\" /><script>document.write(\"</scr\" + \"ipt>\");</script>\n"
        "</head>\r\n<body onload=\"init()\" class = 'x' data-n=12 checked>\r\n"
        "<!-- a comment -- with dashes --> <!----> <!--->\r"
        "<p id=\"a\" title='b' lang=c>Text with <b>bold</b>, <i>it<u>al</i>ic</u> and <br/> <img src=x.png alt=\"\">\n"
        "<![CDATA[ <not> & a tag ]]> text ]]> after\n"
        "<?php echo \"Hello $name {$obj->x}\"; $a = <<<EOT\nheredoc $v\nEOT;\n"
        "$b = <<<'NOW'\nnowdoc\nNOW;\n// c ?> <b>out</b> <?php # hash\n/* block */ if ($x) { $y = 'it''s'; } ?>\n"
        "<?= $short ?> <? old ?>\n"
        "<% Response.Write(\"asp\") %> <%@ language=\"VBScript\" %> <%= x %> <%-- server comment --%>\n"
        "<%@ language=\"JScript\" %><% var q = 1; %>\n"
        "<div <span>broken <a href=\"unclosed>still a value\n"
        "</div attr> </ p> <p/> < notatag <> </> <a href='x'\n>done</a>\n"
        "<table><tr><td align=center width=50%>cell<td>cell</table>\n"
        "<input type=checkbox checked disabled><textarea>a <b> c</textarea>\n"
        "<svg viewBox=\"0 0 10 10\"><circle r=\"4\"/></svg><math><mi>x</mi></math>\n"
        "<comment>old comment tag</comment>\n"
        "{% if x %}{{ value|filter }}{# django comment #}{% endif %}\n"
        "<%def name=\"f()\">mako ${x} </%def>\n## mako line comment\n% for a in b:\n${a}\n% endfor\n"
        "\xE3\x81\x82 \x83\x41\x88\x9F &\x81\x40; \"\x82\xA0\" <p title=\"\x8A\xBF\">\x93\xFA</p>\n";
    // The phrase is 70 bytes long and repeated 400 times without a line break, so this one line is
    // about 28,000 bytes. A request of EditAndStyleInPieces covers less than 20,000 bytes, so one
    // that starts at this line ends inside it.
    page += "<p class=\"long\">";
    for (int i = 0; i < 400; ++i)
        page += "a long line of words &amp; <em>marks</em> with 'quotes' and \"doubles\" ";
    page += "</p>\n</body>\n</html>\n";
    return page;
}

// The pages of the accuracy corpus, one after another.
std::string CorpusPages()
{
    std::string pages;
    QDirIterator files(QString::fromUtf8(ZOV_ACCURACY_CORPUS), {QStringLiteral("*.html"), QStringLiteral("*.xhtml"),
                                                                  QStringLiteral("*.htm")},
                       QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    // A directory is walked in no fixed order. Sorting makes the joined text the same on each run,
    // and with it the places where the test cuts it and where the seeded edits fall.
    paths.sort();
    for (const QString& path : paths) {
        QFile file(path);
        // A file that cannot be opened is left out without a message; the size check in the test
        // notices when too much is missing.
        if (file.open(QIODevice::ReadOnly))
            pages += file.readAll().toStdString();
    }
    return pages;
}

// Edits at random places, each followed by a styling request from the edited
// line to a random place, as typing and idle-time styling make them.
void EditAndStyleInPieces(LexedSideBySide& lexed, uint32_t seed, int edits)
{
    // Most of these open or close something, so a single insertion can change how the text far
    // behind it is read.
    static const std::array<const char*, 12> kInserted = {
        "<", ">", "\"", "'", "<!--", "-->", "<?php ", "?>", "<script>", "</script>", "&amp;", "text\n"};
    // The standard fixes this generator's sequence, and the draws are reduced with a plain
    // remainder instead of a library distribution, whose results may vary. A failing seed
    // therefore fails the same way elsewhere.
    std::mt19937 random(seed);
    for (int edit = 0; edit < edits; ++edit) {
        const long length = lexed.length();
        // The added 1 makes the end of the text a possible place and keeps the divisor above zero
        // when the text is empty.
        const long at = long(random() % uint32_t(length + 1));
        // Draws 0 to 7 bytes and cuts that to what is left: with a length of 100 and a place of
        // 98, a draw of 7 deletes 2.
        const long deleted = std::min<long>(long(random() % 8), length - at);
        lexed.replace(at, deleted, kInserted[random() % kInserted.size()]);
        // Asked after the edit, because a deleted or inserted line break moves the line starts.
        const long from = lexed.lineStartOf(at);
        // The length is read again since the edit has changed it, and the request must not run
        // past the new end.
        lexed.colourise(from, std::min(lexed.length(), from + long(random() % 20000)));
    }
    // The random requests may leave the end of the text unstyled, so one last request covers all
    // of it before the results are compared.
    lexed.colourise(0, -1);
}

const std::vector<LexerCase>& LexerCases()
{
    // Built once and handed out by reference, so the address of an element stays the same between
    // calls. The test relies on this to recognise the first case, which alone gets the whole
    // corpus; a case put in front of it would take over that role.
    static const std::vector<LexerCase> cases = {
        {"html", "hypertext", kUnpatchedHtmlLexer, "HTML.xml", {}, 65001},
        {"html compact, preprocessor folds",
         "hypertext",
         kUnpatchedHtmlLexer,
         "HTML.xml",
         {{"fold.compact", "1"}, {"fold.html.preprocessor", "1"}, {"lexer.html.django", "0"}},
         65001},
        {"html unfolded", "hypertext", kUnpatchedHtmlLexer, "HTML.xml", {{"fold", "0"}}, 65001},
        {"html mako", "hypertext", kUnpatchedHtmlLexer, "HTML.xml", {{"lexer.html.mako", "1"}}, 65001},
        {"html django", "hypertext", kUnpatchedHtmlLexer, "HTML.xml", {{"lexer.html.django", "1"}}, 65001},
        {"html case-sensitive, no scripts",
         "hypertext",
         kUnpatchedHtmlLexer,
         "HTML.xml",
         {{"html.tags.case.sensitive", "1"}, {"lexer.xml.allow.scripts", "0"}},
         65001},
        {"html in Shift-JIS", "hypertext", kUnpatchedHtmlLexer, "HTML.xml", {}, 932},
        {"html in one byte", "hypertext", kUnpatchedHtmlLexer, "HTML.xml", {}, 0},
        {"xml", "xml", kUnpatchedXmlLexer, "xml.xml", {}, 65001},
        {"php script", "phpscript", kUnpatchedPhpScriptLexer, "PHP.xml", {}, 65001},
    };
    return cases;
}

} // namespace

TEST(HtmlLexerAgreement, StylesEveryPageAsTheUnpatchedLexer)
{
    const std::string varied = VariedPage();
    const std::string corpus = CorpusPages();
    // Guards the cuts made below and keeps a missing corpus from passing as two equal empty
    // documents.
    ASSERT_GT(corpus.size(), size_t(1000000));
    for (const LexerCase& lexerCase : LexerCases()) {
        SCOPED_TRACE(lexerCase.name);
        // Each case gets two new editors, so no property, keyword or line state carries over from
        // the case before.
        LexedSideBySide lexed(lexerCase);
        // The whole corpus with the shipped settings, a part of it with the others.
        lexed.setText(&lexerCase == &LexerCases().front() ? corpus : corpus.substr(0, 1000000));
        lexed.colourise(0, -1);
        EXPECT_EQ(lexed.difference(), "") << "the corpus, styled whole";

        // Every edit costs the widget a count of the characters before it, so
        // the pieces are styled on a shorter text.
        lexed.setText(varied + corpus.substr(0, 60000));
        // Styles the new text in full first, so the edits that follow meet a document that already
        // has styles and line states.
        lexed.colourise(0, -1);
        EXPECT_EQ(lexed.difference(), "") << "the varied page, styled whole";
        // The seed and the text are the same in each case, so the cases go through the same draws.
        EditAndStyleInPieces(lexed, 7, 300);
        EXPECT_EQ(lexed.difference(), "") << "the varied page, styled in pieces after edits";
    }
}

namespace {

// A buffer of text with its styles, the style gap at a chosen place, and a
// pattern of styles set one by one.
std::unique_ptr<Scintilla::CellBuffer> StyledCells(long length, long gapAt)
{
    auto cells = std::make_unique<Scintilla::CellBuffer>(true, false);
    bool startSequence = false;
    const std::string text(size_t(length), 'x');
    // One character fewer than asked for, since the next insertion supplies the last one and
    // brings the total to length.
    cells->InsertString(0, text.c_str(), length - 1, startSequence);
    // An insertion moves the buffer's gap to its place, so this last one decides where the gap
    // lies: right behind the new character. Setting styles afterwards does not move it.
    cells->InsertString(gapAt, "y", 1, startSequence);
    // The styles run from 0 to 6: position 8 gets 1, position 9 gets 0 and position 10 gets 3.
    for (long position = 0; position < length; ++position)
        cells->SetStyleAt(position, char(position % 3 == 0 ? 0 : position % 7));
    return cells;
}

} // namespace

TEST(HtmlLexerAgreement, StylesStoredAtOnceAsOneByOne)
{
    constexpr long kLength = 64;
    struct Case {
        const char* name;
        // Where the last character is inserted; the case names say how the gap lies relative to
        // the range that starts at from and holds count positions.
        long gapAt;
        long from;
        long count;
        long changedFrom; // where the new styles differ from the pattern, -1 nowhere
        // Inclusive, unlike the end of the range, which is from + count.
        long changedTo;
    };
    const Case cases[] = {
        {"gap after, changed inside", 50, 4, 20, 8, 15},     {"gap before, changed inside", 2, 10, 30, 12, 33},
        {"gap inside, changed across it", 20, 10, 30, 15, 25}, {"gap inside, changed before it", 30, 10, 40, 10, 12},
        {"gap inside, changed after it", 30, 10, 40, 45, 49},  {"gap inside, nothing changed", 30, 10, 40, -1, -1},
        {"to the end, changed at the ends", 40, 0, kLength, 0, kLength - 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto atOnce = StyledCells(kLength, test.gapAt);
        const auto oneByOne = StyledCells(kLength, test.gapAt);
        std::string styles;
        for (long position = test.from; position < test.from + test.count; ++position) {
            // With both bounds at -1 no position qualifies, which gives the case without changes.
            const bool changes = position >= test.changedFrom && position <= test.changedTo;
            // The pattern stays below 7, so adding 9 always makes a different style. Within the
            // bounds only even positions and the last one change, which leaves unchanged cells
            // between changed ones. For 8 to 15 these are 8, 10, 12, 14 and 15; for 45 to 49 the
            // first change is at 46.
            styles += char(oneByOne->StyleAt(position) + (changes && (position % 2 == 0 || position == test.changedTo) ? 9 : 0));
        }
        Sci::Position first = -1, last = -1;
        const bool changed = atOnce->SetStyles(test.from, styles.data(), test.count, first, last);
        bool changedOneByOne = false;
        Sci::Position firstOneByOne = -1, lastOneByOne = -1;
        for (long i = 0; i < test.count; ++i) {
            // SetStyleAt tells whether the cell took a new value, and from that the loop builds
            // the expected first and last positions.
            if (oneByOne->SetStyleAt(test.from + i, styles[size_t(i)])) {
                // Must come before the flag is set: while it is still false this is the first
                // change, and later changes keep the position found then.
                firstOneByOne = changedOneByOne ? firstOneByOne : test.from + i;
                changedOneByOne = true;
                lastOneByOne = test.from + i;
            }
        }
        EXPECT_EQ(changed, changedOneByOne);
        // The two positions mean something only when a style changed, so they are not compared
        // otherwise.
        if (changed) {
            EXPECT_EQ(first, firstOneByOne);
            EXPECT_EQ(last, lastOneByOne);
        }
        // Goes over the whole buffer and not just the range, so a write outside the range shows up
        // too.
        for (long position = 0; position < kLength; ++position)
            ASSERT_EQ(atOnce->StyleAt(position), oneByOne->StyleAt(position)) << "at " << position;
    }
}
