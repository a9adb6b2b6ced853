// The file-dialog seam: the dialog script's file rules, who answers a file
// dialog, what the log keeps, and the filters a shown dialog offers.

#include "gui/DialogScript.h"
#include "gui/DialogService.h"
#include "gui/FileDialogService.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The code page 0 and filter index 3 set here are values no rule in kFileScript names, so finding
// 0 or 3 in an answer shows that the dialog's own value was kept. The folder is the base against
// which a script's relative file names are resolved.
FileDialogDescription OpenDialog(const QString& caption, bool multiSelect, bool chooseEncoding)
{
    FileDialogDescription description;
    description.caption = caption;
    description.folder = QStringLiteral("/srv/site");
    description.multiSelect = multiSelect;
    description.chooseEncoding = chooseEncoding;
    description.codePage = 0;
    description.filterIndex = 3;
    return description;
}

const char kFileScript[] = "file~Select File => 1 encoding=1251 filter=2 files=/docs/a b.html | sub/c.html\n"
                       "file~Save As => 2\n"
                       "caption~Open => 7\n"
                       "file~x => 1\n"
                       "file~x => 6 files=a\n"
                       "file~x => 1 encoding=utf files=a\n";

// Sets the environment of an automated run for the life of the scope.
class AutomatedRunScope {
public:
    // The script is written and closed before its path is published, so its buffered bytes are on
    // disk when it is read. Both variables must be set before the reload, which makes the dialog
    // code take up the new environment.
    explicit AutomatedRunScope(const QByteArray& script)
    {
        QFile file(dir_.filePath(QStringLiteral("script.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(script);
        file.close();
        qputenv("ZOV_DIALOG_SCRIPT", file.fileName().toUtf8());
        qputenv("ZOV_DIALOG_LOG", LogFile().toUtf8());
        ReloadDialogEnvironment();
    }
    // The body runs before dir_ is destroyed, so the dialog code has let go of the script and log
    // paths by the time the folder is deleted. Without the second reload, later tests in the same
    // process would go on with this script.
    ~AutomatedRunScope()
    {
        qunsetenv("ZOV_DIALOG_SCRIPT");
        qunsetenv("ZOV_DIALOG_LOG");
        ReloadDialogEnvironment();
    }
    QString LogFile() const { return dir_.filePath(QStringLiteral("log.jsonl")); }
    // Each log line is one JSON object. The newline at the end yields an empty last piece, which
    // is skipped. A log that cannot be opened gives an empty vector, while a line that is not JSON
    // still counts, as an empty object.
    std::vector<QJsonObject> Logged() const
    {
        std::vector<QJsonObject> lines;
        QFile log(LogFile());
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.push_back(QJsonDocument::fromJson(line).object());
        return lines;
    }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(FileDialogScript, FileRulesAnswerFileDialogsByTheirCaptionWithFilesAndAnEncoding)
{
    QStringList errors;
    const DialogScript script = DialogScript::Parse(QString::fromUtf8(kFileScript), &errors);
    EXPECT_EQ(script.Rules().size(), 3u);
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("line 4:")));

    struct Case {
        FileDialogDescription description;
        bool answered;
        bool accepted;
        QStringList files;
        int32_t codePage;
        int filterIndex;
    };
    // The first caption is longer than the rule's "Select File", so a rule matches on a part of
    // the caption. Its absolute path stays as written, and sub/c.html is joined to the folder as
    // /srv/site/sub/c.html. "Save As" is answered with a refusal, which differs from "Open", where
    // no answer comes back at all.
    const Case cases[] = {
        {OpenDialog(QStringLiteral("Select File or Files to Open"), true, true), true, true,
         {QStringLiteral("/docs/a b.html"), QStringLiteral("/srv/site/sub/c.html")}, 1251, 2},
        // A dialog of one file takes the first; one that offers no encoding keeps its own.
        {OpenDialog(QStringLiteral("Select File"), false, false), true, true, {QStringLiteral("/docs/a b.html")}, 0, 2},
        {OpenDialog(QStringLiteral("Save As"), false, false), true, false, {}, 0, 3},
        {OpenDialog(QStringLiteral("Open"), true, false), false, false, {}, 0, 3},   // a message-dialog rule
    };
    for (const Case& c : cases) {
        const std::optional<FileDialogAnswer> answer = script.AnswerFile(c.description);
        // Stops the test on a mismatch, so the fields are read only from an answer that exists.
        // For a row that expects none, the remaining columns are not compared.
        ASSERT_EQ(answer.has_value(), c.answered) << c.description.caption.toStdString();
        if (!answer)
            continue;
        EXPECT_EQ(answer->accepted, c.accepted) << c.description.caption.toStdString();
        EXPECT_EQ(answer->files, c.files) << c.description.caption.toStdString();
        EXPECT_EQ(answer->codePage, c.codePage) << c.description.caption.toStdString();
        EXPECT_EQ(answer->filterIndex, c.filterIndex) << c.description.caption.toStdString();
    }
    // File rules leave message dialogs alone.
    DialogDescription message;
    message.caption = QStringLiteral("Select File");
    // The caption alone would match the first file rule, so the empty result comes from the kind
    // of the rule.
    EXPECT_FALSE(script.Answer(message).has_value());
}

TEST(FileDialogService, AResponderAnswersFirstElseTheScriptAndEveryDialogIsLogged)
{
    AutomatedRunScope run(kFileScript);
    const FileDialogDescription chosen = OpenDialog(QStringLiteral("Select File or Files to Open"), true, true);
    const FileDialogDescription unknown = OpenDialog(QStringLiteral("Print"), false, false);
    // With no responder set the script answers, and this call becomes the first log entry. The
    // checks on the log depend on the order of the three calls.
    EXPECT_EQ(RunFileDialog(chosen).files.size(), 2);
    const FileDialogAnswer unmatched = RunFileDialog(unknown);
    EXPECT_FALSE(unmatched.accepted);
    EXPECT_EQ(unmatched.codePage, 0);

    // The responder gets the same description that the script has just answered with two files, so
    // the single path coming back shows which of the two is asked first.
    SetFileDialogResponder([](const FileDialogDescription& description) {
        FileDialogAnswer answer = CancelledFileAnswer(description);
        answer.accepted = true;
        answer.files = {QStringLiteral("/from/responder.html")};
        return answer;
    });
    EXPECT_EQ(RunFileDialog(chosen).files, QStringList{QStringLiteral("/from/responder.html")});
    // The responder outlives this scope unless it is cleared, and it would answer the file dialogs
    // of later tests.
    SetFileDialogResponder({});

    const std::vector<QJsonObject> logged = run.Logged();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0][QStringLiteral("kind")].toString(), QStringLiteral("open file"));
    EXPECT_EQ(logged[0][QStringLiteral("caption")].toString(), chosen.caption);
    EXPECT_EQ(logged[0][QStringLiteral("files")].toArray().size(), 2);
    EXPECT_EQ(logged[0][QStringLiteral("codePage")].toInt(), 1251);
    EXPECT_TRUE(logged[0][QStringLiteral("matched")].toBool());
    EXPECT_FALSE(logged[1][QStringLiteral("accepted")].toBool());
    EXPECT_FALSE(logged[1][QStringLiteral("matched")].toBool());
    EXPECT_EQ(logged[2][QStringLiteral("source")].toString(), QStringLiteral("responder"));
}

TEST(FileDialogDescription, TheProgramsFilterTextBecomesQtNameFilters)
{
    // The text alternates label and patterns. Semicolons and commas both become blanks, *.*
    // becomes a plain *, and the patterns replace the label's own bracketed list. "Broken" has an
    // empty pattern part and yields no filter.
    const QString filter = QStringLiteral("Web Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|"
                                          "XML Files (*.xml,*.xsd)|*.xml,*.xsd|Broken|");
    EXPECT_EQ(NameFiltersOf(filter), (QStringList{QStringLiteral("Web Files (*.htm *.html)"),
                                                  QStringLiteral("All Files (*)"),
                                                  QStringLiteral("XML Files (*.xml *.xsd)")}));
}
