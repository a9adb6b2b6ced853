#include "editor/EngineOutput.h"

#include "editor/EngineBinding.h"
#include "gui/EditDocument.h"

int GetEngineOutputLines(EditDocument* document, int32_t result)
{
    if (!document)
        return 0;
    EditDocument::Loader loader(*document);
    const auto lineCount = EngineFunctions.ZOVGetIntegerEZ;
    const auto lineText = EngineFunctions.ZOVGetString2W;
    const auto lineLength = EngineFunctions.ZOVGetInteger2EZ;
    const int lines = lineCount && lineText ? lineCount(result, zovengine::kOutputLineCount) : -1;
    if (lines < 0)
        return 0;
    for (int line = 0; line < lines; ++line) {
        const char16_t* text = lineText(result, zovengine::kOutputLine, line);
        if (!text)
            break;
        // The length keeps a NUL inside the line; an engine without it gives -1 and the text ends at the NUL.
        const int length = lineLength ? lineLength(result, zovengine::kOutputLineLength, line) : -1;
        if (line > 0)
            loader.append(u"\r\n");
        loader.append(length >= 0 ? QStringView(text, length) : QStringView(text));
    }
    return 1;
}
