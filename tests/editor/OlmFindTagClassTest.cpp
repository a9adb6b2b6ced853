/*
 * Checks the scanner that finds HTML tags around a caret position in a document read line by line.
 * A finder is given a document, a line and a column; its scans move back or forward from there and
 * leave the tag's name, flags and columns in public fields. The scans share that state: a second
 * FindPreviousTag or FindNextTag goes on from the last tag, and FindTagEnd after FindTagAtCursor
 * starts at the tag just found. Lines and columns count from 0.
 */
#include "editor/OlmFindTagClass.h"

#include "gui/TextLineSource.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class Lines : public TextLineSource {
public:
    explicit Lines(QStringList lines) : lines_(std::move(lines)) {}
    int32_t lineCount() const override { return int32_t(lines_.size()); }
    QString lineText(int32_t line) const override { return lines_.value(line); }

private:
    QStringList lines_;
};

// A fresh finder on lines, starting at (line, column) as the commands set it up.
std::unique_ptr<OlmFindTagClass> FinderAt(const Lines& lines, int32_t line, int32_t column)
{
    auto finder = std::make_unique<OlmFindTagClass>();
    // The finder keeps a plain pointer, so the Lines object must outlive it.
    finder->ScanDocument = &lines;
    finder->CurrentLine = line;
    finder->StartColumn = column;
    return finder;
}

QString Name(const OlmFindTagClass& finder)
{
    return QString::fromUtf16(finder.TagName.getString(), finder.TagName.getLength());
}

} // namespace

