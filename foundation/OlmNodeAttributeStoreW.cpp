/*
 * Builds the attribute's two owned strings, name and optional value, and keeps the no-value flag
 * in step.
 */
#include "foundation/OlmNodeAttributeStoreW.h"

OlmNodeAttributeStoreW::OlmNodeAttributeStoreW(const StrStoreW& name, const StrStoreW* value)
    : StrStoreExW(name), value_(value ? std::make_unique<StrStoreExW>(*value) : nullptr)
{
    // Every attribute gets its flag here, so code that looks only at the string's flag agrees with
    // hasValue().
    setFlag(value ? 0 : kNoValue);
}

OlmNodeAttributeStoreW::~OlmNodeAttributeStoreW() = default;
