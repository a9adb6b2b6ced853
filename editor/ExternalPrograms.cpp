#include "editor/ExternalPrograms.h"

#include "foundation/MachineStoreScope.h"
#include "foundation/OlmRegistryExW.h"

#include <QProcess>
#include <QStringList>

namespace {

struct ProgramKey {
    ExternalProgram program;
    const char16_t* key;
    const char16_t* value;   // empty: the key's default value
};

// In the order they are tried; an installer of either program writes at least one of them.
constexpr ProgramKey kProgramKeys[] = {
    {ExternalProgram::TopStyle, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\TopStyle.exe", u""},
    {ExternalProgram::TopStyle, u"SOFTWARE\\Bradbury\\TopStyle", u"CurrentProVersion"},
    {ExternalProgram::TopStyle, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\TopStyle2.exe", u""},
    {ExternalProgram::UltraEdit, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\uestudio.exe", u""},
    {ExternalProgram::UltraEdit, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\UEDIT32.exe", u""},
};

// The path in double quotes. A quote in the path is written as three, which
// the splitting in StartExternalProgram reads back as one quote inside the
// argument: a file name cannot end the argument early and add others.
StrStoreW Quoted(const StrStoreW& path)
{
    QString quoted = path.toQString();
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return StrStoreW(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

} // namespace

StrStoreW FindExternalProgram(ExternalProgram program, OlmRegistryExW& store)
{
    StrStoreW path;
    const MachineStoreScope machine(store);
    for (const ProgramKey& entry : kProgramKeys) {
        if (entry.program != program || !path.isEmpty())
            continue;
        // A key that cannot be opened has no value to give: reading anyway would read the root's.
        if (store.OpenKeyReadOnlyEx(QString::fromUtf16(entry.key)))
            store.ReadStringEx(QString::fromUtf16(entry.value), path, 0);
    }
    store.CloseAll();
    return path;
}

StrStoreW ExternalProgramParameters(ExternalProgram program, const StrStoreW& path, bool htmlDocument)
{
    if (program == ExternalProgram::UltraEdit)
        return Quoted(path);
    if (htmlDocument) {
        StrStoreW parameters(u"/o:");
        parameters.appendString(Quoted(path));
        parameters.appendString(u" /v");
        return parameters;
    }
    StrStoreW parameters(u"/v ");
    parameters.appendString(Quoted(path));
    return parameters;
}

bool StartExternalProgram(const StrStoreW& program, const StrStoreW& parameters)
{
    // Split here rather than by a shell, so a document's name can never be read as a command.
    return QProcess::startDetached(program.toQString(), QProcess::splitCommand(parameters.toQString()));
}
