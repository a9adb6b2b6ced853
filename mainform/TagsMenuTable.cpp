/*
 * Holds the constant table that ties menu items to the texts they insert, and turns one of its
 * rows into the texts for a given document. Rows are written through macros that fill TagsMenuRow
 * by position, so the order of the struct's fields and of the macro initialisers must change
 * together; the four text fields share one type, and a swap would still compile. A caller walks
 * TagsMenuRows, reaches the action through the row's member pointer on a TZOVQEForm, and passes
 * the row with the document's kind to TagsMenuTextsFor. Nothing here changes at run time.
 */
#include "mainform/TagsMenuTable.h"

#include "mainform/TZOVQEForm.h"

namespace {

using F = TZOVQEForm;

// Set on a row whose letters must stay as written in every document: the entities, whose names are
// case-sensitive, and the document type and XML declarations. Rows made by ELEMENT, MARKUP and the
// two VARIES macros get this flag later, and only for XHTML.
constexpr uint32_t kKeep = F::kInsertKeepCase;
// TagsBreak and TagsBreakAndNewline show what this flag adds: their texts are the same and only
// this flag tells them apart.
constexpr uint32_t kLine = F::kInsertNewLine;

// An element around the selection; its case follows the option outside XHTML.
#define ELEMENT(item, name) {&F::item, u"<" name u">", u"</" name u">", nullptr, nullptr, 0, true}
// Texts of the item's own whose case follows the option outside XHTML.
#define MARKUP(item, start, end, flags) {&F::item, start, end, nullptr, nullptr, flags, true}
// Texts whose XHTML form differs: the start text, then the end text.
#define START_VARIES(item, xhtmlStart, htmlStart, flags) {&F::item, xhtmlStart, u"", htmlStart, nullptr, flags, true}
// The start text is shared, so its HTML field stays null and TagsMenuTextsFor falls back to the
// common one. Only the end differs: TagsMediaIMG closes with a slash in XHTML and without one
// elsewhere, after the same src attribute. START_VARIES is the mirror image, with the null in the
// HTML end field.
#define END_VARIES(item, start, xhtmlEnd, htmlEnd, flags) {&F::item, start, xhtmlEnd, nullptr, htmlEnd, flags, true}
// Texts inserted as they stand in every document.
#define FIXED(item, start, end, flags) {&F::item, start, end, nullptr, nullptr, flags, false}

// A macro and not a constant, because the rows join it to neighbouring literals at compile time,
// which works only between string literals.
#define XML_UTF8 u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
// The kind follows the version number directly, so it must bring its own leading space: "
// Transitional" gives "HTML 4.01 Transitional", while the strict row passes an empty kind and
// leaves no stray space before the slashes.
#define HTML401(item, kind, file)                                                                                     \
    FIXED(item, u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01" kind u"//EN\" \"http://www.w3.org/TR/html4/" file     \
                u"\">", u"", kKeep | kLine)
// Here the space stands before the kind, so unlike in HTML401 the argument has none. The two line
// feeds split the start text into three insertions: the XML declaration, the document type and the
// opening html element. The file argument completes the DTD address and has to match the kind.
#define XHTML10(item, kind, file)                                                                                     \
    FIXED(item, XML_UTF8 u"\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 " kind                                     \
                u"//EN\" \"http://www.w3.org/TR/xhtml1/DTD/" file u"\">\n"                                            \
                u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">", u"", kKeep | kLine)
// The start text ends inside the content attribute, so the end text has to close the quote as well
// as the element.
#define META(item, name) END_VARIES(item, u"<meta name=\"" name u"\" content=\"", u"\" />", u"\">", kLine)
// The value is known beforehand, so the whole element is start text and no end text is needed. The
// type is written into both forms, which must stay alike but for the closing slash.
#define STYLE_META(item, type)                                                                                        \
    START_VARIES(item, u"<meta http-equiv=\"Content-Style-Type\" content=\"" type u"\" />",                          \
                 u"<meta http-equiv=\"Content-Style-Type\" content=\"" type u"\">", kLine)

// clang-format off
constexpr TagsMenuRow kRows[] = {
    FIXED(TagsEndTag, u"</", u">", 0),
    FIXED(TagsStartTag, u"<", u">", 0),
    ELEMENT(TagsBold, u"b"),
    ELEMENT(TagsItalic, u"i"),
    ELEMENT(TagsUnderline, u"u"),
    MARKUP(TagsA, u"<a href=\"", u"\"></a>", 0),
    ELEMENT(TagsBlockquote, u"blockquote"),
    START_VARIES(TagsBreak, u"<br />", u"<br>", 0),
    START_VARIES(TagsBreakAndNewline, u"<br />", u"<br>", kLine),
    ELEMENT(TagsCenter, u"center"),
    FIXED(TagsComment, u"<!-- ", u" -->", 0),
    START_VARIES(TagsHorizontalRule, u"<hr />", u"<hr>", 0),
    ELEMENT(TagsParagraph, u"p"),

    HTML401(TagsHTML401Strict, u"", u"strict.dtd"),
    HTML401(TagsHTML401Transitional, u" Transitional", u"loose.dtd"),
    HTML401(TagsHTML401Frameset, u" Frameset", u"frameset.dtd"),
    XHTML10(TagsXHTML10Strict, u"Strict", u"xhtml1-strict.dtd"),
    XHTML10(TagsXHTML10Transitional, u"Transitional", u"xhtml1-transitional.dtd"),
    XHTML10(TagsXHTML10Frameset, u"Frameset", u"xhtml1-frameset.dtd"),
    FIXED(XHTML111, XML_UTF8 u"\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                    u"\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                    u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">", u"", kKeep | kLine),
    FIXED(TagsXHTMLBasic, u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\" "
                          u"\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">", u"", kKeep | kLine),
    FIXED(TagsXMLDeclaration, u"<?xml version=\"1.0\"?>", u"", kKeep | kLine),
    FIXED(TagsXMLUTF8Declaration, XML_UTF8, u"", kKeep | kLine),
    FIXED(TagsWMLPrologue, u"<?xml version=\"1.0\"?>\n<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.2//EN\" "
                           u"\"http://www.wapforum.org/DTD/wml_1.2.xml\">", u"", kKeep | kLine),

    FIXED(TagsEntitiesSpace, u"&nbsp;", u"", kKeep),
    FIXED(TagsEntitiesDoubleQuote, u"&quot;", u"", kKeep),
    FIXED(TagsEntitiesLessThan, u"&lt;", u"", kKeep),
    FIXED(TagsEntitiesGreaterThan, u"&gt;", u"", kKeep),
    FIXED(TagsEntitiesAmpersand, u"&amp;", u"", kKeep),
    FIXED(TagsEntitiesCopyright, u"&copy;", u"", kKeep),
    FIXED(TagsEntitiesTrademark, u"&#8482;", u"", kKeep),

    MARKUP(TagsFormsFORM, u"<form action=\"", u"\"></form>", 0),
    MARKUP(TagsFormsINPUT, u"<input type=\"", u"\"></input>", 0),
    ELEMENT(TagsFormsOPTION, u"option"),
    ELEMENT(TagsFormsSELECT, u"select"),
    ELEMENT(TagsFormsTEXTAREA, u"textarea"),

    ELEMENT(TagsFramesFRAMESET, u"frameset"),
    END_VARIES(TagsFramesFRAME, u"<frame src=\"", u"\" />", u"\">", 0),
    ELEMENT(TagsFramesIFRAME, u"iframe"),
    ELEMENT(TagsFramesNOFRAMES, u"noframes"),

    ELEMENT(TagsHeadingsH1, u"h1"),
    ELEMENT(TagsHeadingsH2, u"h2"),
    ELEMENT(TagsHeadingsH3, u"h3"),
    ELEMENT(TagsHeadingsH4, u"h4"),
    ELEMENT(TagsHeadingsH5, u"h5"),
    ELEMENT(TagsHeadingsH6, u"h6"),

    ELEMENT(TagsListsOL, u"ol"),
    ELEMENT(TagsListsUL, u"ul"),
    ELEMENT(TagsListsLI, u"li"),
    ELEMENT(TagsListsDD, u"dd"),
    ELEMENT(TagsListsDT, u"dt"),
    ELEMENT(TagsListsMENU, u"menu"),

    ELEMENT(TagsMediaAPPLET, u"applet"),
    END_VARIES(TagsMediaBGSOUND, u"<bgsound src=\"", u"\" />", u"\">", 0),
    ELEMENT(TagsMediaEMBED, u"embed"),
    END_VARIES(TagsMediaIMG, u"<img src=\"", u"\" alt=\"\" />", u"\" alt=\"\">", 0),
    ELEMENT(TagsMediaOBJECT, u"object"),

    META(TagsMetaAuthor, u"author"),
    META(TagsMetaCopyright, u"copyright"),
    STYLE_META(TagsMetaCSS1, u"text/css"),
    STYLE_META(TagsMetaCSS2, u"text/css2"),
    META(TagsMetaDescription, u"description"),
    META(TagsMetaKeywords, u"keywords"),
    END_VARIES(TagsMetaRSACiRating, u"<meta http-equiv=\"PICS-Label\" content='", u"' />", u"'>", kLine),

    ELEMENT(TagsTablesTABLE, u"table"),
    ELEMENT(TagsTablesTR, u"tr"),
    ELEMENT(TagsTablesTH, u"th"),
    ELEMENT(TagsTablesTD, u"td"),
    ELEMENT(TagsTablesCAPTION, u"caption"),
    ELEMENT(TagsTablesTHEAD, u"thead"),
    ELEMENT(TagsTablesTBODY, u"tbody"),
    ELEMENT(TagsTablesTFOOT, u"tfoot"),

    ELEMENT(TagsTextACRONYM, u"acronym"),
    ELEMENT(TagsTextBIG, u"big"),
    ELEMENT(TagsTextBLINK, u"blink"),
    ELEMENT(TagsTextCITE, u"cite"),
    ELEMENT(TagsTextCODE, u"code"),
    ELEMENT(TagsTextDEL, u"del"),
    ELEMENT(TagsTextDFN, u"dfn"),
    ELEMENT(TagsTextEM, u"em"),
    ELEMENT(TagsTextINS, u"ins"),
    ELEMENT(TagsTextKBD, u"kbd"),
    ELEMENT(TagsTextQ, u"q"),
    ELEMENT(TagsTextS, u"s"),
    ELEMENT(TagsTextSAMP, u"samp"),
    ELEMENT(TagsTextSMALL, u"small"),
    ELEMENT(TagsTextSTRIKE, u"strike"),
    ELEMENT(TagsTextSTRONG, u"strong"),
    ELEMENT(TagsTextSUB, u"sub"),
    ELEMENT(TagsTextSUP, u"sup"),
    ELEMENT(TagsTextTT, u"tt"),
    ELEMENT(TagsTextVAR, u"var"),
    MARKUP(TagsTextFONT, u"<font ", u"></font>", 0),
};
// clang-format on

} // namespace

// The span refers to the static table itself, so it stays valid for the whole run and callers may
// keep it or pointers to its rows.
std::span<const TagsMenuRow> TagsMenuRows()
{
    // The row count comes from the array, so a new row needs no other change here.
    return kRows;
}

// Picks pointers and copies no text; the result stays usable as long as the row's strings do,
// which for table rows are literals.
TagsMenuTexts TagsMenuTextsFor(const TagsMenuRow& row, bool xhtml)
{
    // The case flag is added to the row's own flags. TagsBreakAndNewline thus yields kLine and
    // kKeep together in XHTML but kLine alone elsewhere, where the upper-case option may still
    // apply.
    if (xhtml)
        return {row.start, row.end, row.flags | (row.xhtmlKeepsCase ? F::kInsertKeepCase : 0)};
    // Start and end fall back independently, since a row may vary in just one of them. The test is
    // for null: a non-null HTML text is used even when it is empty.
    return {row.htmlStart ? row.htmlStart : row.start, row.htmlEnd ? row.htmlEnd : row.end, row.flags};
}
