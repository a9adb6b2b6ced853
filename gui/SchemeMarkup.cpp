/*
 * Loads a markup file through OlmNodeClassW and copies it into plain SchemeMarkupElement values.
 * ReadSchemeMarkup rules out a missing file, a failed load and a parse error in turn, then picks
 * the single root, which Convert copies recursively. The copies own their strings, so they outlive
 * the local document tree.
 */
#include "gui/SchemeMarkup.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/OlmNodeAttributeStoreW.h"
#include "foundation/OlmNodeClassW.h"
#include "foundation/StrStoreW.h"
#include "gui/ESchemeError.h"

#include <QFileInfo>

// Searches in file order, so the first of two equal names wins. The pointer leads into this
// element's list and holds only while the element lives and the list is unchanged.
const QString* SchemeMarkupElement::attribute(QStringView attributeName) const
{
    for (const auto& [name, value] : attributes) {
        if (name == attributeName)
            return &value;
    }
    return nullptr;
}

namespace {

QString Text(const StrStoreW& text)
{
    return QString::fromUtf16(text.getString(), text.getLength());
}

[[noreturn]] void Fail(const QString& path, const QString& problem)
{
    throw ESchemeError(QStringLiteral("%1: %2").arg(path, problem).toStdU16String());
}

// The element with its attributes and child elements; comments are passed over.
SchemeMarkupElement Convert(const OlmNodeClassW& node)
{
    SchemeMarkupElement element;
    element.name = QString::fromUtf16(node.getName());
    // The first attribute is the element's name.
    for (uint32_t i = 1; i < node.getAttributeCount(); ++i) {
        const OlmNodeAttributeStoreW* attribute = node.getAttribute(i);
        // An attribute without a value is kept with a null string, so attribute() still finds it
        // and does not report it as absent.
        const StrStoreW* value = attribute->getValue();
        element.attributes.append({Text(*attribute), value ? Text(*value) : QString()});
    }
    for (uint32_t i = 0; i < node.getChildCount(); ++i) {
        const OlmNodeClassW* child = node.getChild(i);
        if (child && child->isElement())
            element.children.push_back(Convert(*child));
    }
    return element;
}

} // namespace

SchemeMarkupElement ReadSchemeMarkup(const QString& path)
{
    if (!QFileInfo::exists(path))
        Fail(path, QStringLiteral("the file does not exist"));
    OlmNodeClassW document;
    const int result = document.loadNodeTreeFromFile(reinterpret_cast<const char16_t*>(path.utf16()),
                                                     OlmNodeClassW::LoadAsChildren | OlmNodeClassW::LoadDropText);
    if (result == OlmNodeClassW::CannotLoadFile)
        Fail(path, QStringLiteral("the file cannot be read"));
    if (const ErrorStoreW* error = document.getError()) {
        StrStoreW text;
        Fail(path, Text(error->getErrorString(text)));
    }
    const OlmNodeClassW* root = nullptr;
    // The search goes on after the first element so that a second root is noticed; nodes that are
    // not elements, such as comments, may stand beside the root.
    for (uint32_t i = 0; i < document.getChildCount(); ++i) {
        const OlmNodeClassW* node = document.getChild(i);
        if (!node || !node->isElement())
            continue;
        if (root)
            Fail(path, QStringLiteral("more than one root element"));
        root = node;
    }
    if (!root)
        Fail(path, QStringLiteral("no root element"));
    return Convert(*root);
}
