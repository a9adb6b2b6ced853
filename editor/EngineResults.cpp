/*
 * Reads numbers and texts of an engine result through function pointers tested for null at each
 * call, and turns four of its counts into one sentence.
 */
#include "editor/EngineResults.h"

#include "editor/EngineBinding.h"
#include "foundation/StringFunctions.h"

int32_t EngineResultInteger(int32_t handle, int id)
{
    return EngineFunctions.ZOVGetIntegerEZ ? EngineFunctions.ZOVGetIntegerEZ(handle, id) : -1;
}

int32_t EngineResultItemInteger(int32_t handle, int id, int32_t index)
{
    return EngineFunctions.ZOVGetInteger2EZ ? EngineFunctions.ZOVGetInteger2EZ(handle, id, index) : -1;
}

const char16_t* EngineResultItemText(int32_t handle, int id, int32_t index)
{
    const char16_t* text = EngineFunctions.ZOVGetString2W ? EngineFunctions.ZOVGetString2W(handle, id, index) : nullptr;
    // The fallback is a static literal, valid for the whole run.
    return text ? text : u"";
}

const char16_t* EngineDisplayName(int id, int32_t value)
{
    const char16_t* text = EngineFunctions.ZOVGetString6W ? EngineFunctions.ZOVGetString6W(id, value) : nullptr;
    return text ? text : u"";
}

StrStoreW ResultsSummaryText(int32_t result)
{
    struct Count {
        int id;
        const char16_t* word;
    };
    // The table's order is the order in the sentence; the words stand in the singular and
    // Pluralize fits each to its number.
    static constexpr Count kCounts[] = {{zovengine::kErrorCount, u"error"},
                                        {zovengine::kWarningCount, u"warning"},
                                        {zovengine::kMessageTypeCount, u"message"},
                                        {zovengine::kCommentCount, u"comment"}};
    StrStoreW text;
    for (const Count& count : kCounts) {
        const int32_t n = EngineResultInteger(result, count.id);
        // The text is empty only on the first pass, so a comma goes between parts and never in
        // front.
        if (!text.isEmpty())
            text.appendString(u", ");
        text.appendString(StrStoreW(int(n)));
        text.appendString(u" ");
        text.appendString(Pluralize(count.word, n));
    }
    text.appendString(u".");
    return text;
}
