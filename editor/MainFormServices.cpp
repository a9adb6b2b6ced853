#include "editor/MainFormServices.h"

#include <QApplication>
#include <QWidget>

namespace {

MainFormServices* g_mainForm = nullptr;

} // namespace

MainFormServices* MainForm()
{
    return g_mainForm;
}

void SetMainForm(MainFormServices* form)
{
    g_mainForm = form;
}

bool MainFormIsActive()
{
    return g_mainForm && g_mainForm->Window() && QApplication::activeWindow() == g_mainForm->Window();
}
