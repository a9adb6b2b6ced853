#pragma once
// The text an engine tool run gives back.

#include <cstdint>

class EditDocument;

// Replaces the document's text by the result's output lines, without undo
// steps: 1, or 0 when the output could not be read (a negative line count
// leaves the document empty). A missing line ends the text early.
int GetEngineOutputLines(EditDocument* document, int32_t result);