TEST(OlmFindTagClass, TagAtCursorOnTheTagInsideAnEndTagAndOnAnEarlierLine)
{
    const Lines lines({"<div><p>text", "plain words", "</div>"});
    // Column 5 is the "<" of "<p>", after the five characters of "<div>". The name therefore
    // starts at 6, and the scan position is left there.
    auto onStart = FinderAt(lines, 0, 5);
    ASSERT_TRUE(onStart->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    EXPECT_EQ(Name(*onStart), QStringLiteral("p"));
    EXPECT_EQ(onStart->TagColumn, 5);
    EXPECT_EQ(onStart->TagFlags & OlmFindTagClass::EndTagFound, 0u);
    EXPECT_EQ(onStart->NameStart, 6);
    EXPECT_EQ(onStart->ScanPos, 6);

    auto inEndTag = FinderAt(lines, 2, 3);
    ASSERT_TRUE(inEndTag->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    EXPECT_EQ(Name(*inEndTag), QStringLiteral("div"));
    EXPECT_NE(inEndTag->TagFlags & OlmFindTagClass::EndTagFound, 0u);

    auto inText = FinderAt(lines, 1, 6);
    ASSERT_TRUE(inText->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    EXPECT_EQ(Name(*inText), QStringLiteral("p"));
    EXPECT_EQ(inText->CurrentLine, 0);
}

TEST(OlmFindTagClass, ModeOneStopsAtAClosingBracketAndReturnsToTheStart)
{
    const Lines lines({"<b>bold", "more"});
    auto finder = FinderAt(lines, 1, 2);
    EXPECT_FALSE(finder->FindTagAtCursor(OlmFindTagClass::kStopAtTagEnd));
    EXPECT_EQ(finder->CurrentLine, 1);
    EXPECT_EQ(finder->ScanPos, 2);
    EXPECT_EQ(QString::fromUtf16(finder->LineText.getString()), QStringLiteral("more"));
}

TEST(OlmFindTagClass, PreviousTagPassesQuotedBracketsAndComments)
{
    const Lines lines({"<div>", "<a href=\"x>y\" title='q'>link <!-- note --> text"});
    // Column 45 lies in the word "text". The comment takes columns 29 to 41 and the quoted ">" is
    // at 10, so the scan has to pass both to reach the "<" of the link at 0.
    auto finder = FinderAt(lines, 1, 45);
    ASSERT_TRUE(finder->FindPreviousTag());
    EXPECT_EQ(Name(*finder), QStringLiteral("a")) << "the comment's \"<!\" is no tag and the quoted \">\" ends nothing";
    EXPECT_EQ(finder->TagFlags & OlmFindTagClass::EndTagFound, 0u);
    // Goes on from the tag just found; the third call fails because nothing precedes "<div>".
    ASSERT_TRUE(finder->FindPreviousTag());
    EXPECT_EQ(Name(*finder), QStringLiteral("div"));
    EXPECT_EQ(finder->CurrentLine, 0);
    EXPECT_FALSE(finder->FindPreviousTag());
}

TEST(OlmFindTagClass, PreviousTagReportsEmptyElements)
{
    for (const char* text : {"x<br/>y", "x<br />y", "x<br   />y"}) {
        const Lines lines({QString::fromLatin1(text)});
        // The text's length as start column is one past its last character, so the whole line is
        // searched.
        auto finder = FinderAt(lines, 0, int32_t(strlen(text)));
        ASSERT_TRUE(finder->FindPreviousTag()) << text;
        EXPECT_EQ(Name(*finder), QStringLiteral("br")) << text;
        EXPECT_NE(finder->TagFlags & OlmFindTagClass::EmptyElement, 0u) << text;
    }
}

TEST(OlmFindTagClass, NextTagFindsEndTagsAndDeclarations)
{
    const Lines lines({"text", "<!DOCTYPE html> and </p>"});
    auto finder = FinderAt(lines, 0, 0);
    ASSERT_TRUE(finder->FindNextTag());
    // A declaration counts as a tag but has no name, so a caller cannot take an empty name as a
    // sign of failure.
    EXPECT_TRUE(Name(*finder).isEmpty());
    EXPECT_EQ(finder->TagFlags & OlmFindTagClass::EndTagFound, 0u);
    EXPECT_EQ(finder->CurrentLine, 1);
    ASSERT_TRUE(finder->FindNextTag());
    EXPECT_EQ(Name(*finder), QStringLiteral("p"));
    EXPECT_NE(finder->TagFlags & OlmFindTagClass::EndTagFound, 0u);
    EXPECT_FALSE(finder->FindNextTag());
}

TEST(OlmFindTagClass, TagEndSkipsQuotedValuesAcrossLines)
{
    const Lines img({"<img alt=\"a > b\" src='x.png'>after"});
    auto onImg = FinderAt(img, 0, 0);
    ASSERT_TRUE(onImg->FindTagEnd());
    // The ">" inside the alt value is at column 12 and is skipped; the real end is at 28, and the
    // scan position goes one past it.
    EXPECT_EQ(onImg->TagEndColumn, 28);
    EXPECT_EQ(onImg->ScanPos, 29);

    const Lines spanning({"<a title=\"one", "two>\" href=x>", "rest"});
    auto onA = FinderAt(spanning, 0, 0);
    ASSERT_TRUE(onA->FindTagEnd());
    EXPECT_EQ(onA->CurrentLine, 1);
    EXPECT_EQ(onA->TagEndColumn, 12);

    const Lines br({"<br />"});
    auto onBr = FinderAt(br, 0, 0);
    ASSERT_TRUE(onBr->FindTagEnd());
    EXPECT_NE(onBr->TagFlags & OlmFindTagClass::EmptyElement, 0u);

    // The quote is never closed, so the scan runs to the end of the document and fails.
    const Lines unclosed({"<p class=\"x", "y"});
    EXPECT_FALSE(FinderAt(unclosed, 0, 0)->FindTagEnd());
}

TEST(OlmFindTagClass, TagEndStartsAtTheFoundTagNotAtTheCaret)
{
    // The caret is after the tag: a scan from the caret would take the ">" of "</p>".
    const Lines sameLine({"<p>hello</p>"});
    auto onSameLine = FinderAt(sameLine, 0, 5);
    ASSERT_TRUE(onSameLine->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    ASSERT_TRUE(onSameLine->FindTagEnd());
    EXPECT_EQ(onSameLine->TagEndColumn, 2);

    // The tag lies on an earlier line than the caret: the caret's column on the
    // tag's line would find the ">" of "<i>".
    const Lines earlierLine({"<i>a</i><p>", "xx", "</p>"});
    auto onEarlierLine = FinderAt(earlierLine, 1, 2);
    ASSERT_TRUE(onEarlierLine->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    EXPECT_EQ(Name(*onEarlierLine), QStringLiteral("p"));
    ASSERT_TRUE(onEarlierLine->FindTagEnd());
    EXPECT_EQ(onEarlierLine->CurrentLine, 0);
    EXPECT_EQ(onEarlierLine->TagEndColumn, 10);

    // The caret inside a quoted value that holds ">".
    const Lines quoted({"<a title=\"x > y\">"});
    // Column 12 is the quoted ">" itself; the tag ends at 16.
    auto inQuotes = FinderAt(quoted, 0, 12);
    ASSERT_TRUE(inQuotes->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    ASSERT_TRUE(inQuotes->FindTagEnd());
    EXPECT_EQ(inQuotes->TagEndColumn, 16);
}

TEST(OlmFindTagClass, EveryScanOnAnEmptyDocumentFails)
{
    // One document has a single empty line, the other no lines at all. Each scan gets its own
    // finder, so none depends on what a failed one left behind.
    for (const Lines& lines : {Lines({""}), Lines(QStringList())}) {
        EXPECT_FALSE(FinderAt(lines, 0, 0)->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
        EXPECT_FALSE(FinderAt(lines, 0, 0)->FindTagAtCursor(OlmFindTagClass::kStopAtTagEnd));
        EXPECT_FALSE(FinderAt(lines, 0, 0)->FindPreviousTag());
        EXPECT_FALSE(FinderAt(lines, 0, 0)->FindNextTag());
        EXPECT_FALSE(FinderAt(lines, 0, 0)->FindTagEnd());
    }
}

TEST(OlmFindTagClass, StartsBeforeTheLineOrBeyondItsEnd)
{
    // One before the line's first character goes on with the line above.
    const Lines lines({"<ul>", "<li>item"});
    // Column -1 lets a caller search strictly before a line's first character, so the "<li>" at
    // column 0 is not found.
    auto before = FinderAt(lines, 1, -1);
    ASSERT_TRUE(before->FindPreviousTag());
    EXPECT_EQ(Name(*before), QStringLiteral("ul"));
    // A caret beyond the end of its line counts as the line's end.
    auto beyond = FinderAt(lines, 1, 40);
    // The line has 8 characters, so column 40 is treated as 8 and the search back finds "<li>".
    ASSERT_TRUE(beyond->FindTagAtCursor(OlmFindTagClass::kAnyTagStart));
    EXPECT_EQ(Name(*beyond), QStringLiteral("li"));
}
