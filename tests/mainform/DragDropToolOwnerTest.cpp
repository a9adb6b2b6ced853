// The drag-and-drop tool dialog belongs to the window its caller names: the
// main window, the drag-and-drop window (none while it does not exist), or no
// window at all.

#include "forms/TDragDropToolForm.h"
#include "mainform/SecondaryWindows.h"

#include "MainFormTestSupport.h"

TEST_F(MainWindowTest, TheDragAndDropToolDialogBelongsToTheWindowTheCallerNames)
{
    SecondaryWindowTable table;
    table.dragDropToolForm = RunDragDropToolForm;
    InstallSecondaryWindows(std::move(table));
    TZOVQEForm& window = Open();
    DialogRecorder answers(platform::IDCANCEL);
    const auto ownerOfDialog = [&answers](uint32_t flags) -> void* {
        const size_t before = answers.dialogs().size();
        EXPECT_EQ(ShowDragDropToolForm(nullptr, nullptr, flags), platform::IDCANCEL);
        EXPECT_EQ(answers.dialogs().size(), before + 1);
        return answers.dialogs().empty() ? nullptr : answers.dialogs().back().owner;
    };
    EXPECT_EQ(ownerOfDialog(0), static_cast<QWidget*>(&window));
    EXPECT_EQ(ownerOfDialog(kToolFormDropWindowOwned), nullptr);
    window.DragDropForm = new QWidget(&window, Qt::Tool);
    EXPECT_EQ(ownerOfDialog(kToolFormDropWindowOwned), window.DragDropForm.data());
    EXPECT_EQ(ownerOfDialog(kToolFormApplicationOwned | kToolFormDropWindowOwned), nullptr);
    EXPECT_EQ(State().DialogOwner, nullptr);
    InstallSecondaryWindows({});
    EXPECT_EQ(ShowDragDropToolForm(nullptr, nullptr, 0), -1);
    EXPECT_EQ(answers.dialogs().size(), 4u);
}
