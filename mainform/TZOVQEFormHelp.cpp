// The Help menu and its neighbours: help topics of the Documentation folder
// and web pages through the engine's help display, the Links submenu, the
// About box, the start-up tips, feedback, the program information for the
// clipboard, and dynamic help, which watches the caret once a second and
// offers the web help page of the CSS property or HTML element beside it.

#include "mainform/TZOVQEForm.h"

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

using F = TZOVQEForm;

// An item and the toolbar button that shows its hint, or none.
struct HelpTopicItem {
    QAction* TZOVQEForm::*item;
    QAction* TZOVQEForm::*button;
    const char16_t* topic;
};

const HelpTopicItem kHelpTopicItems[] = {
    {&F::HelpContents, &F::HelpContentsBtn, kGettingStartedTopic},
    {&F::HelpContentsBtnItem, nullptr, kGettingStartedTopic},
    {&F::HelpGettingStarted, nullptr, kGettingStartedTopic},
    {&F::ToolsHelp, nullptr, kToolsTopic},
    {&F::EditorPopupHelp, nullptr, kSelectedTextTopic},
};

enum class WebHost { Maker, WebConsortium, Section508 };

struct WebPageItem {
    QAction* TZOVQEForm::*item;
    WebHost host;
    const char16_t* path;   // with its query
};

const WebPageItem kWebPageItems[] = {
    {&F::HelpOnline, WebHost::Maker, u"/markvane/v110/docs/"},
    {&F::HelpOnlineEdition, WebHost::Maker, u"/markvane/online/"},
    {&F::LinksZOVHome, WebHost::Maker, u"/"},
    {&F::LinksSupport, WebHost::Maker, u"/markvane/support.html"},
    {&F::LinksSupportForum, WebHost::Maker, u"/ZOVForum/"},
    {&F::LinksWhatsNew, WebHost::Maker, u"/markvane/history.html"},
    {&F::LinksWorldWideWebConsortium, WebHost::WebConsortium, u"/"},
    {&F::LinksRecommendedResources, WebHost::Maker, u"/markvane/resources.html"},
    {&F::LinksSection508Accessibility, WebHost::Section508, u"/?source=Markvane"},
    {&F::LinksWCAG10, WebHost::WebConsortium, u"/TR/WAI-WEBCONTENT/"},
    {&F::LinksWCAG20, WebHost::WebConsortium, u"/TR/WCAG20/"},
    {&F::LinksSpecsCSS3, WebHost::WebConsortium, u"/Style/CSS/"},
    {&F::LinksSpecsCSS1, WebHost::WebConsortium, u"/TR/REC-CSS1"},
    {&F::LinksSpecsCSS21, WebHost::WebConsortium, u"/TR/CSS21/"},
    {&F::LinksSpecsHTML401, WebHost::WebConsortium, u"/TR/html401/"},
    {&F::LinksSpecsHTML5, WebHost::WebConsortium, u"/TR/html5/"},
    {&F::LinksSpecsXHTML10, WebHost::WebConsortium, u"/TR/xhtml1/"},
    {&F::LinksSpecsXHTML11, WebHost::WebConsortium, u"/TR/xhtml11/"},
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

void TZOVQEForm::WireHelpCommands()
{
    for (const HelpTopicItem& entry : kHelpTopicItems)
        commands_.Add({this->*entry.item, entry.button ? this->*entry.button : nullptr},
                      [this, topic = entry.topic] { ShowHelpTopic(topic); });
    for (const WebPageItem& page : kWebPageItems)
        commands_.Add({this->*page.item}, [this, &page] { OpenWebPage(WebPageAddress(page).getString()); });
    commands_.Add({HelpStartupTips}, [] { ShowStartupTips(kTipsOnRequest); });
    commands_.Add({HelpAboutZOV}, [this] { HelpAboutZOVClick(); });
    commands_.Add({CopyProgramInfoToClipboard}, [this] { CopyProgramInfoToClipboardClick(); });
    commands_.Add({GiveFeedback}, [this] { GiveFeedbackClick(); });
    commands_.Add({ViewMenusDynamicHelp}, [this] { ViewMenusDynamicHelpClick(); });
}

void TZOVQEForm::ShowHelpTopic(const char16_t* topic)
{
    // A missing topic has had its own box; a page that nothing took is said here.
    if (EngineFunctions.ZOVDisplayHelpW &&
        EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenHelpTopic, topic, 0) == kPageNotTaken)
        PageNotOpened();
}

void TZOVQEForm::OpenWebPage(const char16_t* address)
{
    // The main window is the application's window here: there is no hidden one.
    if (EngineFunctions.ZOVDisplayHelpW &&
        EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenAddress, address, 0) == kPageNotTaken)
        PageNotOpened();
}

