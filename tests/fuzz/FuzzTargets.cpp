#include "FuzzTargets.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/FileStoreW.h"
#include "foundation/OlmNodeAttributeStoreW.h"
#include "foundation/OlmNodeClassW.h"
#include "foundation/TextFileDecoding.h"
#include "platform/SystemMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An unknown code page reads as ANSI after a message box; here it answers silently.
class QuietMessageBoxes {
public:
    QuietMessageBoxes()
        : previous_(platform::SetSystemMessageBoxHandler(
              [](void*, std::u16string_view, std::u16string_view, uint32_t) { return int(platform::IDOK); }))
    {
    }
    ~QuietMessageBoxes() { platform::SetSystemMessageBoxHandler(previous_); }

private:
    platform::SystemMessageBoxHandler previous_;
};

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// A stream over the bytes; fmemopen refuses an empty buffer, /dev/null is empty too.
FILE* OpenBytes(const uint8_t* data, size_t size)
{
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

std::vector<std::u16string> LinesOf(const FileStoreW& store)
{
    std::vector<std::u16string> lines;
    for (uint32_t i = 0; i < store.getLineCount(); ++i)
        lines.emplace_back(store.getLine(i)->getString(), store.getLine(i)->getLength());
    return lines;
}

// Walks the tree the way its users do and checks that it hangs together.
void Visit(const OlmNodeClassW& node, int depth)
{
    Check(depth <= OlmNodeClassW::MaxElementDepth + 1, "nesting limit");
    if (node.isElement()) {
        Check(node.getName() != nullptr && node.getAttributeCount() >= 1, "element without a name");
        for (uint32_t i = 1; i < node.getAttributeCount(); ++i) {
            const OlmNodeAttributeStoreW* attribute = node.getAttribute(i);
            Check(attribute->hasValue(), "a read attribute has a value");
            node.getAttributeValue(attribute->getString(), int(attribute->getLength()));
        }
    } else {
        Check(node.getChildCount() == 0 && node.getAttributeCount() == 0, "content node with children");
        Check(node.getKind() != OlmNodeClassW::KindDropped, "dropped text kept");
    }
    for (uint32_t i = 0; i < node.getChildCount(); ++i) {
        const OlmNodeClassW* child = node.getChild(i);
        Check(child->getParent() == &node, "parent link");
        if (child->isElement())
            Check(node.findChild(child->getName()) != nullptr, "findChild");
        Visit(*child, depth + 1);
    }
}

void ReadTree(FileStoreW& file, unsigned flags)
{
    OlmNodeClassW root;
    const int result = root.loadNodeTree(file, flags);
    Check(result >= OlmNodeClassW::UnclosedCData && result <= OlmNodeClassW::ReadEndOfFile, "result range");
    Check((result < 0 || result == OlmNodeClassW::ReadEndTag) == (root.getError() && root.getError()->hasError()),
          "an error is reported exactly when the reading failed");
    if (root.getError()) {
        StrStoreW text;
        root.getError()->getErrorString(text);
    }
    for (uint32_t i = 0; i < root.getChildCount(); ++i) {
        Check(root.getChild(i)->getParent() == &root, "parent link");
        Visit(*root.getChild(i), 1);
    }
}

} // namespace

void FuzzMarkupReader(const uint8_t* data, size_t size)
{
    FileStoreW file;
    FILE* stream = OpenBytes(data, size);
    if (!stream || file.loadFileEx(stream, true, -1, FileStoreW::LoadSniffContent) != FileStoreW::LoadSucceeded)
        return;
    ReadTree(file, OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren);
    ReadTree(file, OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren | OlmNodeClassW::LoadDropText);
}

void FuzzTextFileLoad(const uint8_t* data, size_t size)
{
    static const int32_t codePages[] = {-1, 0, 1200, 1201, 65001, 1252, 932, 12000, 65000, 50220, 20127, 12345};
    const uint8_t selector = size > 0 ? data[0] : 0;
    const int32_t codePage = codePages[(selector >> 3) % std::size(codePages)];
    const unsigned flags = selector & 0x7;
    const int32_t hint = selector >> 7;
    if (size > 0) {
        ++data;
        --size;
    }

    const QuietMessageBoxes quiet;
    FileStoreW store;
    store.setSniffHint(hint);
    FILE* stream = OpenBytes(data, size);
    Check(stream != nullptr, "stream");
    Check(store.loadFileEx(stream, true, codePage, flags) == FileStoreW::LoadSucceeded, "a readable stream loads");
    const std::vector<std::u16string> lines = LinesOf(store);
    for (const std::u16string& line : lines)
        Check(line.find_first_of(u"\r\n") == std::u16string::npos, "no line break inside a line");

    // The same bytes through the whole text and the public splitter.
    FileStoreW whole;
    whole.setSniffHint(hint);
    stream = OpenBytes(data, size);
    Check(whole.loadWholeFile(stream, codePage, flags) == FileStoreW::LoadSucceeded, "whole load");
    std::fclose(stream);
    Check(whole.getCodePage() == store.getCodePage() && whole.hasBOM() == store.hasBOM(), "same detection");
    whole.splitTextIntoLines();
    Check(LinesOf(whole) == lines, "the lines do not depend on how the text was cut");

    // UTF-16 holds every unit: written and read back, the lines stay.
    char* buffer = nullptr;
    size_t written = 0;
    FILE* memory = open_memstream(&buffer, &written);
    Check(store.writeFileEx(memory, 1200, 1, nullptr, 0) == FileStoreW::WriteSucceeded, "UTF-16 write");
    std::fclose(memory);
    FileStoreW again;
    stream = OpenBytes(reinterpret_cast<const uint8_t*>(buffer), written);
    Check(again.loadFileEx(stream, true, 1200, FileStoreW::LoadNoUnicodeTest) == FileStoreW::LoadSucceeded, "reload");
    std::free(buffer);
    Check(LinesOf(again) == lines, "UTF-16 round trip");

    // The store's own encoding and the sniffer on the raw bytes.
    memory = open_memstream(&buffer, &written);
    store.writeFile(memory, nullptr, 0);
    std::fclose(memory);
    std::free(buffer);
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t declared = -1;
    DetectEncodingFromContent(text.c_str(), declared, hint);
    DetectDeclaredCharset(text.c_str(), declared);
}
