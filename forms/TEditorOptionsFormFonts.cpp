// The Fonts and Colors page of the editor options dialog: the editor font,
// its colours and a preview of a sample document, whose three comment lines
// show how message lines are marked.

#include "forms/TEditorOptionsForm.h"

#include "editor/EditorSetup.h"
#include "editor/MessageDialogs.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/FormControls.h"
#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WinColor.h"
#include "mainform/ClickFilter.h"
#include "platform/SystemMessageBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// MarkPreviewLines splits this text at its CR LF pairs and uses the positions as line numbers of
// the document, so each line has to end with that pair. The three lines inside the HTML comment
// are the ones PreviewLineKind recognizes.
constexpr char16_t kSampleDocument[] =
    u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
    u"<!--\r\n"
    u" error line\r\n"
    u" warning line\r\n"
    u" message line\r\n"
    u"-->\r\n"
    u"<html>\r\n"
    u"<head>\r\n"
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
    u"<title>Markvane</title>\r\n"
    u"<style type=\"text/css\">\r\n"
    u"p.box { border: 5px solid navy; padding: .5em }\r\n"
    u"</style>\r\n"
    u"</head>\r\n"
    u"<body>\r\n"
    u"<p class=\"box\">Welcome to Markvane!</p>\r\n"
    u"</body>\r\n"
    u"</html>\r\n";

constexpr char16_t kFontColorNotice[] =
    u"Please note that the font color setting has a different effect depending on whether or not syntax "
    u"highlighting is being used. If syntax highlighting is not being used, then the entire document text will be "
    u"the font color. If syntax highlighting is being used, then only certain portions of the document text may be "
    u"affected by the font color setting.";
constexpr char16_t kHighlightQuestion[] =
    u"For highlighting to work, the 'highlight current line' option must be enabled. This option is currently "
    u"disabled.\n\nDo you want to enable this option now?";
constexpr char16_t kHighlightTitle[] = u"Markvane: Enable Current Line Highlighting?";
constexpr char16_t kFocusQuestion[] =
    u"For focus highlighting to work, the 'highlight focus line' option must be enabled. This option is currently "
    u"disabled.\n\nDo you want to enable this option now?";
constexpr char16_t kFocusTitle[] = u"Markvane: Enable Focus Line Highlighting?";
constexpr char16_t kDefaultColorScheme[] = u"default";

// The preview's marked lines: maroon, yellow and navy bars, as the editor marks message lines.
struct PreviewLineLook {
    // Searched for in a line already stripped to its letters and folded to lower case, so a space
    // or a capital here would never match.
    const char* word;   // letters only, lower case
    int32_t kind;
    QColor background;
    QColor text;
};
// Used twice: FillFontsPage gives the view the colours of each kind, and PreviewLineKind takes the
// first row whose word occurs in a line.
const PreviewLineLook kPreviewLooks[] = {
    {"errorline", EditDocument::kErrorLineMarker, QColor(128, 0, 0), Qt::white},
    {"warningline", EditDocument::kWarningLineMarker, QColor(255, 255, 0), Qt::black},
    {"messageline", EditDocument::kMessageLineMarker, QColor(0, 0, 128), Qt::white},
};

// Two hex digits for each channel, without alpha: maroon (128, 0, 0) becomes "#800000".
// ChooseColor passes colours through its dialog answer in this form and parses them back.
QString ColorText(const QColor& color)
{
    return QString::asprintf("#%.2x%.2x%.2x", unsigned(color.red()), unsigned(color.green()), unsigned(color.blue()));
}

} // namespace

