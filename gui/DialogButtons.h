#pragma once
// The OK and Cancel buttons that every modal form of the program ends with:
// OK is the default button and accepts, Cancel rejects (and is what Esc presses).

class QDialog;
class QPushButton;

struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Made as children of the dialog, named "OKBtn" and "CancelBtn"; the caller lays them out.
DialogButtons makeDialogButtons(QDialog* dialog);
