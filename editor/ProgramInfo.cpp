/*
 * Collects version, date, mode and folder details into a ProgramInfo and turns that record into
 * labelled plain text. GatherProgramInfo reads the engine through its function table and the rest
 * from the global prg, leaving fields at their defaults where a source is absent. ProgramInfoText
 * works only from the record and this file's constants, so it needs neither engine nor prg.
 */
#include "editor/ProgramInfo.h"

#include "editor/EngineBinding.h"
#include "editor/FolderPaths.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/DateTimeFunctions.h"

#include <QtGlobal>

#include <exception>

#ifndef ZOV_HUNSPELL_VERSION
#define ZOV_HUNSPELL_VERSION ""
#endif

namespace {

constexpr char16_t kProgramName[] = u"Markvane Zaru";
constexpr char16_t kVersionString[] = u"11.02";
constexpr char16_t kInternalVersionString[] = u"11.0230";

// fromUtf16 copies the characters, so the result doesn't depend on how long the engine keeps its
// buffer.
QString InfoTextOrEmpty(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// A missing engine function or a std::exception gives an empty string, so the remaining items are
// still gathered.
QString ProgramInfoConfigurationVersion()
{
    if (!EngineFunctions.ZOVGetStringW)
        return {};
    try {
        return InfoTextOrEmpty(EngineFunctions.ZOVGetStringW(GetEngineConfigHandle(), zovengine::kConfigurationVersion));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

ProgramInfo GatherProgramInfo()
{
    ProgramInfo info;
    // The engine's own version first: making the configuration may load the engine anew.
    if (EngineFunctions.ZOVGetString3W)
        info.engineVersion = InfoTextOrEmpty(EngineFunctions.ZOVGetString3W(zovengine::kVersionText));
    info.configurationVersion = ProgramInfoConfigurationVersion();
    // One buffer serves both calls; toQString takes the date out before the time is formatted into
    // it.
    StrStoreW text;
    info.date = FormatDate(text, nullptr, nullptr).toQString();
    info.time = FormatTime(text, nullptr, nullptr).toQString();
    info.messageBoxVersion = QString::fromLatin1(qVersion());
    info.spellCheckerVersion = QStringLiteral(ZOV_HUNSPELL_VERSION);
    // Without prg, portable stays false and the folders stay empty; Volatile is tested separately
    // because it can be null while prg exists.
    if (prg) {
        info.portable = prg->IsPortable();
        info.dataFolder = prg->DataFolder.toQString();
        info.documentationFolder = JoinPath(prg->ProgramFolder, {u"Documentation"}).toQString();
        info.installFolder = prg->ProgramFolder.toQString();
        if (prg->Volatile)
            info.tempFolder = prg->Volatile->TempFolder.toQString();
    }
    return info;
}

QString ProgramInfoText(const ProgramInfo& info)
{
    // Array order is output order. Label and value are joined without a separator, so spaces and
    // the "v" belong in the label.
    const std::pair<const char*, QString> lines[] = {
        {"PROGRAM NAME: ", QString::fromUtf16(kProgramName)},
        {"VERSIONSTRING: ", QString::fromUtf16(kVersionString)},
        {"VERSIONINTERNALSTRING: ", QString::fromUtf16(kInternalVersionString)},
        {"DLLVERSIONSTRING: ", info.engineVersion},
        {"ZOVCFGVERSION: ", info.configurationVersion},
        {"DATE: ", info.date},
        {"TIME: ", info.time},
        {"EUREKALOG: ", QStringLiteral("NO")},
        {"PORTABLE MODE: ", info.portable ? QStringLiteral("true") : QStringLiteral("false")},
        {"Qt: v", info.messageBoxVersion},
        {"Hunspell: v", info.spellCheckerVersion},
        {"", QString()},
        {"--- ADVANCED ---", QString()},
        {"APP DATA FOLDER: ", info.dataFolder},
        {"DOC FOLDER: ", info.documentationFolder},
        {"INSTALL FOLDER: ", info.installFolder},
        {"TEMP FOLDER: ", info.tempFolder},
    };
    QString text;
    for (const auto& [label, value] : lines)
        text += QLatin1String(label) + value + QLatin1Char('\n');
    return text;
}
