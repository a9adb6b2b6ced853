#pragma once
// ErrorStoreW: an error record for recoverable faults. It holds the code of
// the last error and a text in which every older error follows the newer one
// ("new; oldcode: old"), so one record tells the whole story of a load.
// Codes are dated decimal numbers (yyyymmddnn); 0 means no error.

#include "foundation/StrStoreW.h"

#include <cstdint>
#include <memory>

class ErrorStoreW {
public:
    // Options bit: keep the first error and ignore later ones while it is held.
    static constexpr uint32_t KeepFirstError = 0x1;

    explicit ErrorStoreW(uint32_t options = 0);
    ErrorStoreW(const ErrorStoreW& other);
    ~ErrorStoreW();

    // Copies options, code and both texts (absent texts stay absent).
    ErrorStoreW& operator=(const ErrorStoreW& other);

    // Records an error in front of the one held; an absent or empty text becomes
    // "(no error text)". The text is stored as given: a percent sign means nothing here.
    bool setError(int32_t code, const char16_t* text);
    // Records an error whose text is format expanded. Conversions take their argument by
    // type: each %s the next of s1, s2 (null and missing ones as empty), each %d, %u or %x
    // the next of i1, i2 (missing ones as 0); "%%" is a percent sign. Any other "%" is copied.
    // Unlike setError it replaces the held text instead of chaining it.
    bool setErrorFormat(int32_t code, const char16_t* format, const char16_t* s1, const char16_t* s2,
                        int32_t i1, int32_t i2);
    // "code: message", or "code: (no error text)" without a message. out is left alone when
    // it already holds exactly that text.
    StrStoreW& getErrorString(StrStoreW& out) const;
    // Records the other record's error here, when it holds one.
    ErrorStoreW& merge(const ErrorStoreW& other);

    int32_t getCode() const { return code_; }
    bool hasError() const { return hasError_; }
    uint32_t getOptions() const { return options_; }
    const StrStoreW* getMessage() const { return message_.get(); }
    const StrStoreW* getSecondText() const { return secondText_.get(); }
    // The message, or an empty text when there is none.
    const char16_t* getMessageText() const { return message_ ? message_->getString() : u""; }

private:
    bool ignoresNewErrors() const { return (options_ & KeepFirstError) && code_ != 0; }
    void storeMessage(const std::u16string& text);

    int32_t code_ = 0;
    uint32_t options_ = 0;
    std::unique_ptr<StrStoreW> message_;
    std::unique_ptr<StrStoreW> secondText_;   // carried along by assignment, never set here
    bool hasError_ = false;
};