// Creates the controls only. The preview has no document until FillFontsPage makes one, and the
// label has no text until UpdateFontLabel runs.
void TEditorOptionsForm::BuildFontsPage()
{
    QWidget* sheet = Sheets[size_t(OptionPage::FontsAndColors)];
    auto* layout = static_cast<QVBoxLayout*>(sheet->layout());
    FontLabel = new QLabel(sheet);
    FontLabel->setObjectName(QStringLiteral("FontLabel"));
    // A label has no clicked signal of its own; with the filter a click on the font's name does
    // the same as the Change Font button.
    new ClickFilter(FontLabel, [this] { ChangeFontBtnClick(); });
    layout->addWidget(FontLabel);

    auto* buttons = new QGridLayout;
    const struct {
        // Address of the form's member that receives the new button, so the loop below can fill
        // six members from one table.
        QPushButton** button;
        const char* name;
        const char16_t* text;
        void (TEditorOptionsForm::*click)();
    } rows[] = {
        {&ChangeFontBtn, "ChangeFontBtn", u"Change &Font...", &TEditorOptionsForm::ChangeFontBtnClick},
        {&ChangeColorBtn, "ChangeColorBtn", u"Font &Color...", &TEditorOptionsForm::ChangeColorBtnClick},
        {&BackgroundColorBtn, "BackgroundColorBtn", u"&Background Color...",
         &TEditorOptionsForm::BackgroundColorBtnClick},
        {&LineNumberColorBtn, "LineNumberColorBtn", u"&Line Number Color...",
         &TEditorOptionsForm::LineNumberColorBtnClick},
        {&HighlightColorBtn, "HighlightColorBtn", u"&Highlight Color...", &TEditorOptionsForm::HighlightColorBtnClick},
        {&FocusColorBtn, "FocusColorBtn", u"F&ocus Color...", &TEditorOptionsForm::FocusColorBtnClick},
    };
    int cell = 0;
    for (const auto& row : rows) {
        *row.button = new QPushButton(Q(row.text), sheet);
        (*row.button)->setObjectName(QString::fromLatin1(row.name));
        (*row.button)->setAutoDefault(false);
        // The member function pointer is copied into the lambda, because the table is local and
        // gone by the time a button is pressed.
        connect(*row.button, &QPushButton::clicked, this, [this, click = row.click] { (this->*click)(); });
        // Three buttons to a row: the fifth one, cell 4, lands in row 1, column 1.
        buttons->addWidget(*row.button, cell / 3, cell % 3);
        ++cell;
    }
    layout->addLayout(buttons);
    LMDEditView1 = new EditView(sheet);
    LMDEditView1->setObjectName(QStringLiteral("LMDEditView1"));
    LMDEditView1->setTabKeyMovesFocus(true);
    layout->addWidget(LMDEditView1, 1);
}

// Sets up the document first, then the view, and marks the lines last, since the markers are
// placed by line number in a text that must already be there.
void TEditorOptionsForm::FillFontsPage()
{
    LMDEditDocument1 = std::make_unique<EditDocument>();
    SetupEditDocument(LMDEditDocument1.get(), 0);
    PointerArrayManagerW* types = prg->Volatile->FileTypes.get();
    // Without the main window's schemes (none loaded) the sample shows in the plain colours.
    const parserclass* html = parserclass::Find(types, parserclass::kFindByType, parserclass::kHtml, nullptr);
    // Both schemes have to be found before either is made active, so the sample is never left with
    // just one of them. The test of html comes first because its name is read here.
    if (html && LMDEditDocument1->colorSchemes().findColorScheme(Q(kDefaultColorScheme)) &&
        LMDEditDocument1->syntaxSchemes().findSyntaxScheme(html->Name.toQString())) {
        LMDEditDocument1->setActiveColorScheme(Q(kDefaultColorScheme));
        LMDEditDocument1->setActiveSyntaxScheme(html->Name.toQString());
    }
    LMDEditDocument1->setText(kSampleDocument);
    SetupEditView(LMDEditView1, kStructureView);
    ApplyEditViewGutterAndTabs(LMDEditView1, kGutterAndTabsAll);
    LMDEditView1->setBookmarkMarginVisible(true);
    LMDEditView1->setFoldMarginVisible(true);
    // The view is given a plain pointer while the form's unique_ptr keeps the document, which
    // therefore has to stay alive as long as the view uses it.
    LMDEditView1->setEditDocument(LMDEditDocument1.get());
    LMDEditView1->setViewReadOnly(true);
    // This ties colours to marker kinds; which line has which kind is settled by MarkPreviewLines
    // below.
    for (const PreviewLineLook& look : kPreviewLooks)
        LMDEditView1->setLineMarkerColors(look.kind, look.background, look.text);
    MarkPreviewLines();
}

