/*
 * Sends a system message to the installed handler, or writes caption and text to standard error
 * when none is installed.
 */
#include "platform/SystemMessageBox.h"

#include <QString>

#include <cstdio>
#include <utility>

namespace platform {
namespace {

// Ignores the style, so even a Yes/No question is answered IDOK.
int WriteToStandardError(void*, std::u16string_view text, std::u16string_view caption, uint32_t)
{
    const QByteArray line = (QString::fromUtf16(caption.data(), qsizetype(caption.size())) + QStringLiteral(": ")
                             + QString::fromUtf16(text.data(), qsizetype(text.size())))
                                .toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    return IDOK;
}

SystemMessageBoxHandler& CurrentBoxHandler()
{
    // Built at the first call, so a handler can be installed even during another file's static
    // initialization.
    static SystemMessageBoxHandler handler = WriteToStandardError;
    return handler;
}

} // namespace

int ShowSystemMessageBox(void* owner, std::u16string_view text, std::u16string_view caption, uint32_t style)
{
    return CurrentBoxHandler()(owner, text, caption, style);
}

SystemMessageBoxHandler SetSystemMessageBoxHandler(SystemMessageBoxHandler handler)
{
    // An empty std::function would throw when called.
    if (!handler)
        handler = WriteToStandardError;
    return std::exchange(CurrentBoxHandler(), std::move(handler));
}

} // namespace platform
