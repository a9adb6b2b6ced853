/*
 * Loads markup into node trees, or builds them by hand, and checks their shape, lookups and
 * errors. DumpTree turns a load result and the tree below a root into plain text, with Dump
 * walking the children recursively and Quote and ErrorText making the details printable. The
 * golden test compares that text with a file beside each input, while the smaller tests compare it
 * with literals or query the nodes directly. A load reports its outcome twice, as a result code
 * and as an error held by the node, and the failure tests look at both.
 */
#include "foundation/OlmNodeClassW.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/FileStoreW.h"
#include "foundation/OlmNodeAttributeStoreW.h"
#include "foundation/StrStoreExW.h"

#include "support/StrStoreText.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// The view does not own its characters, so it must be used up before the store is changed or
// destroyed.
std::u16string_view View(const StrStoreW& text) { return {text.getString(), text.getLength()}; }

// A text in double quotes with \ " and control characters escaped.
std::string Quote(std::u16string_view text)
{
    std::string out = "\"";
    for (char16_t c : text) {
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += Utf8(std::u16string_view(&c, 1));
            }
        }
    }
    return out + "\"";
}

std::string ErrorText(const ErrorStoreW* error)
{
    // A missing error object and one that holds no error both print as "none", so expected files
    // do not depend on whether the object was created.
    if (!error || !error->hasError())
        return "none";
    StrStoreW text;
    error->getErrorString(text);
    return Utf8(View(text));
}

// One node per line, children indented by two blanks; attributes follow their
// element as "@name=value"; a node's own error follows it.
void Dump(const OlmNodeClassW& node, int depth, std::string& out)
{
    const std::string indent(size_t(depth) * 2, ' ');
    if (node.isElement()) {
        out += indent + "element " + Quote(node.getName()) + "\n";
        // Entry 0 is the element's own name, printed on the line above, so the attributes proper
        // start at 1.
        for (uint32_t i = 1; i < node.getAttributeCount(); ++i) {
            const OlmNodeAttributeStoreW* attribute = node.getAttribute(i);
            out += indent + "  @" + Quote(View(*attribute));
            // An attribute without a value prints as its name alone, with no equals sign, which
            // keeps it apart from one that has a value.
            if (attribute->hasValue())
                out += "=" + Quote(View(*attribute->getValue()));
            out += "\n";
        }
    } else {
        const char* kind = node.isComment() ? "comment" : node.isCData() ? "cdata" : "text";
        out += indent + kind;
        // Content held as one line and content held as a list of lines are asked for separately. A
        // node with neither prints only its kind.
        if (const StrStoreExW* text = node.getOneLineContent())
            out += " " + Quote(View(*text));
        if (const FileStoreW* lines = node.getLineContent()) {
            out += " lines [";
            for (uint32_t i = 0; i < lines->getLineCount(); ++i)
                out += (i ? ", " : "") + Quote(View(*lines->getLine(i)));
            out += "]";
        }
        out += "\n";
    }
    if (node.getError() && node.getError()->hasError())
        out += indent + "  error " + ErrorText(node.getError()) + "\n";
    for (uint32_t i = 0; i < node.getChildCount(); ++i)
        Dump(*node.getChild(i), depth + 1, out);
}

// The root itself gets no node line: its error goes into the header and its children start at
// depth 0. When a load turns the root into an element, that element's name is therefore not in the
// dump.
std::string DumpTree(int result, const OlmNodeClassW& root)
{
    std::string out = "result " + std::to_string(result) + "\n";
    out += "error " + ErrorText(root.getError()) + "\n";
    for (uint32_t i = 0; i < root.getChildCount(); ++i)
        Dump(*root.getChild(i), 0, out);
    return out;
}

