#pragma once
// How many runs of text Qt has measured for Scintilla's layouts since the
// process started. Scintilla measures a run by laying it out as one line of
// text; a run it measured before and still keeps is not measured again.
long MeasuredTextRuns();
