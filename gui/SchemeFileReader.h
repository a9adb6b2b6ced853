#pragma once
// Reads our scheme files. A syntax scheme file:
//
//     <syntaxscheme name="CSS" lexer="css">
//       <property name="fold" value="1"/>
//       <keywords set="0" words="color background ..."/>
//       <style class="comment" ids="9"/>
//       <wordlexer linecomment="--" commentstart="/*" commentend="*/" quotes="'" ignorecase="1"/>
//     </syntaxscheme>
//
// (wordlexer only with lexer="zovkeywords"), and a colour scheme file:
//
//     <colorscheme name="default">
//       <class name="comment" fore="#008000" italic="1"/>
//     </colorscheme>
//
// Everything is checked while reading, so a broken file fails at load time with
// ESchemeError (the file, the element at fault and the problem) rather than
// showing wrong colours later.

#include "gui/ColorScheme.h"
#include "gui/SyntaxScheme.h"

#include <memory>

class QString;

std::shared_ptr<SyntaxScheme> ReadSyntaxSchemeFile(const QString& path);
std::shared_ptr<ColorScheme> ReadColorSchemeFile(const QString& path);
