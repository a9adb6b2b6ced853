#pragma once
// How many runs of text Qt has measured for Scintilla's layouts since the
// process started. Scintilla measures a run by laying it out as one line of
// text; a run it measured before and still keeps is not measured again.
long MeasuredTextRuns();
// How many runs the component has measured in any way, from the advances of
// their characters or in a text layout: to measure a run it first looks its
// font up by comparing fonts, which is counted here.
long MeasuredRunsOfAnyKind();
