// The drag-and-drop tool dialog: the radio items map to their tool ids out of
// index order, OK copies the dialog's copy back (-1 when nothing is
// selected), Cancel leaves the program's record alone, Help opens the
// dialog's topic, and the program's road makes it over the dialog owner and
// lets the dialog seam answer it.

#include "editor/EngineBinding.h"
#include "editor/toolsclass.h"
#include "forms/TDragDropToolForm.h"
#include "mainform/SecondaryWindows.h"

#include "StartupWindowsFixture.h"
#include "support/DialogRecorder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <utility>
#include <vector>

namespace {

constexpr uint32_t kShowOnDrop = toolsclass::kToolFlags40ShowToolDialogOnDrop;

std::vector<std::pair<int, QString>> g_toolHelpShown;

int RecordToolHelp(ZOVWND, int command, const char16_t* text, int)
{
    g_toolHelpShown.emplace_back(command, QString::fromUtf16(text));
    return 1;
}

class DragDropToolFormTest : public StartupWindowsTest {
protected:
    void SetUp() override
    {
        StartupWindowsTest::SetUp();
        Tools().DefaultDragAndDropTool = 1;
        Tools().ToolFlags40 = 0x3fff0001;
        Tools().LastToolFile.setString(u"/srv/last-tool.html");
        Tools().LastValidateToolFile.setString(u"/srv/last-validated.html");
    }

    toolsclass& Tools() { return *prg->Tools; }

    void ExpectToolsUnchanged(int32_t tool, uint32_t flags)
    {
        EXPECT_EQ(Tools().DefaultDragAndDropTool, tool);
        EXPECT_EQ(Tools().ToolFlags40, flags);
        EXPECT_EQ(Tools().LastToolFile.toQString(), QStringLiteral("/srv/last-tool.html"));
        EXPECT_EQ(Tools().LastValidateToolFile.toQString(), QStringLiteral("/srv/last-validated.html"));
    }