// Each input of the markup folder is read as an inserter reads its
// configuration and gives the tree and errors written beside it. With
// ZOV_UPDATE_GOLDEN set the expected files are written instead (review them).
TEST(OlmNodeClassWGolden, EachInputGivesItsExpectedTree)
{
    const QDir folder(QStringLiteral(ZOV_TEST_DATA) + "/markup");
    const QStringList inputs = folder.entryList({"*.txt"}, QDir::Files, QDir::Name);
    // Without this check a wrong or empty folder would let the test pass with nothing compared.
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        // Each input gets a fresh root, so nodes or errors of one file cannot leak into the dump
        // of the next.
        OlmNodeClassW root;
        const int result = root.loadNodeTreeFromFile(folder.filePath(input).toStdU16String().c_str(),
                                                     OlmNodeClassW::LoadAsChildren);
        const QString expectedPath = folder.filePath(QString(input).replace(".txt", ".expected"));
        EXPECT_TRUE(MatchesGoldenFile(DumpTree(result, root), expectedPath.toStdString()));
    }
}

// Parses text held in memory. The FileStoreW is local and gone on return, so the callers examine
// the tree after its source has been destroyed.
OlmNodeClassW& Read(OlmNodeClassW& root, const std::u16string& text, unsigned flags, int* result)
{
    FileStoreW file;
    file.addText(StrStoreW(text.c_str()), 0);
    *result = root.loadNodeTree(file, flags);
    return root;
}

