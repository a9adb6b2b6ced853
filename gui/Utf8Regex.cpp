/*
 * Compiles a pattern once with PCRE2 and runs it over UTF-8 bytes. The constructor prepares the
 * code, the JIT and one block of match data; match fills that block, and start, end and groups
 * read it until the next match overwrites it. Since the match data and the JIT stack are shared by
 * all calls, one object must not match in two threads at once.
 */
#include "gui/Utf8Regex.h"

// Must come before the header: it makes the plain pcre2_ names stand for the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

struct Utf8Regex::Handles {
    struct CodeFree {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct ContextFree {
        void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
    };
    struct MatchContextFree {
        void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
    };
    struct DataFree {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };
    struct StackFree {
        void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
    };
    std::unique_ptr<pcre2_code, CodeFree> code;
    std::unique_ptr<pcre2_match_context, MatchContextFree> matchContext;
    std::unique_ptr<pcre2_match_data, DataFree> data;
    std::unique_ptr<pcre2_jit_stack, StackFree> stack;
    // Whether data holds a result that start, end and groups may read.
    bool matched = false;
};

namespace {

// Deep recursion in a pattern such as (a|b)* over a long line needs more than
// the 32 KB the JIT starts with.
constexpr size_t kJitStackStart = 64 * 1024;
// A match that needs more stack than this ends with an error, which match reports as no match.
constexpr size_t kJitStackMost = 16 * 1024 * 1024;

} // namespace

Utf8Regex::Utf8Regex(const QString& pattern, bool caseSensitive) : handles_(std::make_unique<Handles>())
{
    std::unique_ptr<pcre2_compile_context, Handles::ContextFree> context(pcre2_compile_context_create(nullptr));
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    // PCRE2_MATCH_INVALID_UTF lets a subject with malformed bytes be searched instead of refused
    // as a whole; no match includes such bytes.
    uint32_t options = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
    if (!caseSensitive)
        options |= PCRE2_CASELESS;
    const QByteArray bytes = pattern.toUtf8();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    handles_->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes.constData()), PCRE2_SIZE(bytes.size()),
                                       options, &errorCode, &errorOffset, context.get()));
    if (!handles_->code) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof message);
        // PCRE2 gives the error's place in bytes; decoding the part before it turns that into
        // UTF-16 units, so byte offset 3 after "é(" is shown as 2.
        error_ = QStringLiteral("%1 at offset %2")
                     .arg(QString::fromUtf8(reinterpret_cast<const char*>(message)))
                     .arg(QString::fromUtf8(bytes.left(qsizetype(errorOffset))).size());
        // code_ stays null, which makes isValid false and every match fail.
        return;
    }
    code_ = handles_->code.get();
    uint32_t captures = 0;
    pcre2_pattern_info(handles_->code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    captureCount_ = int(captures);
    // Without the JIT (an unusual build of the library) matching still works, only slower.
    if (pcre2_jit_compile(handles_->code.get(), PCRE2_JIT_COMPLETE) == 0) {
        handles_->stack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr));
        handles_->matchContext.reset(pcre2_match_context_create(nullptr));
        // Without a callback the last argument is the stack itself, so it has to live as long as
        // the context is used for matching.
        pcre2_jit_stack_assign(handles_->matchContext.get(), nullptr, handles_->stack.get());
    }
    // Sized from the pattern, with one pair of offsets for the whole match and one per group; the
    // index checks in start and end rely on this.
    handles_->data.reset(pcre2_match_data_create_from_pattern(handles_->code.get(), nullptr));
}

Utf8Regex::~Utf8Regex() = default;

bool Utf8Regex::match(const char* subject, size_t length, size_t from)
{
    // Cleared first, so a failed search never leaves the previous match readable.
    handles_->matched = false;
    // from equal to length is allowed, as an empty match can still be found at the end.
    if (!code_ || from > length)
        return false;
    const int result = pcre2_match(handles_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject), length, from, 0,
                                   handles_->data.get(), handles_->matchContext.get());
    // Both "no match" and errors are negative results.
    handles_->matched = result > 0;
    return handles_->matched;
}

long Utf8Regex::start(int index) const
{
    if (!handles_->matched || index < 0 || index > captureCount_)
        return -1;
    // Offsets lie in pairs, the start at 2 * index and the end right after it. When (a)|(b)
    // matches "b", group 1 is unset and gives -1, and group 2 runs from 0 to 1.
    const PCRE2_SIZE value = pcre2_get_ovector_pointer(handles_->data.get())[2 * index];
    return value == PCRE2_UNSET ? -1 : long(value);
}

long Utf8Regex::end(int index) const
{
    if (!handles_->matched || index < 0 || index > captureCount_)
        return -1;
    const PCRE2_SIZE value = pcre2_get_ovector_pointer(handles_->data.get())[2 * index + 1];
    return value == PCRE2_UNSET ? -1 : long(value);
}

// subject must be the same text the last match ran over, because only offsets into it are kept.
QStringList Utf8Regex::groups(const char* subject) const
{
    QStringList texts;
    if (!handles_->matched)
        return texts;
    texts.reserve(captureCount_ + 1);
    for (int index = 0; index <= captureCount_; ++index) {
        const long from = start(index);
        // A group that took no part still adds an empty text, so list index and group number stay
        // equal.
        texts.append(from < 0 ? QString() : QString::fromUtf8(subject + from, end(index) - from));
    }
    return texts;
}