// Works out the marker kind from the words of the line. For " error line" the first test finds "
// line", the letters alone give "errorline", and the first table row supplies kErrorLineMarker. A
// line that fails either step gets kNoLineMarker.
int32_t TEditorOptionsForm::PreviewLineKind(const QString& lineText)
{
    // Has to be tested on the raw text, as the space is gone once only letters are kept.
    if (!lineText.contains(QStringLiteral(" line")))
        return EditDocument::kNoLineMarker;
    // Dropping everything but letters joins the words, which is why the table spells them as one.
    StrStoreW letters(lineText);
    letters.keepLettersOnly();
    const QString folded = letters.toQString().toLower();
    for (const PreviewLineLook& look : kPreviewLooks)
        if (folded.contains(QLatin1String(look.word)))
            return look.kind;
    return EditDocument::kNoLineMarker;
}

// Sets a marker value on every line, kNoLineMarker included, so running it again gives the same
// result. The text ends with a line break, so the split yields 19 strings, the last one empty; the
// error, warning and message lines are at indexes 2, 3 and 4.
void TEditorOptionsForm::MarkPreviewLines()
{
    const QStringList lines = Q(kSampleDocument).split(QStringLiteral("\r\n"));
    for (qsizetype line = 0; line < lines.size(); ++line)
        LMDEditDocument1->setLineMarker(int32_t(line), PreviewLineKind(lines[line]));
}

// The font and colours are chosen through buttons and have no fields to load; showing the values
// of Config in the label and the preview is enough.
void TEditorOptionsForm::LoadFontsPage() { UpdateFontLabel(); }

// Carries the font and colours of Config over to the preview. The focus line colour is not among
// them, which is why FocusColorBtnClick does not refresh the page.
void TEditorOptionsForm::ApplyPreviewLook()
{
    // Starts from the view's present colours so that those not set below keep their values.
    EditColors colors = LMDEditView1->editColors();
    colors.text = platform::ColorFromWinColor(Config.EditorFontColor);
    colors.background = platform::ColorFromWinColor(Config.EditorBackgroundColor);
    colors.lineNumbers = platform::ColorFromWinColor(Config.EditorLineNumberColor);
    colors.selectedLineBackground = platform::ColorFromWinColor(Config.EditorSelectedLineBgColor);
    LMDEditView1->setEditColors(colors);
    // A copy, so that giving it the colour does not change the stored font.
    FontDescription font = Config.EditorFont;
    font.color = Config.EditorFontColor;
    const QFont shown = font.ToInstalledFixedQFont();
    LMDEditView1->setEditorFont(shown);
    // Takes the family of the font really shown, which can differ from the stored name when that
    // font is not installed.
    SetSpecialCharGlyphs(LMDEditView1, shown.family());
    LMDEditView1->setLineNumbersVisible(true);
}

// The one refresh after a change of font or colour: it rewrites the label and then the preview
// from Config, so callers store their new value first.
void TEditorOptionsForm::UpdateFontLabel()
{
    // Until the page is built there is no label or preview to update; Config already holds the
    // values for when it is.
    if (!(BuiltPages & kFontsPageBuilt))
        return;
    // The font the editor draws with: a stored one that is not installed has given way.
    FontLabel->setText(QStringLiteral("Font: %1, %2pt").arg(Config.EditorFont.ToInstalledFixedQFont().family()).arg(
        Config.EditorFont.size));
    ApplyPreviewLook();
}

