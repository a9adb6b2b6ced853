#pragma once
// HelpCommands: the Help menu and its neighbours: help topics of the
// Documentation folder and web pages through the engine's help display, the
// Links submenu, the About box, the start-up tips, feedback, the program
// information for the clipboard, and dynamic help, which watches the caret
// once a second and offers the web help page of the CSS property or HTML
// element beside it. Its item and button on the menu bar are made by the
// window at the end of the start-up. It reaches the window only through
// HelpCommandsHost; the window reaches it through TZOVQEForm::Help().

#include "foundation/StrStoreW.h"

#include <QPointer>

#include <cstdint>

class CommandTable;
class HelpCommandsHost;
class QAction;
class QMenuBar;
class QTimer;
class UpdateChecks;
struct CommandItems;

class HelpCommands {
public:
    // The About box's "Check for Updates" answer goes to updates.
    HelpCommands(HelpCommandsHost& host, UpdateChecks& updates) : host_(host), updates_(updates) {}
    HelpCommands(const HelpCommands&) = delete;
    HelpCommands& operator=(const HelpCommands&) = delete;

    // The commands of the items; menuBar holds dynamic help's button once the start-up has made it.
    void RegisterCommands(CommandTable& commands, const CommandItems& items, QMenuBar* menuBar);

    // A page of the Documentation folder by its file name ("tools.htm"), through the engine.
    void ShowHelpTopic(const char16_t* topic);
    // A web address in the browser, through the engine.
    void OpenWebPage(const char16_t* address);
    // Nothing took a help or web page: said on the status bar in place of any "please wait".
    void PageNotOpened();
    // The About box; its "Check for Updates" answer starts the check as the Help menu's item does.
    void HelpAboutZOVClick();
    void GiveFeedbackClick();
    void CopyProgramInfoToClipboardClick();

    // --- Dynamic help ---
    void ViewMenusDynamicHelpClick();
    // The timer runs while the option is on; off, the help name is forgotten.
    void EnableDynamicHelp();
    void UpdateDynamicHelpVisibility();
    void UpdateDynamicHelpCaption();
    // The caret moved since the last tick: the help kind and name of what lies beside it.
    void DynamicHelpTimerTimer();
    // The item and F1: the web help page of the help name, or why there is none.
    void DynamicHelpClick();
    // Another document is shown: what was found in the last one is forgotten.
    void ResetDynamicHelp();
    // The shutdown's step.
    void DestroyDynamicHelpTimer();

    // Made when dynamic help is first switched on; the window is its parent.
    QTimer* DynamicHelpTimer = nullptr;
    int32_t DynamicHelpKind = -1;
    int32_t DynamicHelpLastColumn = -1;
    int32_t DynamicHelpLastLine = -1;
    // The property or element the help is about; DynamicHelpKind tells which.
    StrStoreW DynamicHelpName;

private:
    HelpCommandsHost& host_;
    UpdateChecks& updates_;
    QPointer<QMenuBar> menuBar_;
    QAction* aboutItem_ = nullptr;
};
