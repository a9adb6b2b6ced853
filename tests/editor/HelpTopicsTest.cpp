// The help pages beside the program: every topic the program's code opens
// must be there, and the pages must hang together (their links resolve, the
// contents page reaches every page), because a broken topic only shows up as
// a "missing help topic" box on a user's desktop.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace {

// The link checks compare this whole string, so a link written with an anchor after the name does
// not count as a link to the contents.
const QString kHelpContentsPage = QStringLiteral("getting_started.htm");

QString HelpFolder() { return QString::fromUtf8(ZOV_DOCUMENTATION_DIR); }

// A file that cannot be opened gives an empty string instead of an error. The collector then finds
// no topics in it, while a page read this way fails the document checks below.
QString HelpFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Each topic literal of the program's code ("name.htm", the only form the
// engine opens) with the first source file that names it.
std::map<QString, QString> HelpTopicsNamedInCode()
{
    // The quotes must enclose the bare name: "setup.htm" is collected as setup.htm, while
    // "docs/setup.htm" and "setup.htm#top" do not match.
    static const QRegularExpression literal(QStringLiteral("\"([A-Za-z0-9_-]+\\.htm)\""));
    std::map<QString, QString> topics;
    const QDir root(QString::fromUtf8(ZOV_SOURCE_DIR));
    // A topic named in a source folder outside this list is not checked, so a new folder that
    // opens help pages has to be added here.
    for (const char* layer : {"editor", "mainform", "forms", "gui"}) {
        QDirIterator files(root.filePath(QString::fromLatin1(layer)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QRegularExpressionMatchIterator found = literal.globalMatch(HelpFileText(path));
            // emplace keeps an entry that is already there, so a topic used in several files stays
            // with the file visited first.
            while (found.hasNext())
                topics.emplace(found.next().captured(1), root.relativeFilePath(path));
        }
    }
    return topics;
}

// Subfolders are not searched, so a page placed in one is not held to the page checks.
QStringList HelpPages() { return QDir(HelpFolder()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name); }

// The targets of a page's href and src attributes.
QStringList HelpPageLinks(const QString& text)
{
    // Matches lower-case attributes with double-quoted values; a link in single quotes is not
    // collected and so not checked.
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QStringList targets;
    QRegularExpressionMatchIterator found = link.globalMatch(text);
    while (found.hasNext())
        targets.append(found.next().captured(1));
    return targets;
}

bool IsOutsideAddress(const QString& target)
{
    // "mailto:x" matches. "page.htm#a:b" does not, because "#" cannot stand before the colon, so
    // it is still checked as a local page.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(target).hasMatch();
}

TEST(HelpTopics, EveryTopicTheProgramOpensIsBesideTheProgram)
{
    const std::map<QString, QString> topics = HelpTopicsNamedInCode();
    // The collector itself must work: the contents topic is always named.
    ASSERT_TRUE(topics.count(kHelpContentsPage)) << "no topic literals found under " << ZOV_SOURCE_DIR;
    for (const auto& [topic, source] : topics)
        EXPECT_TRUE(QFileInfo(QDir(HelpFolder()).filePath(topic)).isFile())
            << "help topic " << topic.toStdString() << " (named in " << source.toStdString() << ") is missing from "
            << ZOV_DOCUMENTATION_DIR;
}

TEST(HelpTopics, PagesAreWholeDocumentsThatLeadBackToTheContents)
{
    const QStringList pages = HelpPages();
    // Without pages the loop would run zero times and the test would pass.
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& page : pages) {
        const QString text = HelpFileText(QDir(HelpFolder()).filePath(page));
        const std::string name = page.toStdString();
        // The file is read without newline translation, so a page with CRLF line ends fails here.
        EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>\n"))) << name;
        // Counting in any letter case also catches a second document pasted into the page.
        EXPECT_EQ(text.count(QStringLiteral("<!DOCTYPE"), Qt::CaseInsensitive), 1) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"en\">"))) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << name;
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<title>[^<]+</title>")))) << name;
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("</html>"))) << name;
        // This holds for the contents page as well, which must therefore link to itself.
        EXPECT_TRUE(HelpPageLinks(text).contains(kHelpContentsPage)) << name << " has no link to the contents";
    }
}

TEST(HelpTopics, LinksBetweenPagesResolveAndTheContentsReachEveryPage)
{
    const QDir folder(HelpFolder());
    for (const QString& page : HelpPages()) {
        const QString text = HelpFileText(folder.filePath(page));
        for (const QString& target : HelpPageLinks(text)) {
            if (IsOutsideAddress(target))
                continue;
            // "a.htm#top" splits at 5 into the file "a.htm" and the anchor "top". "#top" leaves
            // the file empty, which means the page that holds the link.
            const qsizetype hash = target.indexOf(u'#');
            const QString file = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            const QString targetFile = file.isEmpty() ? page : file;
            EXPECT_TRUE(QFileInfo(folder.filePath(targetFile)).isFile())
                << page.toStdString() << " links to the missing " << target.toStdString();
            // Only an id attribute in double quotes satisfies an anchor; the check is a plain text
            // search in the target page.
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(HelpFileText(folder.filePath(targetFile)).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                    << page.toStdString() << " links to the missing anchor " << target.toStdString();
            }
        }
    }
    // The comparison takes whole targets, so a page that the contents link only as "page.htm#part"
    // counts as not listed.
    const QStringList fromContents = HelpPageLinks(HelpFileText(folder.filePath(kHelpContentsPage)));
    for (const QString& page : HelpPages())
        EXPECT_TRUE(fromContents.contains(page)) << page.toStdString() << " is not listed on the contents page";
}

} // namespace
