/*
 * Works out the main window's default bounds from the screen, and keeps the list of file filters
 * that the open and save dialogs offer. The constructor runs it all in a fixed order: bounds
 * first, then the stored filters are merged with the built-in ones, and last the merged list is
 * flattened into one string. FileFilters is the state the last two steps share, so BuildFileFilter
 * must run again after any change to it.
 */
#include "editor/interfaceclass.h"

#include "foundation/SettingsKeys.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Added in this order, each at the front, so the list starts with the last.
constexpr const char16_t* kBuiltInFilters[] = {
    u"XML Files (*.xml,*.xsd)",
    u"WML Files (*.wml)",
    u"Web Files (*.css;*.htm;*.html;*.php;*.php?;*.asp;*.xht;*.?html;*.shtm;*.asa;*.?spx;*.js;*.jsp;*.cfm;*.cfml;"
    u"*.dwt;*.smi;*.smil;*.tpl;*.wml;*.htaccess)",
    u"VBScript Files (*.vb;*.vbs;*.bas)",
    u"Text Files (*.txt)",
    u"SMIL Files (*.smi;*.smil)",
    u"RealText Files (*.rt)",
    u"PHP/ASP/JSP/CFM Files (*.php;*.php?;*.asa;*.asp;*.?spx;*.jsp;*.cfm;*.cfml)",
    u"Perl Files (*.perl;*.pl;*.pls,*.plx;*.pm;*.cgi)",
    u"Pascal/Delphi Files (*.pas)",
    u"JavaScript Files (*.js)",
    u"HTML Files (*.htm;*.html;*.xht;*.?html;*.shtm;*.tpl)",
    u"Graphic Files (*.bmp;*.gif;*.jpg;*.jpeg;*.png)",
    u"CSS Files (*.css)",
    u"C/C++ Files (*.c;*.cpp;*.h;*.hpp)",
    u"All Files (*.*)",
};

// A stored entry with the same description (the text before "(", any case)
// gives way, and the new entry keeps the stored spelling.
constexpr unsigned kFilterAddFlags = StringArrayStoreW::AddAtFront | StringArrayStoreW::AddRemoveEqual |
                                     StringArrayStoreW::AddCompareBeforeParen |
                                     StringArrayStoreW::AddKeepOldSpelling;

// Both limits are compared with ">", so a 1024 by 768 screen is the smallest that gets the wide
// values in both directions.
constexpr int kWideScreen = 1023;
constexpr int kHighScreen = 767;
constexpr int kWideMargin = 20;

// The patterns of a filter entry: the text after its first "(", trimmed, less
// the closing ")". False for an entry without them.
bool FilterPatterns(const StrStoreW& entry, StrStoreW& patterns)
{
    const int open = entry.find(u"(", StrStoreW::kFindIgnoreCase);
    if (open < 0)
        return false;
    patterns.setString(entry.getString() + open + 1);
    // Blanks after the ")" must go first, or the suffix would not match and the entry would be
    // refused.
    patterns.trim();
    return patterns.removeSuffixNoCase(u")") == 1;
}

} // namespace

interfaceclass::interfaceclass(OlmRegistryExW* store, volatileclass* state)
{
    // Without a GUI application the cast gives null and no screen is asked for; the bounds then
    // keep the defaults of their declarations.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (screen)
        SetWindowDefaults(screen->geometry(), screen->availableGeometry());
    MergeFileFilters(store, state);
    BuildFileFilter();
}

interfaceclass::~interfaceclass() = default;

void interfaceclass::SetWindowDefaults(const QRect& screen, const QRect& workArea)
{
    MainFormLeft = 10;
    MainFormTop = 10;
    MainFormHeight = 580;
    MainFormWidth = 780;
    // Width and height are judged apart: a 1280 by 720 screen with a 1280 wide work area gets left
    // 20 and width 1240, but keeps top 10 and height 580.
    if (screen.width() > kWideScreen) {
        MainFormLeft = kWideMargin;
        MainFormWidth = workArea.width() - 2 * kWideMargin;
    }
    if (screen.height() > kHighScreen) {
        MainFormTop = kWideMargin;
        MainFormHeight = workArea.height() - 2 * kWideMargin;
    }
}

void interfaceclass::MergeFileFilters(OlmRegistryExW* store, volatileclass* state)
{
    const QString key = QString::fromUtf16(kFileFiltersKey);
    FileFilters.loadFromRegistry(store, HKEY_CURRENT_USER, key, StringArrayStoreW::CountMaximum, 0);
    // Stored filters that match no built-in one end up behind all the built-in ones.
    for (const char16_t* filter : kBuiltInFilters)
        FileFilters.addStringEx2(filter, StringArrayStoreW::PtrWideText, nullptr, kFilterAddFlags);
    if (!FileFilters.saveToRegistry(store, HKEY_CURRENT_USER, key, StringArrayStoreW::CountMaximum, 0) && state)
        state->FatalQuit();
}

void interfaceclass::BuildFileFilter()
{
    FileFilter.setString(u"");
    DefaultFilterIndex = 1;
    int number = 0;
    StrStoreW patterns;
    for (uint32_t i = 0; i < FileFilters.getCount(); ++i) {
        const StrStoreW& entry = FileFilters.getEntry(int(i))->getText();
        // A skipped entry is not counted, so number stays the 1-based position within FileFilter,
        // not within FileFilters.
        if (!FilterPatterns(entry, patterns))
            continue;
        if (!FileFilter.isEmpty())
            FileFilter.appendString(u"|");
        FileFilter.appendString(entry);
        FileFilter.appendString(u"|");
        // "Text Files (*.txt)" becomes "Text Files (*.txt)|*.txt".
        FileFilter.appendString(patterns);
        ++number;
        // The last match wins; with the built-in filters alone the index is 14.
        if (entry.find(u"Web Files", StrStoreW::kFindIgnoreCase) >= 0)
            DefaultFilterIndex = number;
    }
}
