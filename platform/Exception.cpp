/*
 * Converts the message at construction, so what() only returns a stored pointer.
 */
#include "platform/Exception.h"

#include <QString>

Exception::Exception(std::u16string message)
    : message_(std::move(message)),
      utf8_(QString::fromStdU16String(message_).toStdString())
{
}

Exception::~Exception() = default;
