/*
 * Gives a new configuration its html extension and default font.
 */
#include "editor/prgconfigclass.h"

prgconfigclass::prgconfigclass() : DefaultFileExtension(u"html"), EditorFont(FontDescription::Default()) {}

prgconfigclass::~prgconfigclass() = default;
