// Validates one file with the engine library, loaded with dlopen and driven
// as the editor drives it (the text sent line by line), and prints one line
// per message: "line:column: type: text". The accuracy script compares these
// lines with the reference checkers' findings.
//
// Usage: EngineCheckTool FILE
// The job kind follows the file's extension.

#include "engine/EngineLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

using namespace zovengine;

struct KindByExtension {
    const char* extension;
    int kind;
};

constexpr KindByExtension kKinds[] = {
    {"html", kValidateHtml}, {"htm", kValidateHtml},        {"xhtml", kValidateHtml}, {"php", kValidateHtml},
    {"css", kValidateCss},   {"js", kValidateJavaScript}, {"mjs", kValidateJavaScript},
};

int KindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const KindByExtension& entry : kKinds) {
        if (extension == QLatin1String(entry.extension))
            return entry.kind;
    }
    return 0;
}

// The bit of each configuration flag word that turns its check on.
constexpr unsigned kCheckBit = 0x1;
constexpr unsigned kJavaScriptLintBit = 0x10000;
constexpr unsigned kAccessibilityBit = 0x100000;

struct Switch {
    int id;
    unsigned mask;
    bool on;
};

// Spelling and accessibility have no reference checker to compare with.
constexpr Switch kSwitches[] = {
    {kMarkupValidation, kCheckBit, true},         {kTidyMessages, kCheckBit, true},
    {kCssChecks, kCheckBit, true},                {kJavaScriptLint, kJavaScriptLintBit, true},
    {kAccessibilityChecks, kAccessibilityBit, false}, {kSpellChecking, kCheckBit, false},
};

const char* TypeName(int type)
{
    switch (type) {
    case kError: return "error";
    case kWarning: return "warning";
    case kComment: return "comment";
    case kMessage: return "message";
    default: return "unknown";
    }
}

// The editor opens a file that is not UTF-8 in a single-byte code page; Latin-1
// keeps every byte a character, so lines and columns stay where they were.
std::string AsUtf8(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(bytes));
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return text.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE (.html .htm .xhtml .css .js .mjs)\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int kind = KindOf(path);
    if (kind == 0) {
        std::fprintf(stderr, "%s: the extension names no job kind\n", argv[1]);
        return 2;
    }
    if (!QFileInfo(path).isReadable()) {
        std::fprintf(stderr, "%s: the file cannot be read\n", argv[1]);
        return 2;
    }
    const std::string bytes = enginetest::ReadFile(argv[1]);

    void* module = dlopen(ZOV_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    // The editor refuses a library that lacks any export; so does this tool.
    for (const char* exportName : kExportNames) {
        if (!dlsym(module, exportName)) {
            std::fprintf(stderr, "the engine library lacks %s\n", exportName);
            return 2;
        }
    }
    const EngineFunctionTable engine = enginetest::Bind(module);
    enginetest::EngineRun run(engine);
    // A switch the engine refuses would silently change what every figure means.
    for (const Switch& entry : kSwitches) {
        if (engine.ZOVSetFlag(run.configuration, entry.id, entry.mask, entry.on ? 1 : 0) < 0) {
            std::fprintf(stderr, "the engine refuses the check switch %d\n", entry.id);
            return 2;
        }
    }
    const std::u16string name = QFileInfo(path).absoluteFilePath().toStdU16String();
    if (const int result = run.Run(kind, enginetest::Lines(AsUtf8(bytes)), name.c_str()); result < 0) {
        std::fprintf(stderr, "%s: the run failed (%d)\n", argv[1], result);
        return 1;
    }
    for (const enginetest::Message& message : run.messages) {
        const std::string text = QString::fromStdU16String(message.text).simplified().toStdString();
        std::printf("%d:%d: %s: %s\n", message.line, message.character, TypeName(message.type), text.c_str());
    }
    engine.ZOVFreeHandle(run.result, 0);
    engine.ZOVFreeHandle(run.configuration, 0);
    return 0;
}