TEST(OlmNodeClassW, BuildsAndLooksUpElementsAndAttributes)
{
    OlmNodeClassW root;
    const StrStoreW tag(u"tag");
    OlmNodeClassW* first = root.addChild(&tag, 0);
    ASSERT_NE(first, nullptr);
    // With ChildReuseExisting a child of that name is returned instead of a new one being added.
    // The count of 3 below is therefore first, second and the nameless node.
    EXPECT_EQ(root.addChild(&tag, OlmNodeClassW::ChildReuseExisting), first);
    OlmNodeClassW* second = root.addChild(&tag, 0);
    EXPECT_NE(second, first);
    // A null name makes a node that is not an element, but it still counts as a child.
    EXPECT_EQ(root.addChild(nullptr, 0)->isElement(), false);
    EXPECT_EQ(root.getChildCount(), 3u);
    EXPECT_EQ(root.findChild(u"tag"), first);
    EXPECT_EQ(root.findChild(u"Tag"), nullptr);
    EXPECT_EQ(first->getParent(), &root);

    const StrStoreW value(u"v");
    EXPECT_EQ(first->addAttribute(StrStoreW(u"caption"), &value, 0), 3);
    // The value passed here is dropped because of the flag: the lookup below finds the attribute
    // but gets null for its value.
    first->addAttribute(StrStoreW(u"flag"), &value, OlmNodeClassW::AttributeWithoutValue);
    EXPECT_EQ(std::u16string(first->getName()), u"tag");
    EXPECT_EQ(first->getKind(), OlmNodeClassW::KindElement);
    ASSERT_NE(first->getAttributeValue(u"caption", 7), nullptr);
    EXPECT_EQ(std::u16string(first->getAttributeValue(u"caption", -1)->getString()), u"v");
    // A length of 7 compares only the first seven units, so "captionX" finds "caption". A length
    // of -1 takes the name up to its terminator.
    EXPECT_EQ(first->getAttributeValue(u"captionX", 7), first->getAttributeValue(u"caption", 7));
    EXPECT_EQ(first->getAttributeValue(u"flag", -1), nullptr);   // present, but without a value
    EXPECT_EQ(first->findAttribute(u"flag", -1, 0)->getFlag(), OlmNodeAttributeStoreW::kNoValue);
    EXPECT_EQ(first->getAttributeValue(u"tag", -1), nullptr);     // the name is skipped
    // The plain search with flags 0 includes entry 0 and so finds the element's name, unlike
    // getAttributeValue just above.
    EXPECT_NE(first->findAttribute(u"tag", -1, 0), nullptr);
    EXPECT_EQ(first->findAttribute(u"", -1, 0), nullptr);

    // Resetting with 0 drops the name and the attributes but keeps the link to the parent.
    // ResetFields clears that link too.
    first->reset(0);
    EXPECT_FALSE(first->isElement());
    EXPECT_EQ(first->getAttributeCount(), 0u);
    EXPECT_EQ(first->getParent(), &root);
    first->reset(OlmNodeClassW::ResetFields);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST(OlmNodeClassW, DroppedTextLeavesElementsAndComments)
{
    OlmNodeClassW root;
    int result = 0;
    // The four pieces of text, "text", "x", "y" and "z", are dropped, and the comment inside the
    // element stays. LoadAsChildren keeps the root as a mere container, so a appears as its child.
    Read(root, u"text <a> x <!--c--> y </a> z", OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren |
                                                    OlmNodeClassW::LoadDropText, &result);
    EXPECT_EQ(result, OlmNodeClassW::ReadEndOfFile);
    EXPECT_EQ(DumpTree(result, root), "result 2\nerror none\nelement \"a\"\n  comment \"c\"\n");
}

TEST(OlmNodeClassW, AFailedChildKeepsWhatItReadBelowIt)
{
    OlmNodeClassW node;
    int result = 0;
    // Without LoadAsChildren the node itself becomes a, so its first child is b. The failure
    // arises in d, two levels further down.
    Read(node, u"<a><b><c/><d x></d></b></a>", OlmNodeClassW::LoadFirst, &result);
    EXPECT_EQ(result, OlmNodeClassW::FailedInChild);
    // Nine characters cover just "result -2"; the rest of the dump is left out of the comparison.
    EXPECT_EQ(DumpTree(result, node).substr(0, 9), "result -2");
    ASSERT_EQ(node.getChildCount(), 1u);
    EXPECT_EQ(std::u16string(node.getChild(0)->getName()), u"b");
    EXPECT_EQ(node.getChild(0)->getChildCount(), 1u);   // c; the failed d went
    // The error raised while reading d can be read from the top node, so a caller need not search
    // the tree for it.
    EXPECT_EQ(node.getError()->getCode(), 2002071604);
}

TEST(OlmNodeClassW, NestingIsLimitedInsteadOfExhaustingTheStack)
{
    const auto nested = [](int depth) {
        std::u16string text;
        for (int i = 0; i < depth; ++i)
            text += u"<a>";
        for (int i = 0; i < depth; ++i)
            text += u"</a>";
        return text;
    };
    const unsigned flags = OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren;
    OlmNodeClassW fits;
    int result = 0;
    // Exactly MaxElementDepth levels must still load; the second half shows that a single level
    // more is refused.
    Read(fits, nested(OlmNodeClassW::MaxElementDepth), flags, &result);
    EXPECT_EQ(result, OlmNodeClassW::ReadEndOfFile);

    OlmNodeClassW deep;
    Read(deep, nested(OlmNodeClassW::MaxElementDepth + 1), flags, &result);
    EXPECT_EQ(result, OlmNodeClassW::FailedInChild);
    EXPECT_NE(ErrorText(deep.getError())
                  .find("2026121201: OlmNodeClassW::loadNodeTree(): elements nested deeper than 1000 near/on line 1"),
              std::string::npos);
    // Unlike the failed child above, which kept its parent and sibling, nothing of the too deep
    // chain stays under the root.
    EXPECT_EQ(deep.getChildCount(), 0u);
}

TEST(OlmNodeClassW, AFileThatCannotBeLoadedGivesMinus100)
{
    QTemporaryDir dir;
    OlmNodeClassW root;
    // The directory is newly made and empty, so this path is certain not to exist.
    const std::u16string missing = dir.filePath("missing.txt").toStdU16String();
    EXPECT_EQ(root.loadNodeTreeFromFile(missing.c_str(), OlmNodeClassW::LoadAsChildren), OlmNodeClassW::CannotLoadFile);
    EXPECT_EQ(root.getChildCount(), 0u);
}

} // namespace
