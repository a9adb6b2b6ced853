// The real program ending: what a close stores comes back in the next run,
// and a quit from the system during long work ends it at once, still saving.

#include "ZovEditorProcess.h"

#include "platform/Registry.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

// Builds the expected value as a JSON array, so that one comparison with a recorded list checks
// its entries, their order and their number together. The texts are read as Latin-1, so keep them
// to plain ASCII.
QJsonArray Strings(std::initializer_list<const char*> texts)
{
    QJsonArray array;
    for (const char* text : texts)
        array.append(QLatin1String(text));
    return array;
}

} // namespace

TEST_F(ZovEditorProcess, WhatAClosedWindowHeldComesBackInTheNextRun)
{
    const QString site = CopySite(root_);
    // This run records nothing, so its result is dropped; what matters is the state it leaves
    // behind: two tabs, a placed window and one moved toolbar.
    Drive({QStringLiteral("index.html"), QStringLiteral("about.html")}, site,
          {QStringLiteral("wait-tab about.html"), QStringLiteral("place 20 30 760 480"),
           QStringLiteral("toolbar-area FileToolbarSPX bottom"), QStringLiteral("close-window")});
    EXPECT_TRUE(LoggedDialogs().empty());

    // No file names are passed here, so the tabs can come only from what the first run stored.
    // Waiting for about.html, the second of the two, keeps the record from being taken halfway
    // through the reopening.
    const std::vector<QJsonObject> observed = Drive(
        {}, site, {QStringLiteral("wait-tab about.html"), QStringLiteral("record next run"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);
    const QJsonObject& next = observed[0];
    EXPECT_EQ(next[QStringLiteral("tabs")].toArray(), Strings({"index.html", "about.html"}));
    EXPECT_EQ(next[QStringLiteral("geometry")].toArray(), (QJsonArray{20, 30, 760, 480}))
        << QJsonDocument(next[QStringLiteral("geometry")].toArray()).toJson().toStdString();
    EXPECT_EQ(next[QStringLiteral("toolbars")][QStringLiteral("FileToolbarSPX")].toString(), QStringLiteral("bottom"));
    // The toolbar that was not moved is the control: a restore that put every toolbar at the
    // bottom would pass the check above but fail here.
    EXPECT_EQ(next[QStringLiteral("toolbars")][QStringLiteral("MainToolbarSPX")].toString(), QStringLiteral("top"));
    const QJsonObject menus = next[QStringLiteral("menus")].toObject();
    const QJsonArray files = menus[QStringLiteral("FileRecentFiles")].toArray();
    // Guards the two index accesses below. Newest comes first: index.html was opened before
    // about.html, so about.html is expected at 0 and index.html at 1.
    ASSERT_GE(files.size(), 2);
    EXPECT_TRUE(files[0].toString().endsWith(QStringLiteral("about.html"))) << files[0].toString().toStdString();
    EXPECT_TRUE(files[1].toString().endsWith(QStringLiteral("index.html"))) << files[1].toString().toStdString();
    const QJsonArray folders = menus[QStringLiteral("FileOpenFromRecentFolder")].toArray();
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_TRUE(folders[0].toString().contains(QStringLiteral("site")));
}

TEST_F(ZovEditorProcess, AQuitDuringALongRunOfOpeningsEndsItAfterTheFileInHandAndStillSaves)
{
    // Far more files than the time the test allows for the quit would open.
    constexpr int kFiles = 3000;
    const std::filesystem::path folder = root_ / "many";
    std::filesystem::create_directories(folder);
    QStringList names;
    for (int number = 1; number <= kFiles; ++number) {
        char name[32];
        // Four padded digits give page0001.html to page3000.html, the form the signal step and the
        // registry checks spell out. A name takes 13 characters and the terminator, well within
        // the 32 bytes.
        std::snprintf(name, sizeof name, "page%04d.html", number);
        WriteText(folder / name, "<p>" + std::to_string(number) + "</p>\n");
        names.append(QLatin1String(name));
    }
    // The script has no quit step: the signal sent when the tab of page0002.html appears has to
    // end the run, and it leaves the single record read below.
    const std::vector<QJsonObject> observed =
        Drive(names, QString::fromStdString(folder.string()), {QStringLiteral("signal-on-tab page0002.html")});
    // Taken straight after the run returns, before any check, so that the checks add nothing to
    // the measured time.
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0][QStringLiteral("label")].toString(), QStringLiteral("signalled"));
    // Both times are in milliseconds. A signal at 1000 and an end at 4500 give 3500, which passes;
    // 10000 or more fails. JSON numbers are doubles, which hold present-day epoch milliseconds
    // exactly.
    EXPECT_LT(ended - qint64(observed[0][QStringLiteral("at")].toDouble()), 10000);
    EXPECT_TRUE(LoggedDialogs().empty());

    // The recent list saved at the exit ends with the file in hand: nothing after it was opened.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Editor\\Reopen")));
    EXPECT_TRUE(registry.ReadString(QStringLiteral("String0")).endsWith(QStringLiteral("/page0002.html")));
    EXPECT_TRUE(registry.ReadString(QStringLiteral("String1")).endsWith(QStringLiteral("/page0001.html")));
    // The list is newest first, so two openings fill String0 with page 2 and String1 with page 1.
    // A third opening would have moved them down and filled String2.
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("String2")));
    EXPECT_EQ(Integer(kProgramKey + QStringLiteral("\\Editor"), QStringLiteral("ProgramRuns")), 1);
    TRegistry layout;
    ASSERT_TRUE(layout.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Editor\\Interface")));
    // Only the presence of the layout is checked, as a sign that the interface settings were also
    // written on this way out.
    EXPECT_TRUE(layout.ValueExists(QStringLiteral("ToolbarLayoutQt")));
}

