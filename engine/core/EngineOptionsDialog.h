#pragma once
// The engine's options dialog. It edits a copy of a configuration's options;
// the caller takes the copy back when the dialog is accepted. While it is
// open, other processes can find it under the local window name
// "TValOptionsForm" and bring it to the front.

#include "engine/core/EngineOptions.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QLocalServer;
class QTabWidget;

class EngineOptionsDialog : public QDialog {
    Q_OBJECT

public:
    static const char16_t kCaption[];

    EngineOptionsDialog(const EngineOptions& options, QWidget* parent);
    ~EngineOptionsDialog() override;

    // Pages as callers ask for them: 0 and 1 general, 2 proxy, 4 drag and drop
    // and spelling, 8 tools, 16 logging.
    void ShowPage(int page);
    static QString PageTitle(int page);
    EngineOptions Options() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct FlagBox {
        int id;
        uint32_t mask;
        QCheckBox* box;
    };

    QWidget* GeneralPage();
    QWidget* ProxyPage();
    QWidget* DropPage();
    QWidget* ToolsPage();
    QWidget* LoggingPage();
    QCheckBox* AddFlagBox(const QString& caption, int id, uint32_t mask, QWidget* page);
    void UpdateSamples();

    EngineOptions options_;
    QTabWidget* tabs_;
    std::vector<FlagBox> flagBoxes_;
    QCheckBox* useProxy_ = nullptr;
    QLineEdit* proxyHost_ = nullptr;
    QLineEdit* proxyPort_ = nullptr;
    QLineEdit* proxyUser_ = nullptr;
    QLineEdit* proxyPassword_ = nullptr;
    QLineEdit* timeFormat_ = nullptr;
    QLineEdit* dateFormat_ = nullptr;
    QLabel* timeSample_ = nullptr;
    QLabel* dateSample_ = nullptr;
    QLineEdit* logFile_ = nullptr;
    QLocalServer* channel_ = nullptr;
};
