// Saving documents: Save, Save with Encoding, Save As, Save As into a recent
// folder, Save Copy/Backup, Save All and the save offered on closing.

#include "mainform/TZOVQEForm.h"

int TZOVQEForm::SaveFileTab(QTabBar*, fileinfoclass*, int, const char16_t*) { return kSaveCancelled; }
int TZOVQEForm::SaveFileTabWithIndex(QTabBar*, int, int, const char16_t*) { return kSaveCancelled; }
int TZOVQEForm::SaveAllTabFiles(QTabBar*) { return 1; }
int TZOVQEForm::SaveALLFiles() { return 1; }
int TZOVQEForm::UpdateTab(QTabBar*, fileinfoclass*) { return 0; }
void TZOVQEForm::FileSaveClick(QObject*) {}
void TZOVQEForm::FileSaveAsClick(QObject*) {}
void TZOVQEForm::FileSaveCopyClick(QObject*) {}
void TZOVQEForm::FileSaveAllClick(QObject*) {}
