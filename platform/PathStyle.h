#pragma once
// File-path conventions. The product runs in Posix style ("/" separates,
// no drives, names are case-sensitive). Windows style ("\" separates, drive
// letters) exists so that tests can run examples written with "C:\" paths.
// Web addresses always use "/" and are not affected.

namespace platform {

enum class PathStyle { Posix, Windows };

PathStyle CurrentPathStyle();
void SetPathStyle(PathStyle style);

// The separator of file paths in the current style.
char16_t PathSeparator();

// Sets a path style for the lifetime of the object and restores the previous one.
class ScopedPathStyle {
public:
    explicit ScopedPathStyle(PathStyle style) : previous_(CurrentPathStyle()) { SetPathStyle(style); }
    ~ScopedPathStyle() { SetPathStyle(previous_); }
    ScopedPathStyle(const ScopedPathStyle&) = delete;
    ScopedPathStyle& operator=(const ScopedPathStyle&) = delete;

private:
    PathStyle previous_;
};

} // namespace platform
