// Go to Line/Char: the caret to a line and character position of the current view.

#include "mainform/TZOVQEForm.h"

void TZOVQEForm::EditGoToLineClick(QObject*) {}
