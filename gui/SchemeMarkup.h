#pragma once
// The markup of scheme files as the scheme reader sees it: elements with
// attributes and child elements, nothing else, read with the program's markup
// reader (OlmNodeClassW). Its grammar sets the rules for scheme files: names of
// letters, digits and "-", attribute values in quotes.

#include <QList>
#include <QString>

#include <utility>
#include <vector>

struct SchemeMarkupElement {
    QString name;
    QList<std::pair<QString, QString>> attributes;
    std::vector<SchemeMarkupElement> children;

    // The attribute's value, or null when the element has no such attribute.
    const QString* attribute(QStringView attributeName) const;
};

// Reads the one root element of a markup file. Throws ESchemeError naming the
// file and the reader's error (with its line) when the file is missing,
// unreadable or not well formed.
SchemeMarkupElement ReadSchemeMarkup(const QString& path);
