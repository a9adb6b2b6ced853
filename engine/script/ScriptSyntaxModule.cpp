// The JavaScript parser module: compiles a script or module to its parsed
// form and throws that away. Nothing is ever run: no compiled code is
// executed, the JIT back end is off for the whole process, and the global
// object the parser needs holds nothing but the standard built-ins.

#include "engine/script/ScriptSyntax.h"

#include <js/CompileOptions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/experimental/JSStencil.h>
#include <js/friend/ErrorMessages.h>
#include <jsapi.h>

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace ScriptSyntax;

JSClass globalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

bool InitialiseOnce()
{
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // No JIT: nothing is meant to run, and its code area would reserve
        // more address space than the worker is allowed.
        JS::DisableJitBackend();
        ready = JS_Init();
        // The library's own static objects must not outlive its shutdown;
        // by the time this runs, each thread's parser is gone.
        if (ready)
            std::atexit([] { JS_ShutDown(); });
    });
    return ready;
}

// The part of this thread's stack the parser may use for its recursion, so
// that deeply nested code ends in an error rather than a crash.
size_t StackQuota()
{
    size_t size = size_t(1) << 20;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size / 2;
}

// One parser per thread: its context may only be used on the thread that
// made it, and making it (the built-ins) costs far more than a parse.
class Parser {
public:
    static Parser* ForThisThread()
    {
        std::unique_ptr<Parser>& parser = OfThisThread();
        if (!parser && InitialiseOnce())
            parser = std::make_unique<Parser>();
        return parser && parser->ready_ ? parser.get() : nullptr;
    }

    // Its heap goes with it; the next check on this thread starts a new one.
    static void EndForThisThread() { OfThisThread().reset(); }

    Parser()
    {
        context_ = JS_NewContext(JS::DefaultHeapMaxBytes);
        if (!context_)
            return;
        JS_SetNativeStackQuota(context_, StackQuota());
        if (!JS::InitSelfHostedCode(context_))
            return;
        global_.emplace(context_, JS_NewGlobalObject(context_, &globalClass, nullptr, JS::DontFireOnNewGlobalHook,
                                                     JS::RealmOptions()));
        if (!global_->get())
            return;
        JS::EnterRealm(context_, global_->get());
        ready_ = true;
    }

    ~Parser()
    {
        if (ready_)
            JS::LeaveRealm(context_, nullptr);
        global_.reset();
        if (context_)
            JS_DestroyContext(context_);
    }

    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    int32_t Check(const char* text, size_t size, uint32_t goal, Finding& finding);

private:
    static std::unique_ptr<Parser>& OfThisThread()
    {
        thread_local std::unique_ptr<Parser> parser;
        return parser;
    }
    int32_t Describe(Finding& finding);

    JSContext* context_ = nullptr;
    std::optional<JS::PersistentRootedObject> global_;
    bool ready_ = false;
};

void Copy(std::string_view text, Finding& finding)
{
    const size_t length = std::min(text.size(), kTextCapacity - 1);
    std::memcpy(finding.text, text.data(), length);
    finding.text[length] = '\0';
}

// The parser's words, where they are clear, or ours where they are not.
struct Wording {
    unsigned number;
    const char* text;
};

constexpr Wording kWordings[] = {
    {JSMSG_MISSING_PAREN, "A group in the regular expression is not closed: a \")\" is missing."},
    {JSMSG_UNMATCHED_RIGHT_PAREN, "The regular expression has a \")\" that closes no group."},
    {JSMSG_UNTERM_CLASS, "A character class in the regular expression is not closed: a \"]\" is missing."},
    {JSMSG_NOTHING_TO_REPEAT, "A quantifier in the regular expression (*, +, ? or {}) follows nothing it could repeat."},
    {JSMSG_UNTERMINATED_REGEXP, "The regular expression is not closed: a \"/\" is missing."},
    {JSMSG_EOL_BEFORE_END_OF_STRING, "The string is not closed before the end of the line: a quote is missing."},
    {JSMSG_EOF_BEFORE_END_OF_LITERAL, "The literal is not closed before the end of the script: a quote or \"`\" is missing."},
    {JSMSG_UNTERMINATED_COMMENT, "The comment is not closed: a \"*/\" is missing."},
    {JSMSG_TOUGH_BREAK, "\"break\" can only be used inside a loop or a switch, or with the label of an enclosing statement."},
    {JSMSG_BAD_CONTINUE, "\"continue\" can only be used inside a loop."},
    {JSMSG_LABEL_NOT_FOUND, "No enclosing statement has this label."},
    {JSMSG_BAD_LEFTSIDE_OF_ASS, "Only a variable, a property or a destructuring pattern can be assigned to."},
    {JSMSG_BAD_INCOP_OPERAND, "Only a variable or a property can be incremented or decremented."},
    {JSMSG_AWAIT_OUTSIDE_ASYNC, "\"await\" can only be used inside an async function."},
    {JSMSG_AWAIT_OUTSIDE_ASYNC_OR_MODULE, "\"await\" can only be used inside an async function or at the top level of a module."},
    {JSMSG_IMPORT_DECL_AT_TOP_LEVEL, "\"import\" declarations are allowed only at the top level of a module (a script element with type=\"module\")."},
    {JSMSG_EXPORT_DECL_AT_TOP_LEVEL, "\"export\" declarations are allowed only at the top level of a module (a script element with type=\"module\")."},
    {JSMSG_IMPORT_META_OUTSIDE_MODULE, "\"import.meta\" can only be used in a module (a script element with type=\"module\")."},
    {JSMSG_DEPRECATED_DELETE_OPERAND, "Strict mode code cannot delete a plain variable name; delete a property instead."},
    {JSMSG_DEPRECATED_OCTAL_LITERAL, "Octal numbers written with a leading \"0\" are not allowed in strict mode code; write \"0o\" instead."},
    {JSMSG_STRICT_CODE_WITH, "Strict mode code cannot use \"with\" statements."},
    {JSMSG_BAD_CONST_DECL, "A \"const\" declaration needs a value: write \"= value\" after the name."},
    {JSMSG_CURLY_AFTER_BODY, "The function body is not closed: a \"}\" is missing."},
    {JSMSG_CURLY_IN_COMPOUND, "The block is not closed: a \"}\" is missing."},
    {JSMSG_CURLY_AFTER_LIST, "The object literal is not closed: a \"}\" is missing."},
    {JSMSG_BRACKET_AFTER_LIST, "The array literal is not closed: a \"]\" is missing."},
    {JSMSG_PAREN_AFTER_ARGS, "The argument list is not closed: a \")\" is missing."},
    {JSMSG_PAREN_IN_PAREN, "The parenthesis is not closed: a \")\" is missing."},
};

