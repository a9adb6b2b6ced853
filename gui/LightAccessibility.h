#pragma once
// QScintilla's accessibility support turns every caret move and every edit
// into a count of the characters from the start of the text, which takes a
// fifth of a second near the end of a 50 MB document. Unless an assistive
// technology is active, editor widgets get a plain accessible interface instead,
// which QScintilla's counting skips. Call once a QScintilla widget exists, so
// that this factory is asked before QScintilla's own.
void InstallLightEditorAccessibility();
