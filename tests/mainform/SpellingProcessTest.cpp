// Spelling end to end: the real program marks the misspelt words of a page's
// text as it shows it, the validation (F6) reports them among its messages,
// and F7 asks about exactly those words (not the misspelt tag name), the
// dialog script choosing "Change" for each.

#include "ZovEditorProcess.h"

#include "gui/LiveSpelling.h"
#include "gui/SpellCheckDialog.h"

#include <QJsonDocument>

// Writes a small page into the test's own folder, lets the real program work through a script of
// keys and recordings, and compares what was recorded with the words a check should pick out. The
// four recordings follow the order of the steps: the marks once the page is shown, the state after
// F6, the text after F7, and the marks once the words are changed. The dialog log is read last and
// shows what F7 asked and how the check ended.
TEST_F(ZovEditorProcess, SpellCheckAsksAboutTheTextsWordsAndLiveSpellingMarksOnlyThem)
{
    const std::filesystem::path site = root_ / "spelling";
    std::filesystem::create_directories(site);
    WriteText(site / "spell.html", "<html><body>\n<p title=\"tiptop\">A wrold of recieve words.</p>\n"
                                   "<htmll>plain</htmll>\n</body></html>\n");
    // The text ends in a space because each use appends the label of its recording, "shown" before
    // the check and "fixed" after it.
    const QString marks = QStringLiteral("marks %1 ").arg(LiveSpelling::kIndicator);
    // The button goes into the dialog script as a number. Each script line ties a dialog whose
    // text is the misspelt word to this button and to the replacement put in its field.
    const QString change = QString::number(SpellCheckDialog::kChangeButton);
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("spell.html")}, QString::fromStdString(site.string()),
        {QStringLiteral("wait-tab spell.html"), QStringLiteral("sleep 1200"), marks + QStringLiteral("shown"),
         QStringLiteral("key F6"), QStringLiteral("record validated"), QStringLiteral("focus LMDEdit1"),
         QStringLiteral("key Ctrl+Home"), QStringLiteral("key F7"),
         QStringLiteral("sleep 1200"), QStringLiteral("record checked"), marks + QStringLiteral("fixed"),
         QStringLiteral("quit")},
        QStringLiteral("text~wrold => %1 fields=world\ntext~recieve => %1 fields=receive\n").arg(change));
    // Stops here on a wrong count, since the checks below index the recordings 0 to 3. The last
    // recording is printed to show how far the script got.
    ASSERT_EQ(observed.size(), 4u) << QJsonDocument(observed.empty() ? QJsonObject() : observed.back()).toJson().toStdString();
    EXPECT_EQ(observed[0][QStringLiteral("words")].toArray(), (QJsonArray{u"wrold"_qs, u"recieve"_qs}))
        << "the tag name and the attribute value are not text";
    QStringList spelling;
    // The third column holds the message. Rows that report something else about the page are
    // passed over, so only the spelling messages and their order count.
    for (const QJsonValue& row : ResultRows(observed[1]))
        if (row.toArray()[2].toString().startsWith(u"Possible spelling mistake"_qs))
            spelling.append(row.toArray()[2].toString());
    EXPECT_EQ(spelling, (QStringList{u"Possible spelling mistake: \"wrold\"."_qs,
                                     u"Possible spelling mistake: \"recieve\"."_qs}));
    EXPECT_TRUE(RecordedEditorText(observed[2]).contains(u"<p title=\"tiptop\">A world of receive words.</p>\n<htmll>"_qs));
    EXPECT_EQ(observed[3][QStringLiteral("words")].toArray(), QJsonArray());

    QStringList asked;
    QString endMessage;
    for (const QJsonObject& dialog : LoggedDialogs()) {
        // The log can hold dialogs of other commands too, so the caption picks those of the check.
        // Among them a form is a question about one word, and anything else is taken as the end
        // message.
        if (dialog[QStringLiteral("caption")].toString() != u"Spell Check")
            continue;
        if (dialog[QStringLiteral("kind")].toString() == u"form")
            asked.append(dialog[QStringLiteral("text")].toString());
        else
            endMessage = dialog[QStringLiteral("text")].toString();
    }
    EXPECT_EQ(asked, (QStringList{u"wrold"_qs, u"recieve"_qs}));
    EXPECT_TRUE(endMessage.startsWith(u"The spell check is complete."_qs)) << endMessage.toStdString();
}