bool IsRegularExpressionError(unsigned number)
{
    return number >= JSMSG_BAD_CLASS_RANGE && number <= JSMSG_INVALID_NAMED_CAPTURE_REF;
}

std::string InOurWords(unsigned number, std::string_view parserText)
{
    for (const Wording& wording : kWordings) {
        if (wording.number == number)
            return wording.text;
    }
    // Not capitalised: the parser's text often starts with a word of code.
    std::string text(parserText);
    if (!text.empty() && text.back() != '.')
        text += '.';
    if (IsRegularExpressionError(number))
        return "The regular expression is not valid: " + text;
    return "Syntax error: " + text;
}

uint32_t KindOf(unsigned number, std::string_view parserText)
{
    // "expected X, got Y" may stand at the end of the token before Y.
    if (parserText.ends_with("got line terminator"))
        return kKindAtNextToken;
    if (parserText.find(", got ") != std::string_view::npos)
        return kKindAtFollowingToken;
    switch (number) {
    case JSMSG_UNTERMINATED_COMMENT:
        return kKindUnclosedComment;
    case JSMSG_AWAIT_OUTSIDE_ASYNC_OR_MODULE:
    case JSMSG_IMPORT_DECL_AT_TOP_LEVEL:
    case JSMSG_EXPORT_DECL_AT_TOP_LEVEL:
    case JSMSG_IMPORT_META_OUTSIDE_MODULE:
        return kKindModuleOnly;
    default:
        return kKindGeneral;
    }
}

int32_t Parser::Describe(Finding& finding)
{
    JS::ExceptionStack exception(context_);
    if (!JS::StealPendingExceptionStack(context_, &exception)) {
        Copy("The script could not be checked: not enough memory.", finding);
        return kNotChecked;
    }
    JS::ErrorReportBuilder builder(context_);
    if (!builder.init(context_, exception, JS::ErrorReportBuilder::NoSideEffects) || !builder.report()) {
        JS_ClearPendingException(context_);
        Copy("The script could not be checked: not enough memory.", finding);
        return kNotChecked;
    }
    const JSErrorReport& report = *builder.report();
    switch (report.errorNumber) {
    case JSMSG_OUT_OF_MEMORY:
    case JSMSG_ALLOC_OVERFLOW:
        Copy("The script could not be checked: not enough memory.", finding);
        return kNotChecked;
    case JSMSG_OVER_RECURSED:
        Copy("The script is nested too deeply to be checked.", finding);
        return kNotChecked;
    default:
        break;
    }
    finding.line = report.lineno;
    finding.column = report.column;
    const std::string_view parserText = report.message().c_str() ? report.message().c_str() : "";
    finding.kind = KindOf(report.errorNumber, parserText);
    Copy(InOurWords(report.errorNumber, parserText), finding);
    return kSyntaxError;
}

int32_t Parser::Check(const char* text, size_t size, uint32_t goal, Finding& finding)
{
    JS::CompileOptions options(context_);
    options.setFileAndLine("", 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(context_, text, size, JS::SourceOwnership::Borrowed))
        return Describe(finding);
    RefPtr<JS::Stencil> parsed = goal == kGoalModule ? JS::CompileModuleScriptToStencil(context_, options, source)
                                                      : JS::CompileGlobalScriptToStencil(context_, options, source);
    if (parsed)
        return kValid;
    return Describe(finding);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ZovCheckScriptSyntax(const char* text, size_t size,
                                                                               uint32_t goal, ScriptSyntax::Finding* finding)
{
    Parser* parser = Parser::ForThisThread();
    if (!parser) {
        Copy("The script could not be checked: the JavaScript parser did not start.", *finding);
        return kNotChecked;
    }
    return parser->Check(text, size, goal, *finding);
}

extern "C" __attribute__((visibility("default"))) void ZovEndScriptSyntax()
{
    Parser::EndForThisThread();
}
