/*
 * Checks a document that callers address in UTF-16 offsets while the positions behind it count
 * UTF-8 bytes. A text is loaded, offsets, line and column pairs and spans are converted through
 * Utf16Positions, and the results are compared with what QString gives for the same text. Further
 * tests cover the turning of line breaks into CR LF and bookmarks that have to shift with edits,
 * whether made on the document or typed in a view. Expected numbers are in UTF-16 units, so a
 * character outside the BMP counts two and so does a line break.
 */
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Lines of every width class: ASCII, two-byte (accented), three-byte (CJK) and
// four-byte UTF-8 (outside the BMP, a surrogate pair in UTF-16), and an empty line.
const char16_t* const kLines[] = {
    u"plain ascii line",
    u"accented: caf\u00e9 d\u00e9j\u00e0 vu",
    u"CJK: \u6f22\u5b57\u304b\u306a\u4ea4\u3058\u308a",
    u"outside: a\U0001F600b\U0001D11Ec",
    u"",
    u"mixed \u00e9\U0001F600\u6f22x",
};

// The break goes between the lines and not after the last, so the text has as many lines as the
// array has entries; a trailing break would add an empty line.
QString JoinedText(const QString& lineBreak)
{
    QStringList lines;
    for (const char16_t* line : kLines)
        lines.append(QString::fromUtf16(line));
    return lines.join(lineBreak);
}

// True when the offset falls between the two halves of a surrogate pair. Both ends of the text are
// ruled out first, which also keeps the index below text.size().
bool SplitsPair(const QString& text, int32_t offset)
{
    return offset > 0 && offset < text.size() && text[offset].isLowSurrogate();
}

} // namespace

TEST(Utf16Positions, OffsetsColumnsAndSpansRoundTripOverEveryKindOfCharacter)
{
    EditDocument document;
    const QString text = JoinedText(QStringLiteral("\r\n"));
    document.loadText(text);
    // The lengths can agree because the text was joined with CR LF: loading rewrites a lone LF or
    // CR as two units, which would make the document longer than the string.
    ASSERT_EQ(document.length(), text.size());
    ASSERT_EQ(document.lineCount(), int32_t(std::size(kLines)));
    const Utf16Positions& positions = document.positions();

    int32_t line = 0;
    int32_t lineStart = 0;
    // The end of the text is a valid offset too, hence <= here.
    for (int32_t offset = 0; offset <= text.size(); ++offset) {
        // A new line starts after the LF, so the offset between CR and LF still counts to the line
        // before.
        if (offset > 0 && text[offset - 1] == u'\n') {
            ++line;
            lineStart = offset;
        }
        const long position = positions.positionFromOffset(offset);
        if (SplitsPair(text, offset)) {
            // Half a character has no position: it falls back to the pair's start.
            EXPECT_EQ(position, positions.positionFromOffset(offset - 1)) << offset;
            // The position belongs to the offset before, so converting it back could not give this
            // one.
            continue;
        }
        EXPECT_EQ(positions.offsetFromPosition(position), offset) << offset;
        EXPECT_EQ(document.lineFromOffset(offset), line) << offset;
        EXPECT_EQ(document.lineStart(line), lineStart) << offset;
        const int32_t column = offset - lineStart;
        // lineLength leaves the break out. In the first line, 16 units long, offset 16 is the
        // line's end and is checked; offset 17 lies between CR and LF, has column 17 and is
        // skipped.
        if (column <= document.lineLength(line)) {
            EXPECT_EQ(positions.positionFromLineColumn(line, column), position) << offset;
        }
        // Three units are enough to hold a whole pair with a neighbour, or a CR LF with one. The
        // start is known not to split a pair by now, so the end is what remains to be checked.
        for (int32_t length = 0; length <= 3 && offset + length <= text.size(); ++length) {
            if (SplitsPair(text, offset + length))
                continue;
            EXPECT_EQ(document.textRange(offset, length), text.mid(offset, length)) << offset << "+" << length;
            // The span goes to bytes and back, so start and length must both survive: U+1F600
            // alone is 2 units, 4 bytes, and 2 units again.
            const Utf16Positions::ByteSpan bytes = positions.bytesFromSpan({offset, length});
            const Utf16Positions::Span back = positions.spanFromBytes(bytes);
            EXPECT_EQ(back.offset, offset);
            EXPECT_EQ(back.length, length);
        }
    }
    for (int32_t i = 0; i < int32_t(std::size(kLines)); ++i) {
        EXPECT_EQ(document.lineText(i), QString::fromUtf16(kLines[i]));
        EXPECT_EQ(document.lineLength(i), QString::fromUtf16(kLines[i]).size());
    }
}

