#pragma once
// TUpdateCheckForm: the modeless window that accompanies a download: a
// headline, a moving bar, the transfer's log, the close-when-done and
// keep-on-top options, Cancel and Close. Closing it never frees it at once:
// it hides and goes on the run-time state's list of retired objects, since
// the transfer's events may still be under way.
//
// The window never relies on its transfer outliving it: the transfer tells it
// when it goes (ForgetJob), and whether the transfer was synchronous is copied
// when the window is made.

#include "editor/DownloadProgress.h"

#include <QDialog>

#include <memory>

class EditDocument;
class EditView;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class TUpdateCheckForm : public QDialog, public DownloadProgress {
public:
    TUpdateCheckForm(QWidget* owner, fileinfoextraclass* job, bool synchronous);
    ~TUpdateCheckForm() override;

    // --- DownloadProgress ---
    QWidget* Widget() override { return this; }
    void ForgetJob() override { job_ = nullptr; }
    void SetHeadline(const QString& text) override;
    void SetCaption(const QString& text) override;
    void SetDeletionList(PointerArrayManagerW* list) override { deletionList_ = list; }
    void ShowWindow() override;
    void AddLogLine(const QString& text) override;
    void SetDone() override;
    void JobFinished(int32_t result) override;

    fileinfoextraclass* Job() const { return job_; }
    bool Done() const { return done_; }
    bool Retired() const { return retired_; }
    QString LogText() const;

    void CloseBtnClick();
    void CancelBtnClick();
    void AutoCloseCheckBoxClick();
    void KeepOnTopCheckBoxClick();

    QLabel* MainLabel = nullptr;
    QProgressBar* AdvProgressBar1 = nullptr;
    EditView* ProgressEdit = nullptr;
    QWidget* BottomPanel = nullptr;
    QCheckBox* AutoCloseCheckBox = nullptr;
    QCheckBox* KeepOnTopCheckBox = nullptr;
    QPushButton* CloseBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Esc: the same as the title bar's close.
    void reject() override;

private:
    void FormShow();
    void FormClose();
    void UpdateAutoCloseCheckBox();
    void SavePosition();

    std::unique_ptr<EditDocument> ProgressEditDocument;
    PointerArrayManagerW* deletionList_ = nullptr;
    fileinfoextraclass* job_ = nullptr;
    const bool synchronous_;
    bool done_ = false;
    bool keepOnTop_ = false;
    bool retired_ = false;
};
