/*
 * Copies a position field by field and normalises columns; a column change leaves offset and line
 * untouched.
 */
#include "foundation/SpecificLocationW.h"

void SpecificLocationW::assign(const SpecificLocationW& other)
{
    offset = other.offset;
    line = other.line;
    column = other.column;
}

SpecificLocationW& SpecificLocationW::setColumn(int32_t newColumn)
{
    column = newColumn < 1 ? -1 : newColumn;
    return *this;
}
