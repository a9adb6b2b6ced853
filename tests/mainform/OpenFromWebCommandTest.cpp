// File > Open from the Web: the dialog comes from the secondary window table,
// over the main window, and only once start-up has finished.

#include "editor/fileinfoextraclass.h"
#include "mainform/SecondaryWindows.h"

#include "MainFormTestSupport.h"

#include <QAction>

TEST_F(MainWindowTest, OpenFromTheWebShowsTheDialogOverTheWindowOnlyAfterStartUp)
{
    std::vector<QWidget*> owners;
    SecondaryWindowTable table;
    table.openFromWebDialog = [&owners](QWidget* owner) {
        owners.push_back(owner);
        return std::unique_ptr<fileinfoextraclass>();
    };
    InstallSecondaryWindows(std::move(table));
    TZOVQEForm& window = Open();
    window.FileOpenFromTheWeb->trigger();
    EXPECT_TRUE(owners.empty());

    RunIdleCalls(1);
    ASSERT_TRUE(State().StartupFinished);
    window.FileOpenFromTheWeb->trigger();
    EXPECT_EQ(owners, std::vector<QWidget*>{&window});
    // Cancelled: nothing starts.
    EXPECT_EQ(State().WebInfoItems.getCount(), 0u);
    InstallSecondaryWindows({});
}
