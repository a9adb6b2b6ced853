// Changes on disk, reloading a document or all of them, and showing the
// document in the desktop's viewer.

#include "mainform/TZOVQEForm.h"

int TZOVQEForm::CheckFileTimes(int, int*) { return 0; }
int TZOVQEForm::ReloadFile(fileinfoclass*, int) { return kReloadNoDocument; }
void TZOVQEForm::ReloadAllDocuments(QObject*, int) {}
void TZOVQEForm::FileReloadClick(QObject*) {}
void TZOVQEForm::FileReloadAllClick(QObject*) {}
void TZOVQEForm::ViewExternalBtnClick(QObject*) {}
