#include "editor/prgconfigclass.h"

prgconfigclass::prgconfigclass() : DefaultFileExtension(u"html"), EditorFont(FontSpec::Default()) {}

prgconfigclass::~prgconfigclass() = default;
