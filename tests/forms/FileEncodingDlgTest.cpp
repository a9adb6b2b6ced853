// The encoding dialog: its list by mode, the separator and signature rules,
// the browse button over the caller's file dialog, and the main window's
// open and save with encoding through the file-dialog seam.

#include "forms/FormsInstall.h"
#include "forms/TFileEncodingDlg.h"
#include "mainform/SecondaryWindows.h"
#include "platform/CodePages.h"

#include "FormsTestSupport.h"
#include "support/FileDialogRecorder.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// The exact text the path field must show once several files are picked. The browse test compares
// the whole field with it, so the wording here and in the dialog has to change together.
const QString kMultipleFiles =
    QStringLiteral("(multiple files selected - use browse button or double-click to change)");

// The tests pass the returned object to PrepareForOpen and PrepareForSave by address and keep it
// in a local while the dialog is used. The browse test reads the picked files back from its answer
// member.
CallerFileDialog OpenDialog()
{
    CallerFileDialog caller;
    caller.description.caption = QStringLiteral("Select File or Files to Open");
    caller.description.folder = QStringLiteral("/srv/site");
    caller.description.multiSelect = true;
    return caller;
}

// Gives the row of the first match, or -1 when the code is missing. The code list and the combo
// box have the same number of rows, so the result also serves as a combo index; with several
// separators it is the topmost one.
int IndexOf(const TFileEncodingDlg& dialog, int32_t code)
{
    const auto& codes = dialog.CodePages();
    const auto found = std::find(codes.begin(), codes.end(), code);
    return found == codes.end() ? -1 : int(found - codes.begin());
}

// Builds a chooser that accepts with the given files whatever dialog it is asked about. It starts
// from the cancelled answer, so the members not set here keep what that answer holds for the
// description. The list is moved into the lambda and so outlives this call.
FileDialogRecorder::Chooser Choose(QStringList files)
{
    return [files = std::move(files)](const platform::FileDialogDescription& description) {
        platform::FileDialogAnswer answer = platform::CancelledFileAnswer(description);
        answer.accepted = true;
        answer.files = files;
        return answer;
    };
}

} // namespace

TEST(FileEncodingDlg, OpenModeOffersAutodetectFirstAndReturnsItAsZeroWithTheFlag)
{
    TFileEncodingDlg dialog(nullptr);
    CallerFileDialog caller = OpenDialog();
    dialog.PrepareForOpen(&caller, 0);
    // Rows and codes are parallel lists. With unequal lengths, a row number would no longer lead
    // to its own code page.
    ASSERT_EQ(size_t(dialog.cbEncodings->count()), dialog.CodePages().size());
    EXPECT_EQ(dialog.cbEncodings->itemText(0), QStringLiteral("Unicode (autodetect)"));
    EXPECT_EQ(dialog.cbEncodings->currentIndex(), 0);
    EXPECT_TRUE(dialog.cbPreamble->isHidden());
    // Every other entry is a page that can be loaded and saved here, or a separator.
    for (size_t index = 1; index < dialog.CodePages().size(); ++index) {
        const int32_t code = dialog.CodePages()[index];
        EXPECT_TRUE(code == TFileEncodingDlg::kSeparatorCode || platform::CodePages::IsSupported(code)) << code;
    }

    struct Case {
        int32_t selected;
        int32_t codePage;
        bool autodetect;
    };
    // The autodetect row has to come out as page 0 with the flag set, while 1251 comes out as 1251
    // with the flag clear.
    for (const Case& c : {Case{TFileEncodingDlg::kAutodetectCode, 0, true}, Case{1251, 1251, false},
                          Case{platform::CodePages::kUtf8, platform::CodePages::kUtf8, false}}) {
        dialog.SelectCodePage(c.selected);
        QString path;
        // 99 and the inverted flag are values that no case expects, so an output that
        // TakeOpenChoice leaves untouched fails the checks.
        int32_t codePage = 99;
        bool autodetect = !c.autodetect;
        dialog.TakeOpenChoice(path, codePage, autodetect);
        EXPECT_EQ(codePage, c.codePage) << c.selected;
        EXPECT_EQ(autodetect, c.autodetect) << c.selected;
    }
}

