// The date and time items of the Tags menu: four take their pictures from the
// engine's configuration (the template tool's formats, which the engine's
// options change), four have fixed ones; the submenu's captions show what
// each would insert at the moment it opens.

#include "mainform/TZOVQEForm.h"

#include "editor/EngineBinding.h"
#include "editor/StartupWindows.h"
#include "editor/WebHelp.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "engine/ZovEngineApi.h"
#include "foundation/DateTimeFunctions.h"
#include "platform/Exception.h"

#include <QMenu>

#include <optional>

namespace {

using F = TZOVQEForm;

enum class Picture : uint8_t { None, EngineDate, EngineTime, MonthDayYear, FullNames, FixedTime };

constexpr char16_t kMonthDayYearPicture[] = u"M'/'d'/'yyyy";
constexpr char16_t kFullNamesPicture[] = u"dddd',' MMMM d',' yyyy";
constexpr char16_t kFixedTimePicture[] = u"h':'mm':'ss tt";
// The engine options' page of the template tool, where its date and time formats are set.
constexpr int32_t kTemplateOptionsPage = 8;
constexpr char16_t kFormatsNotice[] =
    u"Some of the time and date formats can be changed by changing the default time and date format strings for "
    u"the template tool. The appropriate options page will open after this tip is closed. See the help for more "
    u"information about how to change these format picture strings.\n\nSome time and date formats are fixed and "
    u"cannot be changed, like the formats below the \"Customize\" option.";

struct DateTimeItem {
    QAction* F::*item;
    Picture first;
    Picture second;        // joined to the first by a space; None for a single part
    const char16_t* label; // follows the quoted sample in the caption
};

const DateTimeItem kDateTimeItems[] = {
    {&F::TagsDateTimeDate, Picture::EngineDate, Picture::None, u" \t(&Date Only)"},
    {&F::TagsDateTimeTime, Picture::EngineTime, Picture::None, u" \t(&Time Only)"},
    {&F::TagsDateTimeDateTime, Picture::EngineDate, Picture::EngineTime, u" \t(D&ate then Time)"},
    {&F::TagsDateTimeTimeDate, Picture::EngineTime, Picture::EngineDate, u" \t(Ti&me then Date)"},
    {&F::TagsDateTimeDate2, Picture::MonthDayYear, Picture::None, u" \t(Month/Day/Year)"},
    {&F::TagsDateTimeDate3, Picture::FullNames, Picture::None, u" \t(Date with Full Names)"},
    {&F::TagsDateTimeDateTime2, Picture::MonthDayYear, Picture::FixedTime, u" \t(Month/Day/Year Time)"},
    {&F::TagsDateTimeDateTime3, Picture::FullNames, Picture::FixedTime, u""},
};

bool IsEngine(Picture picture)
{
    return picture == Picture::EngineDate || picture == Picture::EngineTime;
}

// The engine's picture, copied so that it stays valid while the engine answers the next question.
// Without an engine: none, which formats the locale's own way.
std::optional<StrStoreW> EnginePicture(Picture picture)
{
    try {
        const int configuration = GetEngineConfigHandle();
        if (!EngineFunctions.ZOVGetStringW)
            return std::nullopt;
        const int id = picture == Picture::EngineDate ? zovengine::kDateFormat : zovengine::kTimeFormat;
        const char16_t* text = EngineFunctions.ZOVGetStringW(configuration, id);
        return text ? std::optional<StrStoreW>(StrStoreW(text)) : std::nullopt;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

QString Formatted(Picture picture, const std::optional<StrStoreW>& enginePicture)
{
    StrStoreW out;
    const char16_t* engine = enginePicture ? enginePicture->getString() : nullptr;
    switch (picture) {
    case Picture::EngineDate: FormatDate(out, engine, nullptr); break;
    case Picture::EngineTime: FormatTime(out, engine, nullptr); break;
    case Picture::MonthDayYear: FormatDate(out, kMonthDayYearPicture, nullptr); break;
    case Picture::FullNames: FormatDate(out, kFullNamesPicture, nullptr); break;
    case Picture::FixedTime: FormatTime(out, kFixedTimePicture, nullptr); break;
    case Picture::None: break;
    }
    return out.toQString();
}

// What the item inserts now. The engine's pictures are both read before either is used, the second part's first.
QString DateTimeText(const DateTimeItem& item)
{
    std::optional<StrStoreW> secondPicture;
    std::optional<StrStoreW> firstPicture;
    if (IsEngine(item.second))
        secondPicture = EnginePicture(item.second);
    if (IsEngine(item.first))
        firstPicture = EnginePicture(item.first);
    QString text = Formatted(item.first, firstPicture);
    if (item.second != Picture::None)
        text += u' ' + Formatted(item.second, secondPicture);
    return text;
}

} // namespace

void TZOVQEForm::WireDateTimeCommands()
{
    for (const DateTimeItem& row : kDateTimeItems)
        commands_.Add({this->*row.item}, [this, &row] {
            const QString text = DateTimeText(row);
            InsertText(reinterpret_cast<const char16_t*>(text.utf16()), nullptr, kInsertKeepCase);
        });
    commands_.Add({TagsDateTimeSetFormat}, [this] { TagsDateTimeSetFormatClick(); });
    connect(TagsInsertTimeDateSubmenu, &QMenu::aboutToShow, this, &TZOVQEForm::TagsInsertTimeDateSubmenuPopup);
}

void TZOVQEForm::TagsInsertTimeDateSubmenuPopup()
{
    for (const DateTimeItem& row : kDateTimeItems) {
        QString sample = DateTimeText(row);
        // A sample is no place for a mnemonic.
        sample.replace(u'&', QStringLiteral("&&"));
        (this->*row.item)->setText(u'"' + sample + u'"' + QString::fromUtf16(row.label));
    }
}

void TZOVQEForm::TagsDateTimeSetFormatClick()
{
    if (!prg || !prg->Volatile->StartupFinished)
        return;
    ShowTipOnce(nullptr, kFormatsNotice, &prg->Interface->TipFlags, kTipModal,
                interfaceclass::kTipFlagsDateTimeFormatsNotice);
    try {
        OpenValidatorOptions(this, kTemplateOptionsPage);
    } catch (const Exception& error) {
        ShowStatusMessage(error.Message().c_str(), kStatusRed | kStatusBeep);
    }
}
