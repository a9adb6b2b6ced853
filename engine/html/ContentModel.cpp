/*
 * Turns the generated rows, whose fields are short lists of words, into bit sets and row indexes,
 * so that a check can test a child without reading strings. The first call to RowOf, ModelAt or
 * RowCount builds the tables, and later calls share them unchanged. A row's index is its place in
 * kRows; it is the key to rows, models and sets alike, and -1 stands for a name without a row.
 */
#include "engine/html/ContentModel.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace ContentModel {
namespace {

struct ModelCategoryName {
    std::string_view name;
    uint16_t bit;
};
constexpr std::array kModelCategoryNames{
    ModelCategoryName{"@flow", kFlow},           ModelCategoryName{"@phrasing", kPhrasing},
    ModelCategoryName{"@heading", kHeading},     ModelCategoryName{"@sectioning", kSectioning},
    ModelCategoryName{"@meta", kMetadata},       ModelCategoryName{"@embedded", kEmbedded},
    ModelCategoryName{"@script", kScriptSupporting}, ModelCategoryName{"@form", kFormElement},
    ModelCategoryName{"@interactive", kInteractive},
};

struct ModelTables {
    std::unordered_map<std::string_view, int> rows;
    std::vector<Model> models;
};

// Empty words are skipped, so doubled separators do no harm. For "dt dd" the words span 0 to 2 and
// 3 to 5; start then becomes 6, past the end, and the loop stops.
template <typename Each>
void ForEachModelWord(std::string_view list, char separator, Each each)
{
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(separator, start);
        if (end == std::string_view::npos)
            end = list.size();
        if (end > start)
            each(list.substr(start, end - start));
        start = end + 1;
    }
}

// Adds a name or "@category" to `matcher`; true when it ends in "?".
bool AddModelWord(const ModelTables& tables, std::string_view word, Matcher& matcher)
{
    const bool once = !word.empty() && (word.back() == '?' || word.back() == '*');
    if (once)
        word.remove_suffix(1);
    for (const ModelCategoryName& category : kModelCategoryNames) {
        if (category.name == word) {
            matcher.categories |= category.bit;
            return once;
        }
    }
    // A word that is neither a listed category nor a known row leaves the matcher as it was,
    // without any error.
    if (const auto found = tables.rows.find(word); found != tables.rows.end())
        matcher.rows.set(size_t(found->second));
    return once;
}

Model ReadModelRow(const ModelTables& tables, const Row& row)
{
    Model model;
    const std::string_view content = row.content;
    model.anyContent = content == "*";
    ForEachModelWord(content, ' ', [&](std::string_view word) {
        // Each word gets a matcher of its own, so that only what this word added reaches the
        // "once" sets: "a? b" puts both into content but only a into once.
        Matcher one;
        if (AddModelWord(tables, word, one)) {
            model.once |= one.rows;
            model.onceCategories |= one.categories;
        }
        model.content.rows |= one.rows;
        model.content.categories |= one.categories;
    });
    ForEachModelWord(row.order, ' ', [&](std::string_view group) {
        Matcher matcher;
        ForEachModelWord(group, ',', [&](std::string_view word) { AddModelWord(tables, word, matcher); });
        model.order.push_back(matcher);
    });
    ForEachModelWord(row.required, ' ', [&](std::string_view word) {
        Matcher matcher;
        AddModelWord(tables, word, matcher);
        model.required.push_back(matcher);
        model.requiredNames.push_back(word);
    });
    ForEachModelWord(row.excluded, ' ', [&](std::string_view word) {
        if (word == "[tabindex]")
            model.excludesTabindex = true;
        else
            AddModelWord(tables, word, model.excluded);
    });
    ForEachModelWord(row.ancestors, ' ', [&](std::string_view path) {
        std::vector<int> steps;
        ForEachModelWord(path, '>', [&](std::string_view name) {
            const auto found = tables.rows.find(name);
            steps.push_back(found == tables.rows.end() ? -1 : found->second);
        });
        Ancestor ancestor;
        // "x>y>self" gives three steps, so row is x and parent is y. "x>self" gives two and leaves
        // parent at -1. The last name of a chain is not kept.
        ancestor.chain = steps.size() > 1;
        ancestor.row = steps.front();
        // Chains are at most x>y>self.
        if (steps.size() > 2)
            ancestor.parent = steps[1];
        model.ancestors.push_back(ancestor);
    });
    return model;
}

const ModelTables& LoadModelTables()
{
    static const ModelTables tables = [] {
        ModelTables built;
        // Rows past kMaxRows would have no bit in a RowSet, so they are not loaded.
        const size_t count = std::min(ContentModelData::kRowCount, kMaxRows);
        // All names need their index before any row is read, since a row may name a later one.
        for (size_t i = 0; i < count; ++i)
            built.rows.emplace(ContentModelData::kRows[i].name, int(i));
        for (size_t i = 0; i < count; ++i)
            built.models.push_back(ReadModelRow(built, ContentModelData::kRows[i]));
        return built;
    }();
    return tables;
}

} // namespace

int RowOf(std::string_view name)
{
    const ModelTables& tables = LoadModelTables();
    const auto found = tables.rows.find(name);
    return found == tables.rows.end() ? -1 : found->second;
}

// The index is not checked here or in ModelAt, so callers must first rule out the -1 that RowOf
// may return.
const Row& RowAt(int row)
{
    return ContentModelData::kRows[size_t(row)];
}

const Model& ModelAt(int row)
{
    return LoadModelTables().models[size_t(row)];
}

size_t RowCount()
{
    return LoadModelTables().models.size();
}

} // namespace ContentModel
