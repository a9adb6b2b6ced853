#pragma once
// Utf8Regex: a regular expression matched straight in UTF-8 text, so a search
// through a document of many megabytes needs no UTF-16 copy of it. The syntax
// is the one QRegularExpression takes (ECMAScript-like, Perl-compatible);
// ^ and $ match at line breaks, and CR LF counts as one break.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

class Utf8Regex {
public:
    Utf8Regex(const QString& pattern, bool caseSensitive);
    ~Utf8Regex();
    Utf8Regex(const Utf8Regex&) = delete;
    Utf8Regex& operator=(const Utf8Regex&) = delete;

    bool isValid() const { return code_ != nullptr; }
    QString errorText() const { return error_; }
    int captureCount() const { return captureCount_; }

    // The first match in subject[0, length) that starts at or after from; the
    // text before from still counts for ^, lookbehind and \b.
    bool match(const char* subject, size_t length, size_t from);
    // Of the last successful match: where group index begins and ends (bytes),
    // -1 for a group that took no part.
    long start(int index = 0) const;
    long end(int index = 0) const;
    // The whole match and every group as texts.
    QStringList groups(const char* subject) const;

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    void* code_ = nullptr;
    int captureCount_ = 0;
    QString error_;
};