TEST(Utf16Positions, OffsetsOutsideTheTextAreClamped)
{
    EditDocument document;
    // One two-byte and one four-byte character: 3 UTF-16 units, 6 bytes. These are the limits that
    // the calls below are clamped to.
    document.loadText(u"\u00e9\U0001F600");
    const Utf16Positions& positions = document.positions();
    EXPECT_EQ(positions.positionFromOffset(-5), 0);
    EXPECT_EQ(positions.positionFromOffset(99), 6);
    EXPECT_EQ(positions.offsetFromPosition(99), 3);
    EXPECT_EQ(positions.lineFromOffset(99), 0);
    // A column past the line's end gives the line's end, which is also the end of this one-line
    // text.
    EXPECT_EQ(positions.positionFromLineColumn(0, 99), 6);
}

TEST(EditDocumentLines, AnEmptyDocumentHasNoLines)
{
    EditDocument document;
    EXPECT_EQ(document.lineCount(), 0);
    EXPECT_EQ(document.length(), 0);
    EXPECT_EQ(document.lineStart(0), -1);
    EXPECT_EQ(document.lineLength(0), -1);
    EXPECT_TRUE(document.lineText(0).isEmpty());
    document.loadText(u"x");
    EXPECT_EQ(document.lineCount(), 1);
    document.loadText(u"x\n");
    EXPECT_EQ(document.lineCount(), 2) << "a text ending in a line break has an empty last line";
}

// LF followed by CR is two breaks, as the pair counts as one in the order CR LF alone. The lines
// are therefore a, b, c, d, an empty one and e.
TEST(EditDocumentLines, EveryLineBreakBecomesCrLf)
{
    EditDocument document;
    document.loadText(u"a\nb\rc\r\nd\n\re");
    EXPECT_EQ(document.text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne"));
    EXPECT_EQ(document.lineCount(), 6);
    // Inserted text is converted like loaded text: the three units given become four, and "ax", CR
    // LF and "y" fill the first five offsets.
    ASSERT_TRUE(document.insertText(1, u"x\ny"));
    EXPECT_EQ(document.lineText(0), QStringLiteral("ax"));
    EXPECT_EQ(document.lineText(1), QStringLiteral("y"));
    EXPECT_EQ(document.textRange(0, 5), QStringLiteral("ax\r\ny"));
}

// The block ends the loader before the document is looked at. Whether a trailing half pair gets
// its partner is not settled until no further piece can come.
TEST(EditDocumentLines, ALoaderJoinsBreaksAndPairsSplitBetweenPieces)
{
    EditDocument document;
    {
        EditDocument::Loader loader(document);
        loader.append(u"one\r");
        loader.append(u"\ntwo \xD83D");
        loader.append(u"\xDE00 three\xD83D");
    }
    // The CR and LF make one break, the halves of U+1F600 one character, and a
    // half pair left at the very end becomes U+FFFD, keeping the length.
    EXPECT_EQ(document.text(), QString::fromUtf16(u"one\r\ntwo \U0001F600 three\uFFFD"));
    EXPECT_EQ(document.lineCount(), 2);
    // Loading counts as the starting state and not as an edit, so there is nothing to save or to
    // undo.
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.canUndo());
}

