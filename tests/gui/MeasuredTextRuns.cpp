#include "MeasuredTextRuns.h"

#include <QTextLayout>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> runs{0};

} // namespace

long MeasuredTextRuns()
{
    return runs.load();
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
