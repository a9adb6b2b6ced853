#pragma once
// The program and environment information the user pastes into a message to
// the maker when asking for help: versions, the date, the portable mode and
// the folders the program uses.

#include <QString>

struct ProgramInfo {
    QString engineVersion;          // the engine's version text
    QString configurationVersion;   // the engine configuration's version; empty when it has none
    QString date;
    QString time;
    bool portable = false;
    QString messageBoxVersion;      // the dialog layer's (Qt's) version
    QString spellCheckerVersion;    // the spelling library's version
    QString dataFolder;
    QString documentationFolder;
    QString installFolder;
    QString tempFolder;
};

// The information from the engine (its configuration is made when there is
// none), the root object and the run-time state, the date and time now.
ProgramInfo GatherProgramInfo();

// One "NAME: value" line per item, each ended by a line feed; a value the
// program could not learn leaves its line with nothing after the label.
QString ProgramInfoText(const ProgramInfo& info);
