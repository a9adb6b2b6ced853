#pragma once
// How often the process has asked Scintilla for the whole text in one block
// (the start of a pass over all of it) since it started.
long WholeTextReads();