// Follows three marks through an insertion, a deletion, and undo. They start at 68 ("0"), 49
// ("mark1") and 86 ("mark2"), each with wide characters before it, so a shift counted in bytes
// would show up as a wrong offset.
TEST(EditDocumentBookmarks, BookmarksFollowInsertsAndDeletesOverWideCharacters)
{
    EditDocument document;
    document.loadText(JoinedText(QStringLiteral("\r\n")));
    const QString before = document.text();
    const int32_t afterEmoji = before.indexOf(QStringLiteral("b\U0001D11E"));
    const int32_t onCjk = before.indexOf(QString::fromUtf16(u"\u304b"));
    const int32_t lastLine = document.lineStart(5) + 10; // after the CJK character of "mixed"
    ASSERT_TRUE(document.addBookmark(QStringLiteral("0"), afterEmoji));
    ASSERT_TRUE(document.addBookmark(QStringLiteral("mark1"), onCjk));
    ASSERT_TRUE(document.addBookmark(QStringLiteral("mark2"), lastLine));
    // One past the end of the text is refused, not clamped as in the position conversions.
    EXPECT_FALSE(document.addBookmark(QStringLiteral("outside"), document.length() + 1));

    // Inserted before all of them: each moves by the inserted text's UTF-16 length.
    const QString inserted = QString::fromUtf16(u"\u00e9\U0001F600\r\n");
    ASSERT_TRUE(document.insertText(3, inserted));
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("0")), afterEmoji + inserted.size());
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("mark1")), onCjk + inserted.size());
    EXPECT_EQ(document.bookmarkLine(QStringLiteral("mark1")), 3);

    // A deletion that holds a mark leaves it where the deletion began; one before another shifts it back.
    const int32_t cut = document.bookmarkOffset(QStringLiteral("mark1")) - 2;
    // Cuts offsets 52 to 55 with "mark1" at 54 inside, so that mark drops to 52. The other two lie
    // behind the cut and lose 4: "mark2" goes from 91 to 87, "0" from 73 to 69.
    ASSERT_TRUE(document.deleteText(cut, 4));
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("mark1")), cut);
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("mark2")), lastLine + inserted.size() - 4);
    // Reads the text around the mark as well, since an offset could have the right value while the
    // text had gone wrong.
    EXPECT_EQ(document.textRange(document.bookmarkOffset(QStringLiteral("mark2")) - 1, 2),
              QString::fromUtf16(u"\u6f22x"));

    // Edits after a mark leave it alone; undo and redo are edits like any other.
    const int32_t markZero = document.bookmarkOffset(QStringLiteral("0"));
    // One unit behind the mark at 69, so the mark stays, and it stays again when the first undo
    // takes these two units out.
    ASSERT_TRUE(document.insertText(markZero + 1, u"zz"));
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("0")), markZero);
    document.undo();
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("0")), markZero);
    document.undo(); // brings back the four deleted units before both marks
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("0")), markZero + 4);
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("mark2")), lastLine + inserted.size());
}

TEST(EditDocumentBookmarks, TypingInAViewMovesTheDocumentsBookmarks)
{
    EditDocument document;
    document.loadText(u"\U0001F600 abc\r\nline two");
    ASSERT_TRUE(document.addBookmark(QStringLiteral("5"), document.lineStart(1) + 5));
    EditView view;
    view.setEditDocument(&document);
    // Offset 2 is just after the surrogate pair. The three units typed there move the mark from 13
    // to 16 and add a line above it.
    view.setCaretOffset(2);
    ASSERT_TRUE(view.runCommand(EditCommand::Str, u"\u6f22\r\n"));
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("5")), 16);
    EXPECT_EQ(document.bookmarkLine(QStringLiteral("5")), 2);
    // A line break typed before the mark on its own line takes the mark to the
    // new line; its glyph in the margin follows once the edit is through.
    view.setCaretOffset(document.lineStart(2) + 4);
    ASSERT_TRUE(view.runCommand(EditCommand::NewLine));
    EXPECT_EQ(document.bookmarkLine(QStringLiteral("5")), 3);
    EXPECT_EQ(document.textRange(document.bookmarkOffset(QStringLiteral("5")), 3), QStringLiteral("two"));
    // The margin is brought up to date from the event loop, so the markers may be read after the
    // pending events have run and not before.
    QCoreApplication::processEvents();
    // SCI_MARKERGET returns a mask with one bit per marker number. The mark named "5" uses the
    // marker 5 above the base.
    const long glyph = 1L << (EditDocument::kBookmarkMarkerBase + 5);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 3L) & glyph, glyph);
    // The old line has to lose its glyph, or the mark would show twice.
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 2L) & glyph, 0);
}

// A name identifies one mark: adding it again moves the mark and leaves the count at 1. Renaming
// keeps the offset. Renaming or removing an unknown name returns false, and asking for its offset
// gives -1.
TEST(EditDocumentBookmarks, NamesDataRenamingAndRemoval)
{
    EditDocument document;
    document.loadText(u"abcdef");
    int payload = 0;
    ASSERT_TRUE(document.addBookmark(QStringLiteral("mark7"), 2, &payload));
    ASSERT_TRUE(document.addBookmark(QStringLiteral("mark7"), 4, &payload)); // moves the mark
    EXPECT_EQ(document.bookmarkCount(), 1);
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("mark7")), 4);
    EXPECT_EQ(document.bookmarkData(QStringLiteral("mark7")), &payload);
    EXPECT_TRUE(document.renameBookmark(QStringLiteral("mark7"), QStringLiteral("3")));
    EXPECT_FALSE(document.hasBookmark(QStringLiteral("mark7")));
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("3")), 4);
    EXPECT_FALSE(document.renameBookmark(QStringLiteral("missing"), QStringLiteral("4")));
    EXPECT_TRUE(document.removeBookmark(QStringLiteral("3")));
    EXPECT_EQ(document.bookmarkOffset(QStringLiteral("3")), -1);
    EXPECT_FALSE(document.removeBookmark(QStringLiteral("3")));
}