void TZOVQEForm::PageNotOpened()
{
    ShowStatusMessage(kNothingOpenedThePage, kStatusRed | kStatusBeep);
}

void TZOVQEForm::HelpAboutZOVClick()
{
    if (!EngineFunctions.ZOVDisplayMessage)
        return;
    if (EngineFunctions.ZOVDisplayMessage(this, zovengine::kAboutBox, zovengine::kAboutBoxOfferUpdateCheck)
        == zovengine::kAboutBoxCheckChosen)
        HelpCheckVersionClick(HelpAboutZOV);
}

void TZOVQEForm::GiveFeedbackClick()
{
    ShowStatusMessage(u"Opening web page to send feedback, please wait...", kStatusGreen);
    if (!OpenFeedbackForm())
        PageNotOpened();
}

void TZOVQEForm::CopyProgramInfoToClipboardClick()
{
    PutTextOnClipboard(ProgramInfoText(GatherProgramInfo()));
    ShowMessageBox(u"Program information that may be helpful with troubleshooting has been copied to the "
                   u"clipboard.\n\nYou can now paste this information into emails or messages that you send to "
                   u"Nortavel LLC.",
                   u"Markvane: Information Copied", nullptr, u"Program information has been copied.",
                   kInformationIcon);
}

// --- Dynamic help ------------------------------------------------------------------------------------

void TZOVQEForm::ViewMenusDynamicHelpClick()
{
    prg->Interface->Flags5 ^= interfaceclass::kFlags5DynamicHelp;
    EnableDynamicHelp();
}

void TZOVQEForm::EnableDynamicHelp()
{
    UpdateDynamicHelpVisibility();
    if (DynamicHelpOn()) {
        if (!DynamicHelpTimer) {
            DynamicHelpTimer = new QTimer(this);
            DynamicHelpTimer->setInterval(kDynamicHelpIntervalMs);
            connect(DynamicHelpTimer, &QTimer::timeout, this, [this] { DynamicHelpTimerTimer(); });
        }
        DynamicHelpTimer->start();
        return;
    }
    DynamicHelpKind = kDynamicHelpNone;
    DynamicHelpName.setString(u"");
    if (DynamicHelpTimer)
        DynamicHelpTimer->stop();
}

void TZOVQEForm::UpdateDynamicHelpVisibility()
{
    // The item's button comes and goes; the item itself stays, so that F1
    // can still tell a user with the option off how to turn it on.
    if (!prg->Volatile->DynamicHelpItem || !EditorMainMenuBar)
        return;
    if (QWidget* button = EditorMainMenuBar->cornerWidget(Qt::TopRightCorner))
        button->setVisible(DynamicHelpOn());
}

void TZOVQEForm::UpdateDynamicHelpCaption()
{
    QAction* item = prg->Volatile->DynamicHelpItem;
    if (!item)
        return;
    const bool named = DynamicHelpKind == kDynamicHelpCssProperty || DynamicHelpKind == kDynamicHelpElement;
    item->setText(named ? DynamicHelpName.toQString() + QStringLiteral(" (F1)") : QStringLiteral("Dynamic Help"));
}

void TZOVQEForm::DynamicHelpTimerTimer()
{
    if (ShuttingDown() || !CurrentEditView)
        return;
    const ColumnLine caret = GetCursorColLine(CurrentEditView);
    if (caret.column == DynamicHelpLastColumn && caret.line == DynamicHelpLastLine)
        return;
    DynamicHelpLastColumn = caret.column;
    DynamicHelpLastLine = caret.line;
    // Without a document there is no line to look at, and an old line would offer help for text not shown.
    const EditDocument* document = CurrentEditView->editDocument();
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

void TZOVQEForm::DynamicHelpClick()
{
    if (DynamicHelpKind < 0 || DynamicHelpName.isEmpty()) {
        if (DynamicHelpOn())
            ShowStatusMessage(u"Move cursor near a recognized tag or CSS property before using dynamic help.",
                              kStatusRed | kStatusBeep);
        else
            ShowStatusMessage(u"Dyanmic Help is not on. Choose 'View->Menus->Dynamic Help' to turn it on.",
                              kStatusNavy | kStatusBeep);
        return;
    }
    ShowStatusMessage(u"Opening dynamic help web page, please wait...", kStatusGreen);
    if (!OpenWebHelp(DynamicHelpKind, DynamicHelpName.getString()))
        ShowStatusMessage(u"A problem occurred opening the help page.", kStatusRed);
}
