#pragma once
// Shared by the editor-layer tests: the application they need, the shipped
// scheme files, and a document with every scheme loaded.

#include "gui/EditDocument.h"

#include <QString>

#include <memory>

// The ParserSchemes folder of the build tree's program folder.
QString SchemeFolder();

// A document whose collections hold every shipped scheme, loaded by the file
// type names the program gives them.
std::unique_ptr<EditDocument> DocumentWithAllSchemes();

class EditView;

// Paints the view and waits (a minute at most) while its lazy wrapping reaches
// the last line; true when it did.
bool WrapToTheEnd(EditView& view);

// A long list of links with a paragraph wider than the view every fiftieth
// line, and a script at the end that only the styling in order knows to be one.
QString LongListWithScriptAtTheEnd();

// The Scintilla byte position of a UTF-16 offset of a document.
long PositionOf(const EditDocument& document, int32_t offset);
