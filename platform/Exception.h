#pragma once
// The program's exception hierarchy. Class names appear in texts shown to the
// user ("EOutOfMemoryError: ..."), so ClassName() returns them exactly.

#include <exception>
#include <string>
#include <string_view>

class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);
    explicit Exception(std::u16string_view message) : Exception(std::u16string(message)) {}
    explicit Exception(const char16_t* message) : Exception(std::u16string(message ? message : u"")) {}
    ~Exception() override;

    virtual const char16_t* ClassName() const { return u"Exception"; }
    const std::u16string& Message() const { return message_; }

    // UTF-8 form of the message, for diagnostics and test output.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

class EOutOfMemoryError : public Exception {
public:
    using Exception::Exception;
    const char16_t* ClassName() const override { return u"EOutOfMemoryError"; }
};

class ERegistryException : public Exception {
public:
    using Exception::Exception;
    const char16_t* ClassName() const override { return u"ERegistryException"; }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char16_t* ClassName() const override { return u"EConvertError"; }
};
