#include "MeasuredTextRuns.h"

#include <QFont>
#include <QTextLayout>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> runs{0};
std::atomic<long> fontComparisons{0};

} // namespace

long MeasuredTextRuns()
{
    return runs.load();
}

long MeasuredRunsOfAnyKind()
{
    return fontComparisons.load();
}

// This definition takes the place of Qt's for the whole process (the
// executable's symbols come first); it counts and hands over to Qt's.
QTextLine QTextLayout::createLine()
{
    using Qt = QTextLine (*)(QTextLayout*);
    static const auto qt = reinterpret_cast<Qt>(dlsym(RTLD_NEXT, "_ZN11QTextLayout10createLineEv"));
    runs.fetch_add(1);
    return qt(this);
}

// The same for the comparison of fonts, which Qt's own libraries make without
// passing here.
bool QFont::operator==(const QFont& other) const
{
    using Qt = bool (*)(const QFont*, const QFont&);
    static const auto qt = reinterpret_cast<Qt>(dlsym(RTLD_NEXT, "_ZNK5QFonteqERKS_"));
    fontComparisons.fetch_add(1);
    return qt(this, other);
}
