// The recent-files menu with the Open button's drop-down, and the two
// recent-folders submenus: what they show, what their items open, and clearing.

#include "mainform/MainFormTestSupport.h"

#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "foundation/StringArrayStoreW.h"
#include "gui/EditDocument.h"
#include "support/FileDialogRecorder.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <fstream>

namespace {

// Reads menus as plain caption lists, so that a whole menu can be compared in one expectation, and
// finds items by caption to trigger them.
class RecentListsTest : public MainWindowTest {
protected:

    // The items' captions and hints ("-" for a separator).
    static QStringList Captions(const QMenu* menu, int from = 0)
    {
        QStringList captions;
        const QList<QAction*> items = menu->actions();
        // Starting at `from` lets a caller skip leading entries; a start beyond the end gives an
        // empty list.
        for (qsizetype index = from; index < items.size(); ++index)
            captions << (items[index]->isSeparator() ? QStringLiteral("-") : items[index]->text());
        return captions;
    }
    // The caption must match exactly, including a doubled ampersand; the first match wins, and
    // null means there is none.
    static QAction* Item(const QMenu* menu, const QString& caption)
    {
        for (QAction* item : menu->actions())
            if (item->text() == caption)
                return item;
        return nullptr;
    }
    QMenu* DropDown() const { return window_->FileOpenBtn->menu(); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
};

// Builds a chooser that presses the given button in whichever dialog comes up and leaves the rest
// of the answer as UnchosenAnswer made it. The button is captured by value because the chooser is
// called after this function has returned.
DialogRecorder::Chooser Answer(int button)
{
    return [button](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = button;
        return answer;
    };
}

} // namespace

TEST_F(RecentListsTest, RecentFilesShowInTheMenuAndTheDropDownAndClearingEmptiesBoth)
{
    TZOVQEForm& window = Started();
    // Taken before any file is added: these two entries belong to the drop-down itself and must be
    // all that is left after clearing.
    const QStringList fixed = Captions(DropDown());
    ASSERT_EQ(fixed.size(), 2);
    window.Documents().Recent().AddToRecentLists(u"/site/old.html", -1);
    window.Documents().Recent().AddToRecentLists(u"/site/R&D/new.html", -1);
    // The file added last comes first. The ampersand in "R&D" is doubled in the caption, since a
    // menu would otherwise take it as a shortcut mark; the status tip keeps it single.
    const QStringList expected{QStringLiteral("/site/R&&D/new.html"), QStringLiteral("/site/old.html"),
                               QStringLiteral("-"), QStringLiteral("Clear Recent Files List")};
    EXPECT_EQ(Captions(window.FileRecentFiles), expected);
    // Skips the two fixed entries, after which the drop-down must match the menu.
    EXPECT_EQ(Captions(DropDown(), 2), expected);
    EXPECT_EQ(window.FileRecentFiles->actions()[0]->statusTip(), QStringLiteral("Open \"/site/R&D/new.html\"."));
    EXPECT_EQ(Item(DropDown(), QStringLiteral("Clear Recent Files List"))->statusTip(),
              QStringLiteral("Clear all entries in the recent files list."));

    {
        // Answering No must leave both entries in the list. The block ends this recorder before
        // the one answering Yes is set up.
        DialogRecorder dialogs(Answer(platform::IDNO));
        Item(window.FileRecentFiles, QStringLiteral("Clear Recent Files List"))->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Clear List?"));
        EXPECT_EQ(dialogs.dialogs()[0].instruction, QStringLiteral("Are you sure?"));
        EXPECT_EQ(dialogs.dialogs()[0].content,
                  QStringLiteral("Are you sure you want to clear the recent files list?"));
        EXPECT_EQ(Status(), QStringLiteral("Clear cancelled."));
        EXPECT_EQ(prg->Interface->Reopen.getCount(), 2u);
    }
    DialogRecorder dialogs(Answer(platform::IDYES));
    // Cleared from the drop-down this time, while the refusal came from the menu: both items must
    // act on the same list.
    Item(DropDown(), QStringLiteral("Clear Recent Files List"))->trigger();
    EXPECT_EQ(prg->Interface->Reopen.getCount(), 0u);
    EXPECT_TRUE(window.FileRecentFiles->actions().isEmpty());
    EXPECT_EQ(Captions(DropDown()), fixed);
    EXPECT_EQ(Status(), QStringLiteral("Recent files list cleared."));
}

TEST_F(RecentListsTest, ARecentFileOpensWithTheCodePageItWasOpenedWith)
{
    TZOVQEForm& window = Started();
    const std::filesystem::path file = root_ / "cafe.txt";
    // A single byte E9 is "é" in code page 1252 but is not valid UTF-8, so the text checked at the
    // end comes out right only if the remembered code page is used.
    std::ofstream(file, std::ios::binary) << "caf\xE9";
    const StrStoreW path(QString::fromStdString(file.string()));
    window.Documents().Recent().AddToRecentLists(path.getString(), 1252);
    // A second entry with another code page value goes in front, so the item triggered below must
    // find its own code page and not that of the newest entry.
    window.Documents().Recent().AddToRecentLists(u"/site/other.html", -1);
    Item(window.FileRecentFiles, path.toQString())->trigger();
    fileinfoclass* document = window.GetCurrentFileInfo();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Path.toQString(), path.toQString());
    EXPECT_EQ(document->CodePage, 1252);
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("caf\u00E9"));
}

