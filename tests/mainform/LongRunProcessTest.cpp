// A long validation as the user meets it: what is typed meanwhile never
// reaches the document, and Esc gives the run up without a box or a change.

#include "ZovEditorProcess.h"

#include "support/ScopedVariable.h"

#include <QJsonArray>

#include <fstream>

namespace {

// A page of about `megabytes` whose first error is on line 8, far from the
// caret at its start: a key let through would land there after the run.
void WriteLongRunPage(const std::filesystem::path& file, size_t megabytes)
{
    std::ofstream page(file, std::ios::binary);
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Long</title>\n"
            "</head>\n<body>\n<p><blinker>first error</blinker></p>\n";
    const std::string row = "<p class=\"c\">Every row of this page is read and checked like the others, "
                            "<a href=\"page.html\">with a link</a> and <b>some bold words</b>.</p>\n";
    for (size_t size = 0; size < megabytes * 1024 * 1024; size += row.size())
        page << row;
    page << "</body>\n</html>\n";
}

qsizetype IndexOf(const std::vector<QJsonObject>& observed, const QString& label)
{
    for (size_t index = 0; index < observed.size(); ++index)
        if (observed[index][QStringLiteral("label")].toString() == label)
            return qsizetype(index);
    return -1;
}

std::string Shown(const QJsonValue& value)
{
    return value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString()
                            : QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

TEST_F(ZovEditorProcess, KeysTypedDuringTheValidationOfALargePageChangeNothing)
{
    // The run must end by itself, however long a busy machine takes over the large page.
    const ScopedVariable limit("ZOV_ENGINE_TIME_LIMIT_MS", "600000");
    const QString site = CopySite(root_);
    WriteLongRunPage(std::filesystem::path(site.toStdString()) / "long.html", 12);
    // Keys early (while the editor sends the text) and later (while the engine checks it).
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("long.html")}, site,
              {QStringLiteral("wait-tab long.html"), QStringLiteral("record opened"),
               QStringLiteral("type-later 200 early"), QStringLiteral("type-later 1000 late"), QStringLiteral("key F6"),
               QStringLiteral("record validated"), QStringLiteral("sleep 300"), QStringLiteral("record after"),
               QStringLiteral("quit")});
    const qsizetype opened = IndexOf(observed, QStringLiteral("opened"));
    const qsizetype validated = IndexOf(observed, QStringLiteral("validated"));
    const qsizetype after = IndexOf(observed, QStringLiteral("after"));
    ASSERT_GE(opened, 0);
    ASSERT_GT(validated, opened);
    ASSERT_GT(after, validated);
    // Both keys came while the run was busy, or the test proves nothing.
    for (const QString& keys : {QStringLiteral("early"), QStringLiteral("late")}) {
        const auto typed = std::find_if(observed.begin(), observed.end(), [&](const QJsonObject& line) {
            return line[QStringLiteral("label")] == QStringLiteral("typed-later") &&
                   line[QStringLiteral("keys")] == keys;
        });
        ASSERT_NE(typed, observed.end()) << keys.toStdString();
        EXPECT_LT(typed - observed.begin(), validated) << keys.toStdString() << " was typed after the run";
    }

    EXPECT_TRUE(observed[validated][QStringLiteral("status")].toString().contains(QStringLiteral("error")))
        << observed[validated][QStringLiteral("status")].toString().toStdString();
    EXPECT_FALSE(ResultRows(observed[validated]).isEmpty());
    for (const qsizetype step : {validated, after}) {
        const QJsonObject& seen = observed[size_t(step)];
        for (const char* key : {"text", "modified", "caption"})
            EXPECT_EQ(seen[QLatin1String(key)], observed[opened][QLatin1String(key)])
                << key << " at " << step << ": " << Shown(seen[QLatin1String(key)]);
    }
    // The run went to the first error, and the caret stayed there.
    EXPECT_GT(observed[validated][QStringLiteral("caretLine")].toInt(), 1) << Shown(observed[validated]);
    for (const char* key : {"caretLine", "caretColumn"})
        EXPECT_EQ(observed[after][QLatin1String(key)], observed[validated][QLatin1String(key)]) << key;
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(ZovEditorProcess, EscGivesAValidationUpWithoutABoxOrAChange)
{
    // A worker that never answers: only Esc (or the time limit, which would mean a failure box) ends the run.
    const ScopedVariable limit("ZOV_ENGINE_TIME_LIMIT_MS", "30000");
    const QString site = CopySite(root_);
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("index.html")}, site,
              {QStringLiteral("wait-tab index.html"), QStringLiteral("key F6"), QStringLiteral("record validated"),
               QStringLiteral("setenv ZOV_ENGINE_WORKER_FAULT hang"), QStringLiteral("type-later 400 typed"),
               QStringLiteral("key-later 900 Escape"), QStringLiteral("key F6"), QStringLiteral("record cancelled"),
               QStringLiteral("setenv ZOV_ENGINE_WORKER_FAULT none"), QStringLiteral("key F6"),
               QStringLiteral("record again"), QStringLiteral("quit")});
    const qsizetype validated = IndexOf(observed, QStringLiteral("validated"));
    const qsizetype cancelled = IndexOf(observed, QStringLiteral("cancelled"));
    const qsizetype again = IndexOf(observed, QStringLiteral("again"));
    ASSERT_GE(validated, 0);
    ASSERT_GT(cancelled, validated);
    ASSERT_GT(again, cancelled);
    const QJsonObject& before = observed[size_t(validated)];
    const QJsonObject& given = observed[size_t(cancelled)];

    EXPECT_EQ(given[QStringLiteral("status")].toString().toStdString(), "Validation cancelled.");
    EXPECT_TRUE(LoggedDialogs().empty()) << "a cancelled run shows no box";
    for (const char* key : {"text", "modified", "caption", "caretLine", "caretColumn"})
        EXPECT_EQ(given[QLatin1String(key)], before[QLatin1String(key)]) << key << ": " << Shown(given[QLatin1String(key)]);
    EXPECT_EQ(ResultRows(given), ResultRows(before)) << "the messages of the last run stay";
    EXPECT_EQ(observed[size_t(again)][QStringLiteral("status")], before[QStringLiteral("status")])
        << "the next run works: " << Shown(observed[size_t(again)]);
}

TEST_F(ZovEditorProcess, EscGivesUpTheWholeValidateAllRound)
{
    // Each document's run would hang until the time limit: had the round gone
    // on after Esc, the next document's run would end in a failure box. The
    // limit leaves a busy machine all the time it needs to let the Esc in.
    const ScopedVariable limit("ZOV_ENGINE_TIME_LIMIT_MS", "30000");
    const QString site = CopySite(root_);
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("index.html"), QStringLiteral("about.html")}, site,
              {QStringLiteral("wait-tab about.html"), QStringLiteral("setenv ZOV_ENGINE_WORKER_FAULT hang"),
               QStringLiteral("key-later 900 Escape"), QStringLiteral("trigger ValidateAllDocumentsItem"),
               QStringLiteral("sleep 3000"), QStringLiteral("record after"), QStringLiteral("quit")});
    ASSERT_GE(IndexOf(observed, QStringLiteral("after")), 0);
    EXPECT_TRUE(LoggedDialogs().empty()) << "no failure box: the round stopped at the Esc";
}
