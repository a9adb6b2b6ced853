#include "support/WholeTextReads.h"

#include <Qsci/qsciscintillabase.h>

#include <atomic>

namespace {

std::atomic<long> wholeTextReads{0};

} // namespace

long WholeTextReads()
{
    return wholeTextReads.load();
}

// The test programs that count are linked with --wrap for this member (see
// tests/CMakeLists.txt): every call from outside the editing component comes
// here first, counts, and goes on to the component's own.
extern "C" void* __real__ZNK17QsciScintillaBase22SendScintillaPtrResultEj(const QsciScintillaBase* self,
                                                                           unsigned int msg);

extern "C" void* __wrap__ZNK17QsciScintillaBase22SendScintillaPtrResultEj(const QsciScintillaBase* self,
                                                                           unsigned int msg)
{
    if (msg == QsciScintillaBase::SCI_GETCHARACTERPOINTER)
        wholeTextReads.fetch_add(1);
    return __real__ZNK17QsciScintillaBase22SendScintillaPtrResultEj(self, msg);
}