TEST_F(RecentListsTest, RecentFolderMenusShowTheFirstFifteenInLetterOrderWhateverTheCase)
{
    TZOVQEForm& window = Started();
    StringArrayStoreW& folders = prg->Interface->ReopenFolders;
    // Starts from an empty list, so that the count of 16 and the menu contents depend only on the
    // folders added here.
    folders.removeAll(0);
    QStringList all;
    // Added at the front, so the list holds them from the last letter back; every other one in capitals.
    for (char letter = 'a'; letter < 'a' + 16; ++letter) {
        // Character codes decide the case: 'a' is 97, odd, and gives "/Aolder"; 'b' is 98, even,
        // and gives "/bolder". An order that respected case would put all the capitals before
        // "/bolder".
        const QString folder = QStringLiteral("/%1older").arg(letter % 2 ? QChar(letter).toUpper() : QChar(letter));
        all << folder;
        const StrStoreW text(folder);
        folders.addStringEx2(&text, StringArrayStoreW::PtrStrStore, nullptr, StringArrayStoreW::AddNoCut);
    }
    ASSERT_EQ(folders.getCount(), 16u);
    // The folder menus are filled when they are about to show, so the signal is sent by hand
    // instead of opening them.
    emit window.FileOpenFromRecentFolder->aboutToShow();
    emit window.FileSaveAsToRecentFolder->aboutToShow();
    // Of the 16 folders, "/polder" is last by letter and is left out, although it was added last
    // and so stands at the front of the list. The cut must therefore come after the sorting.
    const QStringList expected = all.mid(0, 15) << QStringLiteral("-") << QStringLiteral("Clear Recent Folders List");
    EXPECT_EQ(Captions(window.FileOpenFromRecentFolder), expected);
    EXPECT_EQ(Captions(window.FileSaveAsToRecentFolder), expected);
    EXPECT_EQ(window.FileOpenFromRecentFolder->actions()[0]->statusTip(),
              QStringLiteral("Open from folder \"/Aolder\"."));
    EXPECT_EQ(window.FileSaveAsToRecentFolder->actions()[1]->statusTip(),
              QStringLiteral("Save to folder \"/bolder\"."));

    // A folder item opens the Open dialog there.
    FileDialogRecorder fileDialogs;
    // Index 2 is the third folder by letter, "/Colder".
    window.FileOpenFromRecentFolder->actions()[2]->trigger();
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].folder, QStringLiteral("/Colder"));

    DialogRecorder dialogs(Answer(platform::IDYES));
    // Clearing from the save menu empties the list that the open menu shows as well.
    Item(window.FileSaveAsToRecentFolder, QStringLiteral("Clear Recent Folders List"))->trigger();
    EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("Are you sure you want to clear the recent folder list?"));
    EXPECT_EQ(folders.getCount(), 0u);
    EXPECT_EQ(Status(), QStringLiteral("Recent folder list cleared."));
    // The signal is needed again to refill the menu from the emptied list; neither the separator
    // nor the clear item may remain.
    emit window.FileOpenFromRecentFolder->aboutToShow();
    EXPECT_TRUE(window.FileOpenFromRecentFolder->actions().isEmpty());
}