    QWidget owner_;
};

QList<QAbstractButton*> RadioItems(const TDragDropToolForm& form) { return form.ToolSelectButtons->buttons(); }

// On the circle: a radio item stretched across the group takes no click beyond its caption.
void ClickRadio(QAbstractButton* radio)
{
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

} // namespace

TEST_F(DragDropToolFormTest, EachRadioItemStoresItsToolIdOnOk)
{
    const struct {
        const char* caption;
        int32_t toolId;
    } items[] = {
        {"Quick &Lowercase", 1},      {"Quick &Uppercase", 2},      {"Quick &Quote", 11},
        {"Quick &Strip HTML Tags", 3}, {"&Template", 4},            {"&Convert File Format", 5},
        {"HTML Ti&dy (with dialog)", 12}, {"HTML Tidy (&no dialog)", 13},
    };
    for (int index = 0; index < 8; ++index) {
        // Shown with the next item's tool, so that every click changes the choice.
        const int32_t shownTool = items[(index + 1) % 8].toolId;
        Tools().DefaultDragAndDropTool = shownTool;
        TDragDropToolForm form(&owner_);
        form.show();
        const QList<QAbstractButton*> radios = RadioItems(form);
        ASSERT_EQ(radios.size(), 8);
        EXPECT_EQ(radios[index]->text(), QString::fromLatin1(items[index].caption));
        EXPECT_EQ(form.GetSelectedTool(), shownTool);
        EXPECT_TRUE(radios[(index + 1) % 8]->isChecked());
        ClickRadio(radios[index]);
        EXPECT_EQ(form.GetSelectedTool(), items[index].toolId);
        EXPECT_EQ(Tools().DefaultDragAndDropTool, shownTool);
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(Tools().DefaultDragAndDropTool, items[index].toolId) << items[index].caption;
        ExpectToolsUnchanged(items[index].toolId, 0x3fff0001);
    }
}

TEST_F(DragDropToolFormTest, AStoredToolOutsideTheTableSelectsNothingAndOkStoresMinusOne)
{
    Tools().DefaultDragAndDropTool = 7;
    TDragDropToolForm form(&owner_);
    form.show();
    for (QAbstractButton* radio : RadioItems(form))
        EXPECT_FALSE(radio->isChecked()) << radio->text().toStdString();
    EXPECT_EQ(form.GetSelectedTool(), -1);
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    ExpectToolsUnchanged(-1, 0x3fff0001);
}

TEST_F(DragDropToolFormTest, TheShowBoxReachesTheProgramOnlyOnOkAndCancelChangesNothing)
{
    {
        TDragDropToolForm form(&owner_);
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Drag and Drop Default Tool Select"));
        EXPECT_EQ(form.ToolSelectRadioGroup->title(), QStringLiteral("Default Tool for Drag and Drop"));
        EXPECT_TRUE(form.ShowDragDropToolDialogCheckBox->isChecked());
        QTest::mouseClick(form.ShowDragDropToolDialogCheckBox, Qt::LeftButton);
        EXPECT_EQ(form.Tools.ToolFlags40, 0x3fff0000u);
        ClickRadio(RadioItems(form)[2]);
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        ExpectToolsUnchanged(1, 0x3fff0001);
    }
    // Every other bit of the word stays as stored.
    Tools().ToolFlags40 = 0x80000000u;
    TDragDropToolForm form(&owner_);
    form.show();
    EXPECT_FALSE(form.ShowDragDropToolDialogCheckBox->isChecked());
    QTest::mouseClick(form.ShowDragDropToolDialogCheckBox, Qt::LeftButton);
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    ExpectToolsUnchanged(1, 0x80000000u | kShowOnDrop);
}

TEST_F(DragDropToolFormTest, HelpOpensTheDialogsTopic)
{
    g_toolHelpShown.clear();
    const auto help = std::exchange(EngineFunctions.ZOVDisplayHelpW, RecordToolHelp);
    TDragDropToolForm form(&owner_);
    form.show();
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    EngineFunctions.ZOVDisplayHelpW = help;
    ASSERT_EQ(g_toolHelpShown.size(), 1u);
    EXPECT_EQ(g_toolHelpShown[0].first, 35002);
    EXPECT_EQ(g_toolHelpShown[0].second, QStringLiteral("draganddrop_defaulttool_dialog.htm"));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DragDropToolFormTest, TheProgramsRoadMakesItOverTheDialogOwnerAndTheSeamAnswersIt)
{
    if (const QByteArray file = qgetenv("ZOV_DRAG_DROP_TOOL_SCREENSHOT"); !file.isEmpty()) {
        TDragDropToolForm form(nullptr);
        form.show();
        form.grab().save(QString::fromLocal8Bit(file));
    }

    // The run-time state's dialog owner takes the place of the caller's window.
    QWidget dialogOwner;
    State().DialogOwner = &dialogOwner;
    EXPECT_EQ(TDragDropToolForm(&owner_).parentWidget(), &dialogOwner);
    State().DialogOwner = nullptr;
    EXPECT_EQ(TDragDropToolForm(&owner_).parentWidget(), &owner_);

    // Shown: the user's choice is taken on OK; the owner is cleared once the dialog is made.
    EXPECT_EQ(WhileModal([&] { return RunDragDropToolForm(&owner_); },
                         [this](QDialog& dialog) {
                             auto* form = dynamic_cast<TDragDropToolForm*>(&dialog);
                             ASSERT_TRUE(form);
                             EXPECT_EQ(form, DragDropToolForm);
                             EXPECT_EQ(form->parentWidget(), &owner_);
                             EXPECT_EQ(State().DialogOwner, nullptr);
                             ClickRadio(RadioItems(*form)[6]);
                             QTest::mouseClick(form->OKBtn, Qt::LeftButton);
                         }),
              platform::IDOK);
    EXPECT_EQ(DragDropToolForm, nullptr);
    ExpectToolsUnchanged(12, 0x3fff0001);

    // Answered without the window: a tool id and the box state, taken on OK only.
    const struct {
        int button;
        QString tool;
        int32_t storedTool;
        uint32_t storedFlags;
    } answers[] = {
        {platform::IDCANCEL, QStringLiteral("11"), 12, 0x3fff0001},
        {platform::IDOK, QStringLiteral("11"), 11, 0x3fff0000},
        // Not a tool of the table: the selection stays.
        {platform::IDOK, QStringLiteral("quick"), 11, 0x3fff0000},
    };
    for (const auto& test : answers) {
        DialogRecorder recorder([&test](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            answer.button = test.button;
            answer.fieldTexts = {test.tool};
            answer.verifyChecked = false;
            return answer;
        });
        EXPECT_EQ(RunDragDropToolForm(nullptr), test.button);
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_EQ(recorder.dialogs()[0].caption, QStringLiteral("Drag and Drop Default Tool Select"));
        EXPECT_EQ(recorder.dialogs()[0].owner, nullptr);
        ExpectToolsUnchanged(test.storedTool, test.storedFlags);
    }

    // Installed, the main window's operation reaches it; a dialog owned by no window needs no main window.
    DialogRecorder cancel(platform::IDCANCEL);
    EXPECT_EQ(ShowDragDropToolForm(nullptr, nullptr, kToolFormApplicationOwned), platform::IDCANCEL);
    InstallSecondaryWindows({});
    EXPECT_EQ(ShowDragDropToolForm(nullptr, nullptr, kToolFormApplicationOwned), -1);
    EXPECT_EQ(cancel.dialogs().size(), 1u);
}
