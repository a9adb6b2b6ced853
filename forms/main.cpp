/*
 * Installs the forms first, then runs the program and returns its result as the exit code.
 */
#include "forms/FormsInstall.h"
#include "mainform/ProgramEntry.h"

int main(int argc, char** argv)
{
    InstallForms();
    return RunProgram(argc, argv);
}