// Runs Qt's font dialog and, while it is open, corrects the style after a change of family. The
// caller must look at accepted before using the returned font, since a font comes back after a
// cancel too.
QFont TEditorOptionsForm::ChooseFont(const QFont& current, bool& accepted)
{
    QFontDialog dialog(current, this);
    dialog.setWindowTitle(QStringLiteral("Font"));
    // A family without the style the dialog had makes it take the family's
    // first style, an oblique one as often as not: the weight and slant the
    // user had stay unless the user picks another style.
    QFont last = current;
    // The queued connection lets the dialog finish its own update before the handler sets another
    // font. The captured references stay good because exec does not return until the dialog is
    // closed.
    connect(
        &dialog, &QFontDialog::currentFontChanged, &dialog,
        [&dialog, &last](const QFont& font) {
            // Same family means the user picked a style or size, and an unchanged weight and slant
            // need no repair; both are just remembered. Going from an upright bold font to a
            // family that opens in italic passes this test and is set back to upright bold.
            if (font.family() == last.family() || (font.italic() == last.italic() && font.bold() == last.bold())) {
                last = font;
                return;
            }
            QFont kept = font;
            kept.setItalic(last.italic());
            kept.setBold(last.bold());
            // Must be stored before setCurrentFont, which makes the dialog report the change
            // again: that report then finds the same family in last and ends there instead of
            // looping.
            last = FontDescription::WithInstalledStyle(kept);
            dialog.setCurrentFont(last);
        },
        Qt::QueuedConnection);
    accepted = dialog.exec() == QDialog::Accepted;
    return dialog.selectedFont();
}

// Describes the choice as three text fields, lets the lambda answer it with Qt's font dialog, and
// stores the answer after checking it. The order font, size, style is shared by the description,
// the lambda's fieldTexts and the indexes read below, so all three must change together.
void TEditorOptionsForm::ChangeFontBtnClick()
{
    // A reference into Config, not a copy; it is read for the description and the dialog, before
    // the assignments at the end change it.
    const FontDescription& current = Config.EditorFont;
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = this;
    description.caption = QStringLiteral("Font");
    description.fields = {{QStringLiteral("&Font:"), current.name.toQString()},
                          {QStringLiteral("&Size:"), QString::number(current.size)},
                          {QStringLiteral("S&tyle:"), QString::number(current.style)}};
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description, [this, &current] {
        bool accepted = false;
        const QFont chosen = ChooseFont(current.ToInstalledFixedQFont(), accepted);
        platform::DialogAnswer given;
        given.button = accepted ? platform::IDOK : platform::IDCANCEL;
        uint32_t style = 0;
        if (chosen.bold())
            style |= FontDescription::kBold;
        if (chosen.italic())
            style |= FontDescription::kItalic;
        given.fieldTexts = {chosen.family(), QString::number(chosen.pointSize()), QString::number(style)};
        return given;
    });
    // No answer, a cancel or fewer than three texts leaves Config as it was; indexes 0 to 2 are
    // read below.
    if (!answer || answer->button != platform::IDOK || answer->fieldTexts.size() < 3)
        return;
    // Size and name are checked before anything is stored, so a bad answer cannot change half of
    // the font. A font measured in pixels reports a point size of -1, for instance, and is turned
    // down here.
    bool sized = false;
    const int size = answer->fieldTexts[1].toInt(&sized);
    if (answer->fieldTexts[0].isEmpty() || !sized || size <= 0)
        return;
    Config.EditorFont.name = StrStoreW(answer->fieldTexts[0]);
    Config.EditorFont.size = size;
    // The dialog cannot hide its effects: only bold and italic are the editor's.
    Config.EditorFont.style = answer->fieldTexts[2].toUInt() & (FontDescription::kBold | FontDescription::kItalic);
    UpdateFontLabel();
}

