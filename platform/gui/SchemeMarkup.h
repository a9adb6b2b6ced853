#pragma once
// The markup of scheme files as the scheme reader sees it: elements with
// attributes and child elements, nothing else. Keeping the reader behind this
// one small interface means the file format does not depend on which markup
// reader fills it.

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

struct SchemeMarkupElement {
    QString name;
    int32_t line = 0; // 1-based line of the start tag; 0 when the reader keeps none
    QList<std::pair<QString, QString>> attributes;
    std::vector<SchemeMarkupElement> children;

    // The attribute's value, or null when the element has no such attribute.
    const QString* attribute(QStringView attributeName) const;
};

// Reads the root element of a markup file. Throws ESchemeError naming the file
// (and the line) when it is missing, unreadable or not well formed.
SchemeMarkupElement ReadSchemeMarkup(const QString& path);
