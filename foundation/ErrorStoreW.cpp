/*
 * Keeps one error record whose text can carry a chain of errors, the newest in front. setError
 * builds the new text from the held code and message before it replaces them; setErrorFormat
 * expands a format through FormatByType and drops the held text. Both end in storeMessage, and
 * merge goes through setError, so the keep-first option applies to it too. getErrorString puts the
 * current code in front of the stored text.
 */
#include "foundation/ErrorStoreW.h"

#include <cstdio>
#include <string>

namespace {

constexpr char16_t kNoErrorText[] = u"(no error text)";

void AppendAscii(std::u16string& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(char16_t(static_cast<unsigned char>(*text)));
}

void AppendNumber(std::u16string& out, const char* conversion, int32_t value)
{
    // The longest result is "-2147483648", 11 characters and the terminator, so 16 is enough.
    char digits[16];
    // %d alone keeps the sign; %u and %x read the same 32 bits as unsigned, so -1 prints as
    // ffffffff with %x.
    if (conversion[1] == 'd')
        std::snprintf(digits, sizeof digits, "%d", int(value));
    else
        std::snprintf(digits, sizeof digits, conversion, unsigned(uint32_t(value)));
    AppendAscii(out, digits);
}

// A small printf over UTF-16 whose conversions take their arguments by type,
// so the order of %s and %d in a format never mixes them up.
std::u16string FormatByType(const char16_t* format, const char16_t* s1, const char16_t* s2, int32_t i1,
                            int32_t i2)
{
    const char16_t* strings[] = {s1, s2};
    const int32_t numbers[] = {i1, i2};
    size_t nextString = 0;
    size_t nextNumber = 0;
    std::u16string out;
    if (!format)
        return out;
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        switch (p[1]) {
        case u'%':
            out.push_back(u'%');
            ++p;
            break;
        case u's': {
            const char16_t* s = nextString < 2 ? strings[nextString++] : nullptr;
            if (s)
                out.append(s);
            ++p;
            break;
        }
        case u'd':
        case u'u':
        case u'x': {
            const int32_t value = nextNumber < 2 ? numbers[nextNumber++] : 0;
            const char conversion[] = {'%', char(p[1]), 0};
            AppendNumber(out, conversion, value);
            ++p;
            break;
        }
        default:
            // p stays on the percent sign, so the next round copies the unit after it; at the end
            // of the format this also keeps the loop from stepping over the terminator.
            out.push_back(u'%');
            break;
        }
    }
    return out;
}

void AppendErrorString(std::u16string& out, int32_t code, const StrStoreW* message)
{
    AppendAscii(out, std::to_string(code).c_str());
    out.append(u": ");
    out.append(message ? message->getString() : kNoErrorText);
}

} // namespace

ErrorStoreW::ErrorStoreW(uint32_t options) : options_(options) {}

ErrorStoreW::ErrorStoreW(const ErrorStoreW& other)
{
    *this = other;
}

ErrorStoreW::~ErrorStoreW() = default;

ErrorStoreW& ErrorStoreW::operator=(const ErrorStoreW& other)
{
    if (this == &other)
        return *this;
    options_ = other.options_;
    code_ = other.code_;
    hasError_ = code_ != 0;
    message_ = other.message_ ? std::make_unique<StrStoreW>(*other.message_) : nullptr;
    secondText_ = other.secondText_ ? std::make_unique<StrStoreW>(*other.secondText_) : nullptr;
    return *this;
}

bool ErrorStoreW::setError(int32_t code, const char16_t* text)
{
    if (ignoresNewErrors())
        return true;
    std::u16string chained = (text && *text) ? text : kNoErrorText;
    // Must run before code_ and message_ change. With 5 and "old" held, setError(7, "new") stores
    // "new; 5: old" under code 7. An entry recorded with code 0 is not chained, since hasError_ is
    // then false.
    if (hasError_) {
        chained.append(u"; ");
        AppendErrorString(chained, code_, message_.get());
    }
    storeMessage(chained);
    code_ = code;
    hasError_ = code != 0;
    return true;
}

bool ErrorStoreW::setErrorFormat(int32_t code, const char16_t* format, const char16_t* s1, const char16_t* s2,
                                 int32_t i1, int32_t i2)
{
    if (ignoresNewErrors())
        return true;
    code_ = code;
    hasError_ = code != 0;
    // The expansion is complete before storeMessage overwrites the held text, so s1 and s2 may
    // point into that text.
    storeMessage(FormatByType(format, s1, s2, i1, i2));
    return true;
}

StrStoreW& ErrorStoreW::getErrorString(StrStoreW& out) const
{
    std::u16string text;
    AppendErrorString(text, code_, message_.get());
    const bool same = out.getLength() == text.size() && std::u16string_view(out.getString(), out.getLength()) == text;
    if (!same)
        out.setStringAndStringLength(text.c_str(), int(text.size()));
    return out;
}

ErrorStoreW& ErrorStoreW::merge(const ErrorStoreW& other)
{
    if (other.hasError_)
        setError(other.code_, other.message_ ? other.message_->getString() : kNoErrorText);
    return *this;
}

void ErrorStoreW::storeMessage(const std::u16string& text)
{
    if (!message_)
        message_ = std::make_unique<StrStoreW>();
    message_->setStringAndStringLength(text.c_str(), int(text.size()));
}