// Returns true and writes chosen only for a confirmed, valid colour. Callers pass the same Config
// field for both arguments; that works because current is taken by value and chosen stays
// untouched on a cancel.
bool TEditorOptionsForm::ChooseColor(uint32_t current, uint32_t& chosen)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = this;
    description.caption = QStringLiteral("Color");
    description.fields = {{QStringLiteral("&Color:"), ColorText(platform::ColorFromWinColor(current))}};
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description, [this, current] {
        const QColor color = QColorDialog::getColor(platform::ColorFromWinColor(current), this);
        platform::DialogAnswer given;
        // QColorDialog returns an invalid colour on cancel. Its text would read "#000000", so it
        // is the button and not the text that tells a cancel from black.
        given.button = color.isValid() ? platform::IDOK : platform::IDCANCEL;
        given.fieldTexts = {ColorText(color)};
        return given;
    });
    if (!answer || answer->button != platform::IDOK || answer->fieldTexts.isEmpty())
        return false;
    // The answer is text, so it is parsed again; text that names no colour counts as no choice.
    const QColor color = QColor::fromString(answer->fieldTexts.front());
    if (!color.isValid())
        return false;
    chosen = platform::WinColorFromColor(color);
    return true;
}

void TEditorOptionsForm::ChangeColorBtnClick()
{
    if (!ChooseColor(Config.EditorFontColor, Config.EditorFontColor))
        return;
    // The font description has a colour of its own, which is kept equal to the separate setting.
    Config.EditorFont.color = Config.EditorFontColor;
    UpdateFontLabel();
    // The notice's answer is the program's at once, whatever this dialog's end.
    ShowTipOnce(this, kFontColorNotice, &prg->Interface->TipFlags, kTipModal, interfaceclass::kTipFlagsFontColorNotice);
    MirrorNotices();
}

void TEditorOptionsForm::BackgroundColorBtnClick()
{
    if (ChooseColor(Config.EditorBackgroundColor, Config.EditorBackgroundColor))
        UpdateFontLabel();
}

void TEditorOptionsForm::LineNumberColorBtnClick()
{
    if (ChooseColor(Config.EditorLineNumberColor, Config.EditorLineNumberColor))
        UpdateFontLabel();
}

// The preview shows the new colour before the question comes up, and the colour stays whatever the
// answer is.
void TEditorOptionsForm::HighlightColorBtnClick()
{
    if (!ChooseColor(Config.EditorSelectedLineBgColor, Config.EditorSelectedLineBgColor))
        return;
    UpdateFontLabel();
    OfferHighlightOption(interfaceclass::kFlags4HighlightCurrentLine, HighlightCurrentLineCheckBox, kHighlightQuestion,
                         kHighlightTitle);
}

void TEditorOptionsForm::FocusColorBtnClick()
{
    // A cancelled colour choice asks nothing. The preview is left alone because ApplyPreviewLook
    // does not use this colour.
    if (ChooseColor(Config.EditorFocusLineBgColor, Config.EditorFocusLineBgColor))
        OfferHighlightOption(interfaceclass::kFlags4FlashLines, HighlightFocusLineCheckBox, kFocusQuestion,
                             kFocusTitle);
}

// Offers to turn on the option without which the colour just chosen would not show. The mask and
// the check box must belong to the same option, and BuildOptionRows must have run, as it is what
// sets the two boxes passed in.
void TEditorOptionsForm::OfferHighlightOption(uint32_t mask, QCheckBox* box, const char16_t* question,
                                              const char16_t* title)
{
    // The option is already on, so there is nothing to ask.
    if (Flags4 & mask)
        return;
    const uint32_t style = platform::MB_YESNO | platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND;
    if (MessageBoxTD(this, question, title, style, nullptr, nullptr) != platform::IDYES)
        return;
    // Checking the box also runs its toggled handler, but a box that is already checked sends no
    // signal; setting the bit directly afterwards covers that case as well.
    box->setChecked(true);
    SetFlagBit(OptionWord::Flags4, mask, true);
}
