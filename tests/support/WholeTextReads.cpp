#include "support/WholeTextReads.h"

#include <Qsci/qsciscintillabase.h>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> wholeTextReads{0};

} // namespace

long WholeTextReads()
{
    return wholeTextReads.load();
}

// This definition takes the place of QScintilla's for the whole process (the
// executable's symbols come first); it counts and hands over to QScintilla's.
void* QsciScintillaBase::SendScintillaPtrResult(unsigned int msg) const
{
    using Own = void* (*)(const QsciScintillaBase*, unsigned int);
    static const auto own = reinterpret_cast<Own>(dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase22SendScintillaPtrResultEj"));
    if (msg == SCI_GETCHARACTERPOINTER)
        wholeTextReads.fetch_add(1);
    return own(this, msg);
}