TEST_F(ZovEditorProcess, AQuitFromTheSystemStoresTheOpenDocumentsForTheNextRun)
{
    const QString site = CopySite(root_);
    // The stored list grows over the runs: this one leaves index.html, the second adds about.html
    // and style.css and closes style.css again with Ctrl+W, so the third should find index.html
    // and about.html.
    Drive({QStringLiteral("index.html")}, site, {QStringLiteral("wait-tab index.html"), QStringLiteral("close-window")});
    // The next run opens two more, closes the last and is ended by the system.
    Drive({QStringLiteral("about.html"), QStringLiteral("style.css")}, site,
          {QStringLiteral("wait-tab style.css"), QStringLiteral("key Ctrl+W"), QStringLiteral("sleep 300"),
           QStringLiteral("quit")});

    // The wait covers index.html alone; the pause after it gives the other restored tab time to
    // appear before the record.
    const std::vector<QJsonObject> observed = Drive(
        {}, site,
        {QStringLiteral("wait-tab index.html"), QStringLiteral("sleep 300"), QStringLiteral("record next run"),
         QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0][QStringLiteral("tabs")].toArray(), Strings({"index.html", "about.html"}));
}

TEST_F(ZovEditorProcess, CtrlQQuitsAsExitDoes)
{
    const QString site = CopySite(root_);
    // Without the key the run goes on to record, and the system ends it.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("index.html")}, site,
              {QStringLiteral("wait-tab index.html"), QStringLiteral("key Ctrl+Q"), QStringLiteral("sleep 500"),
               QStringLiteral("record still running"), QStringLiteral("quit")});
    // A program still up 500 ms after the key would have left one record, so the empty list shows
    // that the key ended it.
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(LoggedDialogs().empty());
}

// The settings store's troubles reach the user in a box naming the file, once
// a run however often they recur; the program still ends normally.
TEST_F(ZovEditorProcess, SettingsThatCannotBeSavedOrWereDamagedAreShownOnceNamingTheFile)
{
    // Reads the log afresh at each call and returns every match, not just the first, so that a
    // size of 1 proves the box came up once.
    const auto boxesCaptioned = [&](const char* caption) {
        std::vector<QJsonObject> boxes;
        for (const QJsonObject& dialog : LoggedDialogs())
            if (dialog[QStringLiteral("caption")].toString() == QLatin1String(caption))
                boxes.push_back(dialog);
        return boxes;
    };
    const QString hive = QString::fromStdString(UserHive().string());
    {
        SCOPED_TRACE("the settings folder cannot be written any more when the program ends");
        // A file where the folder was: root may write anywhere else.
        Drive({QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()),
              {QStringLiteral("run mv '%1' '%1.gone' && touch '%1'").arg(QString::fromStdString(user_.string())),
               QStringLiteral("quit")});
        const std::vector<QJsonObject> boxes = boxesCaptioned("Markvane: Settings Not Saved");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0][QStringLiteral("text")].toString().contains(u'"' + hive + u'"'))
            << boxes[0][QStringLiteral("text")].toString().toStdString();
    }
    // The order matters: the placeholder file has to go first, because a folder cannot be renamed
    // onto an existing file. Afterwards the settings are back under the path that hive names.
    std::filesystem::remove(user_);
    std::filesystem::rename(user_.string() + ".gone", user_);
    // Without the old log, the boxes counted in the next block come from its own run.
    std::filesystem::remove(LogFile().toStdString());
    {
        SCOPED_TRACE("a damaged settings file");
        // The old text is read completely before the file is rewritten, so the valid settings stay
        // and one line is added whose dword value has no hexadecimal digits.
        WriteText(UserHive(), ReadText(UserHive()) + "\"bad\"=dword:zz\n");
        Drive({QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()), {QStringLiteral("quit")});
        const std::vector<QJsonObject> boxes = boxesCaptioned("Markvane: Settings File Damaged");
        ASSERT_EQ(boxes.size(), 1u);
        const QString text = boxes[0][QStringLiteral("text")].toString();
        EXPECT_TRUE(text.contains(u'"' + hive + u'"')) << text.toStdString();
        // The closing quote tells the two paths apart: the name ending in .damaged cannot satisfy
        // the check for the plain path, so the message has to name both.
        EXPECT_TRUE(text.contains(u'"' + hive + QStringLiteral(".damaged\""))) << text.toStdString();
        EXPECT_TRUE(std::filesystem::exists(UserHive().string() + ".damaged"));
    }
}