TEST(FileEncodingDlg, SwitchingFromOpenToSaveRebuildsTheListButTwoSavesInARowDoNot)
{
    TFileEncodingDlg dialog(nullptr);
    CallerFileDialog caller = OpenDialog();
    dialog.PrepareForOpen(&caller, 0);
    const size_t openCount = dialog.CodePages().size();
    dialog.PrepareForSave(&caller, platform::CodePages::kUtf16LE, false);
    // The save list is shorter by one entry, the autodetect row, and the next check finds that row
    // gone.
    EXPECT_EQ(dialog.CodePages().size(), openCount - 1);
    EXPECT_EQ(IndexOf(dialog, TFileEncodingDlg::kAutodetectCode), -1);
    EXPECT_EQ(dialog.SelectedCode(), platform::CodePages::kUtf16LE);

    // A second save keeps the list, so a page it does not know leaves the last choice.
    dialog.PrepareForSave(&caller, 424242, true);
    EXPECT_EQ(dialog.SelectedCode(), platform::CodePages::kUtf16LE);
    // The box follows the argument although the unknown page was ignored: the call before passed
    // false, this one true.
    EXPECT_TRUE(dialog.cbPreamble->isChecked());

    // Each dialog keeps its own record of the list it holds.
    TFileEncodingDlg other(nullptr);
    other.PrepareForSave(&caller, 1252, false);
    EXPECT_EQ(other.CodePages().size(), openCount - 1);
    EXPECT_EQ(other.SelectedCode(), 1252);
}

TEST(FileEncodingDlg, ASeparatorGivesWayToTheItemAbove)
{
    TFileEncodingDlg dialog(nullptr);
    CallerFileDialog caller = OpenDialog();
    dialog.PrepareForSave(&caller, 1252, false);
    const int separator = IndexOf(dialog, TFileEncodingDlg::kSeparatorCode);
    // This also catches the -1 of a list without separators. A separator in row 0 would have no
    // item above it to fall back to.
    ASSERT_GT(separator, 0);
    dialog.cbEncodings->setCurrentIndex(separator);
    // The correction happens while the index is being set. If the separator is row 4, for example,
    // the current row is 3 as soon as setCurrentIndex returns.
    EXPECT_EQ(dialog.cbEncodings->currentIndex(), separator - 1);
    EXPECT_NE(dialog.SelectedCode(), TFileEncodingDlg::kSeparatorCode);
}

TEST(FileEncodingDlg, TheSignatureBoxIsEnabledExactlyForUnicodeEncodingsAlreadyBeforeItShows)
{
    TFileEncodingDlg dialog(nullptr);
    CallerFileDialog caller = OpenDialog();
    struct Case {
        int32_t codePage;
        bool unicode;
    };
    const Case cases[] = {{65001, true}, {1200, true},  {1201, true},  {12000, true}, {12001, true},
                          {65000, true}, {1252, false}, {932, false},  {20127, false}};
    // One dialog goes through all cases, so the box has to switch from enabled to disabled between
    // 65000 and 1252. The signature is asked for each time, so a false result comes from the page
    // and not from the argument.
    for (const Case& c : cases) {
        // The window is not shown, so the box is not visible; its state is set all the same.
        dialog.PrepareForSave(&caller, c.codePage, true);
        // A page missing from the list would leave the previous case selected, and the checks
        // below would then judge the wrong page.
        ASSERT_EQ(dialog.SelectedCode(), c.codePage);
        EXPECT_EQ(dialog.cbPreamble->isEnabled(), c.unicode) << c.codePage;
        int32_t codePage = 0;
        bool signature = false;
        dialog.TakeSaveChoice(codePage, signature);
        EXPECT_EQ(codePage, c.codePage);
        // A page that has no signature never gets one.
        EXPECT_EQ(signature, c.unicode) << c.codePage;
    }
}

