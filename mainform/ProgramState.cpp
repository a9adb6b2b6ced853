/*
 * Answers state questions from the root object's run-time state and one private flag; a missing
 * object counts as shutting down and not started.
 */
#include "mainform/ProgramState.h"

#include "editor/prgclass.h"
#include "editor/volatileclass.h"

#include <QCoreApplication>

namespace {

bool g_terminating = false;

} // namespace

bool ApplicationTerminating() { return g_terminating; }

void TerminateApplication()
{
    // Set before quit(), so that handlers run on the way out already find ShuttingDown true.
    g_terminating = true;
    QCoreApplication::quit();
}

void ResetApplicationTerminating() { g_terminating = false; }

bool ShuttingDown() { return !prg || !prg->Volatile || prg->Volatile->Closing || ApplicationTerminating(); }

bool StartupFinished() { return prg && prg->Volatile && prg->Volatile->StartupFinished; }

bool EngineLoadedForShutdown(const volatileclass& state)
{
    return state.EngineModule && !(state.StateFlags & volatileclass::StateFatalQuit);
}

void SetApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }
