#pragma once
// The HTML table model: lays a table's cells out on its grid of slots as
// browsers do and reports rows and columns where no cell begins, cells that
// span past their row group or overlap, rows that do not match the first
// row's width, "headers" that name no header cell, and spans out of range.

#include "engine/html/FindingSink.h"
#include "engine/html/HtmlNodeTools.h"
#include "engine/html/TreeCheck.h"

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TableModelCheck : public TreeCheck {
public:
    static constexpr size_t kMaxColspan = 1000;
    static constexpr size_t kMaxRowspan = 65534;

    explicit TableModelCheck(FindingSink& sink) : sink_(sink) {}

    // Each "<table>" on its own: a nested table is entered after its outer one is done.
    void Enter(const TreeElement& element) override;

private:
    static constexpr size_t kToGroupEnd = size_t(-1); // rowspan="0"

    struct Cell {
        const GumboElement* element;
        size_t x;
        size_t width;
        size_t endRow;       // the first row it no longer covers, or kToGroupEnd
        bool overlapped = false;
    };
    struct Column {
        const GumboElement* establishedBy;
        bool hasCell = false; // a cell begins in it
    };
    struct HeadersReference {
        const GumboAttribute* attribute;
        std::string element;
    };

    void Check(const GumboNode& table);
    void ColumnGroup(const GumboElement& group);
    void RowGroup(const GumboElement& group);
    void Row(const GumboElement& row, size_t numberInGroup);
    void PlaceCell(const GumboElement& cell, std::vector<int>& slots, size_t& x);
    void CheckRowWidth(const GumboElement& row, size_t width);
    void EndRowGroup(const GumboElement& group);
    void EndTable();
    size_t Span(const GumboElement& cell, const char* attribute, size_t limit, size_t absent);
    void AtRowEnd(const GumboElement& row, int32_t type, std::string text);

    FindingSink& sink_;
    std::vector<Column> columns_;
    size_t markupColumns_ = 0; // columns set up by <col> and <colgroup>
    std::vector<Cell> active_; // cells that reach into rows below the current one
    size_t row_ = 0;           // the current row of the table
    size_t firstRowWidth_ = 0; // 0 until a row with cells
    std::unordered_set<std::string> headerIds_;
    std::vector<HeadersReference> headers_;
};
