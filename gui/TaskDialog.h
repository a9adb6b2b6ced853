#pragma once
// TaskDialog: the modal window that shows a DialogDescription: icon, instruction and
// content, an optional input field, buttons of the caller's own (plain or as
// command links), the common buttons, a verification box, details that the
// user expands with "More...", a busy bar and a footer with its icon.
//
// Esc and the close box (which goes through reject) answer the description's
// escapeAnswer, and do nothing when it is 0. exec() returns the pressed button's id.

#include "gui/DialogDescription.h"

#include <QDialog>

#include <map>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace platform {

class TaskDialog : public QDialog {
    Q_OBJECT

public:
    explicit TaskDialog(const DialogDescription& description, QWidget* parent = nullptr);
    ~TaskDialog() override;

    // What the caller keeps with the dialog (the description's tag).
    void* tag() const { return tag_; }

    // The pressed button (the dialog's result), the verification box and the input's text.
    DialogAnswer answer() const;

    // The button shown for an id, or null.
    QAbstractButton* button(int id) const;
    // The verification box, or null when the dialog has none.
    QCheckBox* verificationBox() const { return verifyBox_; }
    // The input field, or null.
    QWidget* inputField() const { return input_; }
    // Whether the expanded text is shown.
    bool isExpanded() const;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildHeader(QWidget* area);
    void BuildInput();
    void BuildCommandLinks();
    void BuildButtonRow();
    void BuildFooter();
    void AddButton(QAbstractButton* widget, int id);
    // Wide enough for the caption in a title bar and the instruction on one line, within the screen.
    void FitCaptionAndInstruction();
    QString InputText() const;

    DialogDescription description_;
    void* tag_ = nullptr;
    std::map<int, QAbstractButton*> buttons_;
    QCheckBox* verifyBox_ = nullptr;
    QWidget* input_ = nullptr;
    QLabel* expanded_ = nullptr;
    QPushButton* expandButton_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

// The text of a label: with hyperlinks on, the <a href="..."> anchors of a
// text become links and everything else is shown as written (escaped, line
// breaks kept). An empty result means the text has no anchor and is shown as
// plain text.
QString LinkTextToHtml(const QString& text);

} // namespace platform
