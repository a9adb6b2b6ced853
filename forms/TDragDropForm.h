#pragma once
// TDragDropForm: the tiny borderless window that floats above all others and
// takes files dropped from the desktop. Each dropped file goes, one after the
// other, through the default tool, the validator or both, as the editor
// options say, while the main window's caption and status text tell which
// file of how many is at work. The window is dragged by any point; its popup
// menu revalidates the last file, hides the window and reaches the drop
// options. The main window makes it, shows and hides it, and owns it.

#include <QStringList>
#include <QWidget>

#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class TZOVQEForm;

class TDragDropForm : public QWidget {
public:
    // owner: the main window, which is also the window whose caption and status the drops show.
    explicit TDragDropForm(QWidget* owner);

    // Runs the dropped files (full local paths, in the order dropped) as the options say.
    void HandleDropFiles(const QStringList& paths);
    // The progress text of file index (from 1) of count: "[index<>count] name".
    static QString ProgressText(int index, int count, const QString& path);
    // The two "Use" items follow the editor options; Revalidate needs a file validated before.
    void DragPopupMenuPopup();
    void UpdatePopupChecks();

    static constexpr int kWidth = 88;
    static constexpr int kHeight = 31;
    // Between two validated files, unless the engine's no-pause flag is set.
    static constexpr unsigned long kPauseBetweenFilesMs = 1500;

    QLabel* MarkvaneIconImage = nullptr;
    QMenu* DragDropPopupMenu = nullptr;
    QAction* RevalidateLastDocumentPopup = nullptr;
    QAction* HideDragDropWindowPopup = nullptr;
    QAction* DragDropUseToolPopup = nullptr;
    QAction* DragDropUseValidatorPopup = nullptr;
    QAction* DragDropOptionsPopup = nullptr;
    QAction* DragDropValidatorEngineOptions = nullptr;
    QAction* DragDropHTMLConfigurationEditor = nullptr;
    QAction* DragDropBatchWizard = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildPopupMenu();
    // One file through the tool and the validator: false when the user stopped the drop.
    bool ProcessFile(const QString& path, bool last, bool useTool, bool useValidator);
    // The failure box of a file: true when the drop goes on.
    bool ReportFailure(const QString& path, bool last, bool tool);
    void PauseUnlessEngineSaysNot();
    TZOVQEForm* MainWindow() const;

    // Set while a drop runs: a drop arriving inside its message boxes waits for none and is refused.
    bool busy_ = false;
};
