/*
 * Loads a whole markup file into a tree of elements, or throws ESchemeError. ReadSchemeMarkup
 * opens the file and finds the root, ReadElement descends from there recursively, and problems end
 * in Fail. Text between tags is not kept.
 */
#include "platform/gui/SchemeMarkup.h"

#include "platform/gui/ESchemeError.h"

#include <QFile>
#include <QXmlStreamReader>

// The comparison is case-sensitive, and the returned pointer refers into attributes, so it holds
// only while that list is unchanged.
const QString* SchemeMarkupElement::attribute(QStringView attributeName) const
{
    for (const auto& [name, value] : attributes) {
        if (name == attributeName)
            return &value;
    }
    return nullptr;
}

namespace {

[[noreturn]] void Fail(const QString& path, qint64 line, const QString& problem)
{
    const QString text = line > 0 ? QStringLiteral("%1: line %2: %3").arg(path).arg(line).arg(problem)
                                  : QStringLiteral("%1: %2").arg(path, problem);
    throw ESchemeError(text.toStdU16String());
}

// Reads the element whose start tag the reader has just passed, with its children.
SchemeMarkupElement ReadElement(QXmlStreamReader& reader)
{
    SchemeMarkupElement element;
    element.name = reader.name().toString();
    element.line = int32_t(reader.lineNumber());
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.attributes.append({attribute.name().toString(), attribute.value().toString()});
    // The call returns false at this element's own end tag: if a holds b and c, the inner calls
    // consume b and c, then the loop for a stops. An error also returns false, leaving a partial
    // tree.
    while (reader.readNextStartElement())
        element.children.push_back(ReadElement(reader));
    return element;
}

} // namespace

SchemeMarkupElement ReadSchemeMarkup(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        Fail(path, 0, QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, 0, QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement())
        Fail(path, reader.lineNumber(), reader.hasError() ? reader.errorString() : QStringLiteral("no root element"));
    SchemeMarkupElement root = ReadElement(reader);
    // Anything after the root element must still be well formed.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    // Catches errors inside the root too, since ReadElement just stops at them.
    if (reader.hasError())
        Fail(path, reader.lineNumber(), reader.errorString());
    return root;
}
