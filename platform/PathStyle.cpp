/*
 * Keeps one process-wide path style; the separator is worked out from it at each call.
 */
#include "platform/PathStyle.h"

namespace platform {
namespace {
PathStyle g_style = PathStyle::Posix;
}

PathStyle CurrentPathStyle() { return g_style; }
void SetPathStyle(PathStyle style) { g_style = style; }
char16_t PathSeparator() { return g_style == PathStyle::Windows ? u'\\' : u'/'; }

} // namespace platform
