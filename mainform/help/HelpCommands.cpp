// The Help menu and its neighbours: help topics of the Documentation folder
// and web pages through the engine's help display, the Links submenu, the
// About box, the start-up tips, feedback, the program information for the
// clipboard, and dynamic help, which watches the caret once a second and
// offers the web help page of the CSS property or HTML element beside it.

#include "mainform/help/HelpCommands.h"

#include "editor/MainFormServices.h"
#include "mainform/commands/CommandItems.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/help/HelpCommandsHost.h"
#include "mainform/updates/UpdateChecks.h"

#include "editor/CursorHelpers.h"
#include "editor/DynamicHelpProbe.h"
#include "editor/EngineBinding.h"
#include "editor/ProgramInfo.h"
#include "editor/StartupWindows.h"
#include "editor/WebHelp.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/ClipboardText.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/ProgramState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <string>

namespace {

constexpr char16_t kGettingStartedTopic[] = u"getting_started.htm";
constexpr char16_t kToolsTopic[] = u"tools.htm";
constexpr char16_t kSelectedTextTopic[] = u"selected_text_processing.htm";

// The engine's help display's answer when nothing took the page at once; a
// desktop opener that finds no browser says so later, through PageNotOpened.
constexpr int kPageNotTaken = 0;
constexpr char16_t kNothingOpenedThePage[] =
    u"Nothing could open the page: no web browser or viewer is set up on this desktop.";

constexpr int kDynamicHelpIntervalMs = 1000;
// How far from the caret dynamic help looks for a ":" or "<" and its name, either way.
constexpr int32_t kDynamicHelpReach = 1000;

using HelpItems = CommandItems;
// The status and box flags the help commands tell the user with.
using HelpTold = MainFormServices;

// An item and the toolbar button that shows its hint, or none.
struct HelpTopicItem {
    QAction* CommandItems::*item;
    QAction* CommandItems::*button;
    const char16_t* topic;
};

const HelpTopicItem kHelpTopicItems[] = {
    {&HelpItems::HelpContents, &HelpItems::HelpContentsBtn, kGettingStartedTopic},
    {&HelpItems::HelpContentsBtnItem, nullptr, kGettingStartedTopic},
    {&HelpItems::HelpGettingStarted, nullptr, kGettingStartedTopic},
    {&HelpItems::ToolsHelp, nullptr, kToolsTopic},
    {&HelpItems::EditorPopupHelp, nullptr, kSelectedTextTopic},
};

enum class WebHost { Maker, WebConsortium, Section508 };

struct WebPageItem {
    QAction* CommandItems::*item;
    WebHost host;
    const char16_t* path;   // with its query
};

const WebPageItem kWebPageItems[] = {
    {&HelpItems::HelpOnline, WebHost::Maker, u"/markvane/v110/docs/"},
    {&HelpItems::HelpOnlineEdition, WebHost::Maker, u"/markvane/online/"},
    {&HelpItems::LinksZOVHome, WebHost::Maker, u"/"},
    {&HelpItems::LinksSupport, WebHost::Maker, u"/markvane/support.html"},
    {&HelpItems::LinksSupportForum, WebHost::Maker, u"/ZOVForum/"},
    {&HelpItems::LinksWhatsNew, WebHost::Maker, u"/markvane/history.html"},
    {&HelpItems::LinksWorldWideWebConsortium, WebHost::WebConsortium, u"/"},
    {&HelpItems::LinksRecommendedResources, WebHost::Maker, u"/markvane/resources.html"},
    {&HelpItems::LinksSection508Accessibility, WebHost::Section508, u"/?source=Markvane"},
    {&HelpItems::LinksWCAG10, WebHost::WebConsortium, u"/TR/WAI-WEBCONTENT/"},
    {&HelpItems::LinksWCAG20, WebHost::WebConsortium, u"/TR/WCAG20/"},
    {&HelpItems::LinksSpecsCSS3, WebHost::WebConsortium, u"/Style/CSS/"},
    {&HelpItems::LinksSpecsCSS1, WebHost::WebConsortium, u"/TR/REC-CSS1"},
    {&HelpItems::LinksSpecsCSS21, WebHost::WebConsortium, u"/TR/CSS21/"},
    {&HelpItems::LinksSpecsHTML401, WebHost::WebConsortium, u"/TR/html401/"},
    {&HelpItems::LinksSpecsHTML5, WebHost::WebConsortium, u"/TR/html5/"},
    {&HelpItems::LinksSpecsXHTML10, WebHost::WebConsortium, u"/TR/xhtml1/"},
    {&HelpItems::LinksSpecsXHTML11, WebHost::WebConsortium, u"/TR/xhtml11/"},
};

StrStoreW WebPageAddress(const WebPageItem& page)
{
    StrStoreW address(u"https://");
    switch (page.host) {
    case WebHost::Maker: address.appendString(MakerPagesHost()); break;
    case WebHost::WebConsortium: address.appendString(u"www.w3.org"); break;
    case WebHost::Section508: address.appendString(u"www.section508.gov"); break;
    }
    address.appendString(page.path);
    return address;
}

// The engine's lists of names. Without an engine no name is known; an engine
// that cannot make its configuration knows none either.
bool EngineKnowsHelpName(int32_t kind, std::u16string_view name)
{
    if (!EngineFunctions.ZOVGetInteger4EZW)
        return false;
    const std::u16string text(name);
    const int id = kind == kDynamicHelpCssProperty ? zovengine::kCssPropertyKnown : zovengine::kElementKnown;
    try {
        return EngineFunctions.ZOVGetInteger4EZW(GetEngineConfigHandle(), id, text.c_str()) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool DynamicHelpOn() { return prg->Interface->Flags5 & interfaceclass::kFlags5DynamicHelp; }

} // namespace

void HelpCommands::RegisterCommands(CommandTable& commands, const CommandItems& items, QMenuBar* menuBar)
{
    for (const HelpTopicItem& entry : kHelpTopicItems)
        commands.Add({items.*entry.item, entry.button ? items.*entry.button : nullptr},
                     [this, topic = entry.topic] { ShowHelpTopic(topic); });
    for (const WebPageItem& page : kWebPageItems)
        commands.Add({items.*page.item}, [this, &page] { OpenWebPage(WebPageAddress(page).getString()); });
    commands.Add({items.HelpStartupTips}, [] { ShowStartupTips(kTipsOnRequest); });
    commands.Add({items.HelpAboutZOV}, [this] { HelpAboutZOVClick(); });
    commands.Add({items.CopyProgramInfoToClipboard}, [this] { CopyProgramInfoToClipboardClick(); });
    commands.Add({items.GiveFeedback}, [this] { GiveFeedbackClick(); });
    commands.Add({items.ViewMenusDynamicHelp}, [this] { ViewMenusDynamicHelpClick(); });
    aboutItem_ = items.HelpAboutZOV;
    menuBar_ = menuBar;
}

void HelpCommands::ShowHelpTopic(const char16_t* topic)
{
    // A missing topic has had its own box; a page that nothing took is said here.
    if (EngineFunctions.ZOVDisplayHelpW &&
        EngineFunctions.ZOVDisplayHelpW(host_.Window(), zovengine::kOpenHelpTopic, topic, 0) == kPageNotTaken)
        PageNotOpened();
}

void HelpCommands::OpenWebPage(const char16_t* address)
{
    // The main window is the application's window here: there is no hidden one.
    if (EngineFunctions.ZOVDisplayHelpW &&
        EngineFunctions.ZOVDisplayHelpW(host_.Window(), zovengine::kOpenAddress, address, 0) == kPageNotTaken)
        PageNotOpened();
}

void HelpCommands::PageNotOpened()
{
    host_.ShowStatusMessage(kNothingOpenedThePage, HelpTold::kStatusRed | HelpTold::kStatusBeep);
}

void HelpCommands::HelpAboutZOVClick()
{
    if (!EngineFunctions.ZOVDisplayMessage)
        return;
    if (EngineFunctions.ZOVDisplayMessage(host_.Window(), zovengine::kAboutBox, zovengine::kAboutBoxOfferUpdateCheck)
        == zovengine::kAboutBoxCheckChosen)
        updates_.HelpCheckVersionClick(aboutItem_);
}

void HelpCommands::GiveFeedbackClick()
{
    host_.ShowStatusMessage(u"Opening web page to send feedback, please wait...", HelpTold::kStatusGreen);
    if (!OpenFeedbackForm())
        PageNotOpened();
}

void HelpCommands::CopyProgramInfoToClipboardClick()
{
    PutTextOnClipboard(ProgramInfoText(GatherProgramInfo()));
    host_.ShowMessageBox(u"Program information that may be helpful with troubleshooting has been copied to the "
                         u"clipboard.\n\nYou can now paste this information into emails or messages that you send to "
                         u"Nortavel LLC.",
                         u"Markvane: Information Copied", nullptr, u"Program information has been copied.",
                         HelpTold::kInformationIcon);
}

// --- Dynamic help ------------------------------------------------------------------------------------

void HelpCommands::ViewMenusDynamicHelpClick()
{
    prg->Interface->Flags5 ^= interfaceclass::kFlags5DynamicHelp;
    EnableDynamicHelp();
}

void HelpCommands::EnableDynamicHelp()
{
    UpdateDynamicHelpVisibility();
    if (DynamicHelpOn()) {
        if (!DynamicHelpTimer) {
            DynamicHelpTimer = new QTimer(host_.Window());
            DynamicHelpTimer->setInterval(kDynamicHelpIntervalMs);
            QObject::connect(DynamicHelpTimer, &QTimer::timeout, DynamicHelpTimer,
                             [this] { DynamicHelpTimerTimer(); });
        }
        DynamicHelpTimer->start();
        return;
    }
    DynamicHelpKind = kDynamicHelpNone;
    DynamicHelpName.setString(u"");
    if (DynamicHelpTimer)
        DynamicHelpTimer->stop();
}

void HelpCommands::UpdateDynamicHelpVisibility()
{
    // The item's button comes and goes; the item itself stays, so that F1
    // can still tell a user with the option off how to turn it on.
    if (!prg->Volatile->DynamicHelpItem || !menuBar_)
        return;
    if (QWidget* button = menuBar_->cornerWidget(Qt::TopRightCorner))
        button->setVisible(DynamicHelpOn());
}

void HelpCommands::UpdateDynamicHelpCaption()
{
    QAction* item = prg->Volatile->DynamicHelpItem;
    if (!item)
        return;
    const bool named = DynamicHelpKind == kDynamicHelpCssProperty || DynamicHelpKind == kDynamicHelpElement;
    item->setText(named ? DynamicHelpName.toQString() + QStringLiteral(" (F1)") : QStringLiteral("Dynamic Help"));
}

void HelpCommands::DynamicHelpTimerTimer()
{
    EditView* view = host_.GetCurrentEditView();
    if (ShuttingDown() || !view)
        return;
    const ColumnLine caret = GetCursorColLine(view);
    if (caret.column == DynamicHelpLastColumn && caret.line == DynamicHelpLastLine)
        return;
    DynamicHelpLastColumn = caret.column;
    DynamicHelpLastLine = caret.line;
    // Without a document there is no line to look at, and an old line would offer help for text not shown.
    const EditDocument* document = view->editDocument();
    if (!document)
        return;
    // Only the stretch of the line around the caret: a name lies close to its ":" or "<", and a page
    // of one line of many megabytes must not be copied and searched every second.
    const int32_t lineStart = document->lineStart(caret.line);
    const int32_t lineLength = document->lineLength(caret.line);
    if (lineStart < 0 || lineLength < 0)
        return;
    const int32_t from = std::max(0, caret.column - kDynamicHelpReach);
    const int32_t to = std::min(lineLength, caret.column + kDynamicHelpReach + 1);
    const QString stretch = document->textRange(lineStart + from, std::max(0, to - from));
    const DynamicHelpTopic topic = FindDynamicHelp(
        std::u16string_view(reinterpret_cast<const char16_t*>(stretch.utf16()), size_t(stretch.size())),
        caret.column - from, EngineKnowsHelpName);
    if (!topic.found())
        return;
    DynamicHelpKind = topic.kind;
    DynamicHelpName = StrStoreW(QString::fromStdU16String(topic.name));
    UpdateDynamicHelpCaption();
}

void HelpCommands::DynamicHelpClick()
{
    if (DynamicHelpKind < 0 || DynamicHelpName.isEmpty()) {
        if (DynamicHelpOn())
            host_.ShowStatusMessage(u"Move cursor near a recognized tag or CSS property before using dynamic help.",
                                    HelpTold::kStatusRed | HelpTold::kStatusBeep);
        else
            host_.ShowStatusMessage(u"Dyanmic Help is not on. Choose 'View->Menus->Dynamic Help' to turn it on.",
                                    HelpTold::kStatusNavy | HelpTold::kStatusBeep);
        return;
    }
    host_.ShowStatusMessage(u"Opening dynamic help web page, please wait...", HelpTold::kStatusGreen);
    if (!OpenWebHelp(DynamicHelpKind, DynamicHelpName.getString()))
        host_.ShowStatusMessage(u"A problem occurred opening the help page.", HelpTold::kStatusRed);
}

void HelpCommands::ResetDynamicHelp()
{
    DynamicHelpLastColumn = DynamicHelpLastLine = -1;
    // A name found in the document left is no help for the one shown now.
    DynamicHelpKind = kDynamicHelpNone;
    DynamicHelpName.setString(u"");
    UpdateDynamicHelpCaption();
}

void HelpCommands::DestroyDynamicHelpTimer()
{
    delete DynamicHelpTimer;
    DynamicHelpTimer = nullptr;
}