TEST(FileEncodingDlg, BrowseRunsTheCallersOpenDialogAndSeveralFilesLeaveAReadOnlyNote)
{
    TFileEncodingDlg dialog(nullptr);
    CallerFileDialog caller = OpenDialog();
    dialog.PrepareForOpen(&caller, 0);
    EXPECT_EQ(dialog.edPath->text(), QString());
    EXPECT_FALSE(dialog.edPath->isReadOnly());

    const QStringList two{QStringLiteral("/srv/site/a.html"), QStringLiteral("/srv/site/b.html")};
    {
        // The block ends this recorder before the next one is made, so each recorder counts its
        // own dialogs and gives its own answer.
        FileDialogRecorder files(Choose(two));
        dialog.btnBrowse->click();
        ASSERT_EQ(files.dialogs().size(), 1u);
        EXPECT_EQ(files.dialogs()[0].caption, QStringLiteral("Select File or Files to Open"));
        // The file dialog belongs to the encoding dialog that opened it, not to the window behind.
        EXPECT_EQ(files.dialogs()[0].owner, &dialog);
    }
    EXPECT_EQ(dialog.edPath->text(), kMultipleFiles);
    EXPECT_TRUE(dialog.edPath->isReadOnly());
    // The field holds just a note now, so the caller's answer is the place where the two paths can
    // still be read.
    EXPECT_EQ(caller.answer.files, two);

    // A double click on the path field browses as well; one file can then be typed over.
    FileDialogRecorder one(Choose({two[0]}));
    // The event is built by hand and sent straight to the field, so the dialog need not be shown.
    // The point (2, 2) is in the field's own coordinates.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.edPath, &doubleClick);
    ASSERT_EQ(one.dialogs().size(), 1u);
    // Picking a single file has to undo both effects of the earlier choice: the path replaces the
    // note, and the field can be edited again.
    EXPECT_EQ(dialog.edPath->text(), two[0]);
    EXPECT_FALSE(dialog.edPath->isReadOnly());
}

TEST(FileEncodingDlg, TheMainWindowsOpenAndSaveWithEncodingShowTheDialogItKeeps)
{
    InstallForms();
    QWidget window;
    platform::FileDialogDescription open;
    open.owner = &window;
    open.caption = QStringLiteral("Open File with Encoding");
    open.folder = QStringLiteral("/srv/site");
    open.codePage = 0;
    TFileEncodingDlg* shown = nullptr;
    // "Unicode (autodetect)" reaches the open routine as -1; a typed name lies in the dialog's folder.
    const platform::FileDialogAnswer opened = WhileModal(
        [&] { return ExecuteEncodingDialogForOpen(open); },
        [&](QDialog& dialog) {
            // With another kind of window the pointer stays null and the lambda returns early.
            // WhileModal then rejects the window, and the assertion after the run stops the test.
            shown = qobject_cast<TFileEncodingDlg*>(&dialog);
            if (!shown)
                return;
            EXPECT_EQ(shown->windowTitle(), open.caption);
            shown->edPath->setText(QStringLiteral("sub/page.html"));
            shown->OKBtn->click();
        });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parent(), &window);
    EXPECT_TRUE(opened.accepted);
    EXPECT_EQ(opened.files, QStringList{QStringLiteral("/srv/site/sub/page.html")});
    // TakeOpenChoice splits autodetection into page 0 and a flag. The function for the main window
    // joins the two again into the one code.
    EXPECT_EQ(opened.codePage, TFileEncodingDlg::kAutodetectCode);

    platform::FileDialogDescription save;
    save.owner = &window;
    save.caption = QStringLiteral("Save File with Encoding");
    save.folder = QStringLiteral("/srv/site");
    save.fileName = QStringLiteral("page.html");
    save.codePage = 1252;
    const platform::FileDialogAnswer saved = WhileModal(
        [&] { return ExecuteEncodingDialogForSave(save); },
        [&](QDialog& dialog) {
            // Both runs have to use the same dialog object. That makes the next checks meaningful:
            // the path, the list and the page must all be those of the save, with nothing left
            // from the open.
            EXPECT_EQ(&dialog, shown);
            EXPECT_EQ(shown->edPath->text(), QStringLiteral("/srv/site/page.html"));
            EXPECT_FALSE(shown->edPath->isReadOnly());
            EXPECT_EQ(IndexOf(*shown, TFileEncodingDlg::kAutodetectCode), -1);
            EXPECT_EQ(shown->SelectedCode(), 1252);
            // The page is changed first because the signature box is disabled for 1252 and enabled
            // for UTF-8.
            shown->SelectCodePage(platform::CodePages::kUtf8);
            shown->cbPreamble->setChecked(true);
            shown->OKBtn->click();
        });
    EXPECT_TRUE(saved.accepted);
    EXPECT_EQ(saved.files, QStringList{QStringLiteral("/srv/site/page.html")});
    EXPECT_EQ(saved.codePage, platform::CodePages::kUtf8);
    EXPECT_TRUE(saved.signature);

    // Cancel answers as a cancelled file dialog, with what was offered.
    const platform::FileDialogAnswer cancelled =
        WhileModal([&] { return ExecuteEncodingDialogForSave(save); }, [](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(cancelled.accepted);
    // The dialog was last left on UTF-8, so 1252 shows that a cancelled answer takes its page from
    // the description and not from the earlier choice.
    EXPECT_EQ(cancelled.codePage, 1252);
    InstallSecondaryWindows({});
}
