#pragma once
// What each HTML element may hold, in which order and what it must hold, the
// descendants it may not have and the ancestors it needs: the generated rows
// of ContentModelData.cpp, read once into sets the checks look up by index.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ContentModel {

enum Category : uint16_t {
    kFlow = 1 << 0,
    kPhrasing = 1 << 1,
    kHeading = 1 << 2,
    kSectioning = 1 << 3,
    kMetadata = 1 << 4,
    kEmbedded = 1 << 5,
    kScriptSupporting = 1 << 6,
    kFormElement = 1 << 7,
    kLabelable = 1 << 8,
    kInteractive = 1 << 9, // decided per element from `Interactive`
    kTransparent = 1 << 10, // holds what its parent may hold (not a category of its own)
};
constexpr int kCategoryCount = 10;

// When an element is interactive content.
enum Interactive : uint8_t { kNever, kAlways, kWithHref, kWithControls, kWithUsemap, kUnlessHidden };

struct Row {
    const char* name;
    uint16_t categories;     // Category bits
    Interactive interactive;
    const char* content;     // "*" any; "@category", "name", "name?" (at most one), separated by spaces
    const char* order;       // groups in their order; "a,b" in one group
    const char* required;    // children it must have
    const char* excluded;    // descendants it may not have; "[tabindex]" an element with that attribute
    const char* ancestors;   // "x" somewhere above, "x>y>self" a chain of parents; any one will do
};

constexpr size_t kMaxRows = 160;
using RowSet = std::bitset<kMaxRows>;

// A set of elements and categories a child may match.
struct Matcher {
    RowSet rows;
    uint16_t categories = 0;
    bool Matches(int row, uint16_t categoriesOfChild) const
    {
        return (row >= 0 && rows.test(size_t(row))) || (categories & categoriesOfChild) != 0;
    }
};

struct Ancestor {
    int row = -1;            // the ancestor
    int parent = -1;         // for a chain x>y>self: y (-1 when x is the parent)
    bool chain = false;      // false: x anywhere above
};

// A row read into sets.
struct Model {
    bool anyContent = false;
    Matcher content;
    RowSet once;                    // may appear at most once among the children
    uint16_t onceCategories = 0;
    std::vector<Matcher> order;
    std::vector<Matcher> required;
    std::vector<std::string_view> requiredNames; // as written, for messages
    Matcher excluded;
    bool excludesTabindex = false;
    std::vector<Ancestor> ancestors;
};

// The row of an element (lower-case name), or -1.
int RowOf(std::string_view name);
const Row& RowAt(int row);
const Model& ModelAt(int row);
size_t RowCount();

} // namespace ContentModel

namespace ContentModelData {
extern const ContentModel::Row kRows[];
extern const size_t kRowCount;
} // namespace ContentModelData
