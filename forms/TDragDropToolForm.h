#pragma once
// TDragDropToolForm: the modal dialog that chooses the tool run on files
// dropped on the drop window, and whether it comes up at every such drop. It
// works on a copy of the program's tool settings, taken when it shows, and
// copies the copy back only on OK, so Cancel leaves the program's record as
// it was. The caller stores the settings later with all others.
//
// The steps are public so that the program's road (RunDragDropToolForm) and
// the tests drive them without a modal loop.

#include "editor/toolsclass.h"
#include "gui/DialogDescription.h"

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShowEvent;

class TDragDropToolForm : public QDialog {
public:
    // The radio items in the order shown, each with the tool id it stores.
    struct ToolItem {
        const char16_t* caption;
        int32_t toolId;
    };
    static constexpr int kToolCount = 8;
    static const ToolItem kTools[kToolCount];

    // Parent: the run-time state's dialog owner when one is set, else owner.
    explicit TDragDropToolForm(QWidget* owner);
    ~TDragDropToolForm() override;

    // The copy the dialog edits.
    toolsclass Tools;

    // Takes the copy from the program's record and shows it; run on every
    // show the program makes (not on the system's own, e.g. a restore).
    void FormShow();
    // The tool id of the selected item; -1 when none is selected.
    int32_t GetSelectedTool() const;
    // Sets or clears bits of the copy's flag word.
    void SetFlagBit(uint32_t bit, bool on);
    // The selected tool into the copy, then the copy's paths, tool and flags into the program's record.
    void ApplySettings();
    void ShowDragDropToolDialogCheckBoxClick();
    // Applies the settings and accepts the dialog.
    void OKBtnClick();
    void HelpBtnClick();

    // The dialog for the dialog seam: one field holding the selected tool
    // id ("-1" for none), the "show" box as its verification box.
    platform::DialogDescription Describe() const;
    platform::DialogAnswer Answer(bool accepted) const;
    // An answer given without the window: a tool id of the table is
    // selected, any other text leaves the selection; the box takes its state.
    void ApplyAnswer(const platform::DialogAnswer& answer);

    QGroupBox* ToolSelectRadioGroup = nullptr;
    QButtonGroup* ToolSelectButtons = nullptr;   // the radio items, each with its tool id as button id
    QGroupBox* OtherGroupBox = nullptr;
    QCheckBox* ShowDragDropToolDialogCheckBox = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The dialog while ShowDragDropToolForm runs it; null otherwise.
extern TDragDropToolForm* DragDropToolForm;

// Makes the dialog over parent (the run-time state's dialog owner set to
// parent while it is made), runs it modally through the dialog seam and
// destroys it: 1 OK, 2 Cancel.
int RunDragDropToolForm(QWidget* parent);
