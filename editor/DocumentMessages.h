#pragma once
// The results of a document's validation as the user sees them: the messages
// of its result (fileinfoclass, DocumentMessages.cpp), the results list
// (MessagesModel) and the message view of the main window.

// The main window's message view shows the text as its first line and "---"
// as the next; null empties the view.
void ShowMessageLineText(const char16_t* text);
