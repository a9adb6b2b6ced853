#pragma once
// Hands a document or web address to the desktop, which opens it with the
// program the user associated with it. Tests install a handler of their own,
// so that no test ever starts a program.

#include <functional>

class QString;

namespace platform {

// Returns whether the document was handed over (not whether a program could show it).
using ShellOpenHandler = std::function<bool(const QString& document)>;

bool ShellOpenDocument(const QString& document);

// Installs a handler (an empty one restores the default, which starts xdg-open)
// and returns the previous one.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
