#pragma once
// How often the process has asked a document for the length of one line
// (EditDocument::lineLength) since it started.
long LineLengthReads();
