#pragma once
// SpecificLocationW: a position in a text. Lines and columns count from 1;
// -1 in any field means unknown.

#include <cstdint>

class SpecificLocationW {
public:
    void assign(const SpecificLocationW& other);
    // A column below 1 is stored as unknown.
    SpecificLocationW& setColumn(int32_t newColumn);

    int32_t offset = -1;
    int32_t line = -1;
    int32_t column = -1;
};
