#pragma once
// The windows of this layer enter the main window's table of secondary
// windows, and the splash and tip windows the editor core's table of start-up
// windows, here, before the program starts.

class QWidget;
class TFileEncodingDlg;

void InstallForms();

// The encoding dialog that owner keeps: made on first use, owned by it.
TFileEncodingDlg& EncodingDialogOf(QWidget& owner);
