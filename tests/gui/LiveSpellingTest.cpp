// Live spelling marks only the misspelt words of the text that a view shows:
// never markup, scripts, styles or comments, never lines out of sight, and it
// follows edits and the switch.

#include "EditTestSupport.h"

#include "gui/EditView.h"
#include "gui/LiveSpelling.h"
#include "gui/SpellWordParser.h"

#include <QApplication>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Words that no dictionary knows; everything else is spelt right.
bool KnownWord(std::u16string_view word)
{
    static const QSet<QString> misspelt = {u"Teh"_qs, u"wrold"_qs, u"recieve"_qs, u"speling"_qs, u"colr"_qs,
                                           u"htmll"_qs, u"mispelt"_qs, u"Helo"_qs, u"varr"_qs};
    return !misspelt.contains(QString(reinterpret_cast<const QChar*>(word.data()), qsizetype(word.size())));
}

struct LiveView {
    std::unique_ptr<EditDocument> document = DocumentWithAllSchemes();
    EditView view;
    LiveSpelling live{&KnownWord, nullptr};

    explicit LiveView(const QString& scheme, const QString& text)
    {
        document->setActiveColorScheme(QStringLiteral("default"));
        document->setActiveSyntaxScheme(scheme);
        document->loadText(text);
        view.resize(900, 300);
        view.setEditDocument(document.get());
        view.show();
        live.AddView(&view);
        live.SetEnabled(true);
        live.MarkShownLines(view);
    }

    QStringList MarkedWords() const
    {
        QStringList words;
        for (const LiveSpelling::Mark& mark : LiveSpelling::Marks(view))
            words.append(document->textRange(mark.offset, mark.length));
        return words;
    }
};

} // namespace

TEST(LiveSpelling, MarksOnlyTheTextOfAPage)
{
    const QString page = QStringLiteral(
        "<html><head><title>Teh title</title>\n"
        "<style>p { colr: red }</style><script>var varr = 'wrold';</script></head>\n"
        "<body><!-- recieve --><p class=\"speling\" title='mispelt'>Helo &amp; wrold</p>\n"
        "<htmll>café wrold</htmll><?php echo 'recieve'; ?></body></html>\n");
    struct Case {
        const char* scheme;
        QStringList marked;
    };
    const Case cases[] = {
        {"HTML", {u"Teh"_qs, u"Helo"_qs, u"wrold"_qs, u"wrold"_qs}},
        {"PHP", {u"Teh"_qs, u"Helo"_qs, u"wrold"_qs, u"wrold"_qs}},
        // A style sheet or a program has no text to check.
        {"CSS", {}},
        {"JavaScript", {}},
    };
    for (const Case& test : cases) {
        LiveView live(QString::fromLatin1(test.scheme), page);
        EXPECT_EQ(live.MarkedWords(), test.marked) << test.scheme;
    }
    // A plain text is all text.
    LiveView plain(QString(), u"Teh <b>wrold</b> is fine"_qs);
    EXPECT_EQ(plain.MarkedWords(), (QStringList{u"Teh"_qs, u"wrold"_qs}));
}

TEST(LiveSpelling, FollowsTheShownLinesEditsAndTheSwitch)
{
    QString text;
    for (int line = 0; line < 2000; ++line)
        text += line == 1500 ? u"a recieve here\n"_qs : u"plain words\n"_qs;
    LiveView live(QStringLiteral("HTML"), u"<p>Teh wrold</p>\n"_qs + text);
    EXPECT_EQ(live.MarkedWords(), (QStringList{u"Teh"_qs, u"wrold"_qs})) << "line 1501 is out of sight";

    live.view.setFirstVisibleLine(1495);
    live.live.MarkShownLines(live.view);
    EXPECT_EQ(live.MarkedWords(), (QStringList{u"Teh"_qs, u"wrold"_qs, u"recieve"_qs}));

    // An edit takes the changed line's marks away; the next look marks what is still wrong.
    live.view.setFirstVisibleLine(0);
    live.document->replaceText(3, 3, u"The");
    live.live.MarkShownLines(live.view);
    EXPECT_EQ(live.MarkedWords(), (QStringList{u"wrold"_qs, u"recieve"_qs}));
    live.document->insertText(0, u"<h1>speling</h1>\r\n");
    live.live.MarkShownLines(live.view);
    EXPECT_EQ(live.MarkedWords(), (QStringList{u"speling"_qs, u"wrold"_qs, u"recieve"_qs}));

    live.live.SetEnabled(false);
    EXPECT_TRUE(live.MarkedWords().isEmpty());
    live.live.MarkShownLines(live.view);
    EXPECT_TRUE(live.MarkedWords().isEmpty()) << "nothing is marked while the switch is off";
    live.live.SetEnabled(true);
    live.live.MarkShownLines(live.view);
    EXPECT_EQ(live.MarkedWords(), (QStringList{u"speling"_qs, u"wrold"_qs}));
}

TEST(LiveSpelling, ChecksOnlyTheShownPartOfAHugeLine)
{
    // One line of about a megabyte: a misspelt word at its start is shown, one at its end is not.
    QString line = u"Teh "_qs;
    while (line.size() < 1'000'000)
        line += u"plain words "_qs;
    line += u"wrold"_qs;
    LiveView live(QString(), line);
    EXPECT_EQ(live.MarkedWords(), QStringList{u"Teh"_qs});
}

TEST(LiveSpelling, ADocumentMarkedBeforeTheSwitchWentOffComesBackUnmarked)
{
    LiveView live(QStringLiteral("HTML"), u"<p>Teh end</p>"_qs);
    auto other = DocumentWithAllSchemes();
    other->loadText(u"wrold"_qs);
    live.view.setEditDocument(other.get());
    live.live.MarkShownLines(live.view);
    ASSERT_EQ(LiveSpelling::Marks(live.view), (std::vector<LiveSpelling::Mark>{{0, 5}}));
    live.view.setEditDocument(live.document.get());
    live.live.MarkShownLines(live.view);
    live.live.SetEnabled(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live.view));
    live.view.setEditDocument(other.get());
    live.view.viewport()->repaint();
    EXPECT_TRUE(LiveSpelling::Marks(live.view).empty());
}
