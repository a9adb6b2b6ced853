#pragma once
// OlmNodeAttributeStoreW: one attribute of a markup node. The string itself
// is the attribute's name; the value is a string of its own, absent for an
// attribute written without one (the element name, stored as a node's first
// attribute, is such an attribute). The flag of the string is kNoValue
// exactly when there is no value.

#include "foundation/StrStoreExW.h"

#include <memory>

class OlmNodeAttributeStoreW : public StrStoreExW {
public:
    static constexpr uint32_t kNoValue = 1;   // the string's flag

    // A null value gives an attribute without one.
    OlmNodeAttributeStoreW(const StrStoreW& name, const StrStoreW* value);
    ~OlmNodeAttributeStoreW();
    OlmNodeAttributeStoreW(const OlmNodeAttributeStoreW&) = delete;
    OlmNodeAttributeStoreW& operator=(const OlmNodeAttributeStoreW&) = delete;

    bool hasValue() const { return value_ != nullptr; }
    // Null when the attribute has no value.
    StrStoreExW* getValue() const { return value_.get(); }

private:
    std::unique_ptr<StrStoreExW> value_;
};
