#pragma once
// A named list of schemes of one kind (syntax or colour). Items are added by
// name and then loaded from a file; an item whose file failed stays in the list
// without a scheme. Copying a collection copies the list; the schemes themselves
// are shared, since nothing changes them once loaded.

#include "gui/ColorScheme.h"
#include "gui/SyntaxScheme.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class SchemeCollection {
public:
    enum class Kind { Syntax, Color };

    explicit SchemeCollection(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    int32_t count() const { return int32_t(items_.size()); }

    // Appends an item without a scheme; returns its index.
    int32_t addItem(const QString& name);
    QString itemName(int32_t index) const;
    bool isLoaded(int32_t index) const;
    // Loads the item's scheme from a file of this collection's kind. Throws
    // ESchemeError when the file cannot be read or is not a valid scheme of that
    // kind; the item then keeps no scheme.
    void loadItem(int32_t index, const QString& path);
    // Index of the first item of that name (ignoring case), or -1.
    int32_t indexOf(const QString& name) const;

    // The loaded scheme of the first item of that name, or null.
    std::shared_ptr<const SyntaxScheme> findSyntaxScheme(const QString& name) const;
    std::shared_ptr<const ColorScheme> findColorScheme(const QString& name) const;

private:
    struct Item {
        QString name;
        std::shared_ptr<const SyntaxScheme> syntax;
        std::shared_ptr<const ColorScheme> color;
    };

    const Item* find(const QString& name) const;

    Kind kind_;
    std::vector<Item> items_;
};
