#pragma once
// Markup typed into a view by the program: a start and an end text around the
// selection or the caret. The texts are typed piece by piece, so that a carriage
// return is a new line (auto-indented like a typed one), a tab a tab and a
// backspace a backspace or unindent; everything up to the final caret and
// selection is one undo step.
//
// The caller has checked that the view can be edited; a read-only view or
// document refuses the pieces silently.

#include <QStringView>

#include <cstdint>

class EditView;

class ViewInsertion {
public:
    // Flags of a text insertion, as the main window's InsertText and the
    // inserters' entries give them.
    static constexpr uint32_t kNewLine = 0x01;       // a new line at the caret after the start text
    static constexpr uint32_t kKeepCase = 0x02;      // the texts are not upper-cased by the option
    static constexpr uint32_t kBackspace = 0x04;     // a backspace or unindent at the caret after that
    static constexpr uint32_t kSpaceBefore = 0x80;   // without an enclosed selection, a space first
                                                     // when the caret follows a character that is not blank

    struct Options {
        bool newLineAfterStart = false;   // a new line at the caret after the start text
        bool backspaceAfterStart = false; // a backspace at the caret after the start text (after the new line)
        bool spaceBefore = false;         // a space first when the caret follows a character that is not blank
    };

    // Types text at the caret in pieces: runs of characters as they are, CR as a
    // new line (an LF right after it skipped), TAB as a tab, BS as a backspace.
    // With spaceBefore a space goes first when the character before the caret
    // on its line is not white space. False for an empty text.
    static bool TypeAtCaret(EditView& view, QStringView text, bool spaceBefore);

    // The start text before and the end text after the selection, the selection
    // kept between them and still selected, the caret at the end it was at; without
    // a selection the caret ends after the start text. An empty end text replaces
    // the selection. When the end text holds a CR, a CR LF that ends the selection
    // stays outside it; when the start text holds a CR, the selection's leading
    // white space stays outside it.
    static void InsertAround(EditView& view, QStringView startText, QStringView endText, const Options& options);
};
