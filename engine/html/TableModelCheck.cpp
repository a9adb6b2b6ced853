/*
 * Walks one table at a time and rebuilds its grid row by row, sending what it finds to the sink.
 * Enter clears the state of the previous table, then Check reads the column markup, the row groups
 * and finally the facts that need the whole table. Rows share two records: columns_, which only
 * grows while a table is read, and active_, the cells that still cover later rows. Each row turns
 * active_ into a slot map, places its own cells in the gaps and moves row_ on, so rows must come
 * in document order.
 */
#include "engine/html/TableModelCheck.h"

#include "engine/shared/MessageQuotes.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>

using namespace HtmlNodeTools;
using zovengine::kError;
using zovengine::kWarning;

namespace {

// The children of a node that are HTML elements with one of the tags.
template <typename Each>
void ForEachChild(const GumboElement& parent, std::initializer_list<GumboTag> tags, Each each)
{
    // Looks at direct children only, so the rows of a table nested in a cell are not taken for
    // rows of the outer table.
    for (unsigned i = 0; i < parent.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(parent.children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
            std::find(tags.begin(), tags.end(), child->v.element.tag) != tags.end())
            each(child->v.element);
    }
}

std::string TagText(const GumboElement& element)
{
    return QuotedTag(gumbo_normalized_tagname(element.tag));
}

std::string Columns(size_t count)
{
    return std::to_string(count) + (count == 1 ? " column" : " columns");
}

} // namespace

void TableModelCheck::Enter(const TreeElement& element)
{
    if (element.kind != TreeElement::Kind::Current || element.name != "table")
        return;
    columns_.clear();
    markupColumns_ = 0;
    active_.clear();
    row_ = 0;
    firstRowWidth_ = 0;
    headerIds_.clear();
    headers_.clear();
    Check(element.node);
}

void TableModelCheck::Check(const GumboNode& table)
{
    const GumboElement& element = table.v.element;
    // Column markup comes first because PlaceCell also widens columns_. Taking the count between
    // the two passes keeps markupColumns_ free of columns that only cells created.
    ForEachChild(element, {GUMBO_TAG_COLGROUP}, [this](const GumboElement& group) { ColumnGroup(group); });
    markupColumns_ = columns_.size();
    ForEachChild(element, {GUMBO_TAG_THEAD, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT},
                 [this](const GumboElement& group) { RowGroup(group); });
    EndTable();
}

void TableModelCheck::ColumnGroup(const GumboElement& group)
{
    // A group's own span counts only when it holds no col: span="3" around one col with span="2"
    // sets up 2 columns, and without that col it sets up 3.
    bool hasCol = false;
    ForEachChild(group, {GUMBO_TAG_COL}, [&](const GumboElement& col) {
        hasCol = true;
        columns_.resize(columns_.size() + Span(col, "span", kMaxColspan, 1), Column{&col});
    });
    if (!hasCol)
        columns_.resize(columns_.size() + Span(group, "span", kMaxColspan, 1), Column{&group});
}

void TableModelCheck::RowGroup(const GumboElement& group)
{
    size_t number = 0;
    ForEachChild(group, {GUMBO_TAG_TR}, [&](const GumboElement& row) { Row(row, ++number); });
    EndRowGroup(group);
}

void TableModelCheck::Row(const GumboElement& row, size_t numberInGroup)
{
    // Expired cells must go before the slot map is built, since the map stores indexes into
    // active_ and erasing shifts them. A cell that runs to the group's end holds the largest
    // size_t and stays.
    std::erase_if(active_, [this](const Cell& cell) { return cell.endRow <= row_; });
    // The slots of this row, each with the index in active_ of the cell from above that covers it, or -1.
    std::vector<int> slots(columns_.size(), -1);
    for (size_t i = 0; i < active_.size(); ++i) {
        const Cell& cell = active_[i];
        if (slots.size() < cell.x + cell.width)
            slots.resize(cell.x + cell.width, -1);
        std::fill_n(slots.begin() + ptrdiff_t(cell.x), cell.width, int(i));
    }
    size_t x = 0;
    bool hasCell = false;
    ForEachChild(row, {GUMBO_TAG_TD, GUMBO_TAG_TH}, [&](const GumboElement& cell) {
        hasCell = true;
        PlaceCell(cell, slots, x);
    });
    // The width ends at the last taken slot, counting cells that reach down from above. Slots {0,
    // -2, -1, -1} give 2, so columns known from elsewhere do not widen the row.
    const auto used = std::find_if(slots.rbegin(), slots.rend(), [](int slot) { return slot != -1; });
    const size_t width = size_t(slots.rend() - used);
    if (!hasCell)
        AtRowEnd(row, kError,
                 "Row " + std::to_string(numberInGroup) + " of its row group has no cell that begins on it; "
                 "remove the row or check the \"rowspan\" of the cells above.");
    else
        CheckRowWidth(row, width);
    ++row_;
}

void TableModelCheck::PlaceCell(const GumboElement& cell, std::vector<int>& slots, size_t& x)
{
    // Only the starting slot is sure to be free. With slots {-1, 0} a cell of colspan 2 starts at
    // 0 and runs into the cell from above at 1, which is the overlap reported below.
    while (x < slots.size() && slots[x] != -1)
        ++x;
    const size_t width = Span(cell, "colspan", kMaxColspan, 1);
    const size_t rowspan = Span(cell, "rowspan", kMaxRowspan, 1);
    // New columns remember this cell as their origin, so EndTable can point at it if no cell ever
    // begins in them. Existing columns keep theirs.
    if (columns_.size() < x + width)
        columns_.resize(x + width, Column{&cell});
    if (slots.size() < x + width)
        slots.resize(x + width, -1);
    columns_[x].hasCell = true;
    bool overlaps = false;
    for (size_t k = x; k < x + width; ++k) {
        // The flag limits the report to one per covered cell, however many slots or later rows
        // collide with it.
        if (slots[k] >= 0 && !active_[size_t(slots[k])].overlapped) {
            active_[size_t(slots[k])].overlapped = true;
            sink_.Add(*active_[size_t(slots[k])].element, kError, "This table cell is overlapped by a later cell.");
        }
        overlaps = overlaps || slots[k] >= 0;
        slots[k] = -2; // taken by a cell of this row
    }
    if (overlaps)
        sink_.Add(cell, kError, "This table cell overlaps an earlier cell; check the \"rowspan\" and \"colspan\" above it.");
    // A rowspan of 3 on row 2 gives endRow 5 and covers rows 2 to 4. Cells of one row never enter
    // active_; the others are appended, which leaves the indexes in slots valid.
    const size_t endRow = rowspan == 0 ? kToGroupEnd : row_ + rowspan;
    if (endRow != row_ + 1)
        active_.push_back({&cell, x, width, endRow});
    // Only collected here, because the header cell a reference names may come later in the table.
    if (const GumboAttribute* headers = Attribute(cell, "headers"))
        headers_.push_back({headers, gumbo_normalized_tagname(cell.tag)});
    if (cell.tag == GUMBO_TAG_TH)
        if (const GumboAttribute* id = Attribute(cell, "id"))
            headerIds_.insert(id->value);
    x += width;
}

void TableModelCheck::CheckRowWidth(const GumboElement& row, size_t width)
{
    // Column markup replaces the first row as the measure, so firstRowWidth_ stays 0 in such a
    // table.
    if (markupColumns_ > 0) {
        // Rows wider than their <col> markup are left alone: generated manuals are full of them and
        // the reference checker reports them only in some contexts.
        if (width < markupColumns_)
            AtRowEnd(row, kError,
                     "This table row is " + Columns(width) + " wide, fewer than the " + Columns(markupColumns_) +
                         " that \"<col>\" and \"<colgroup>\" set up.");
        return;
    }
    if (firstRowWidth_ == 0) {
        firstRowWidth_ = width;
        return;
    }
    if (width != firstRowWidth_)
        AtRowEnd(row, kWarning,
                 "This table row is " + Columns(width) + " wide, " + (width > firstRowWidth_ ? "more" : "fewer") +
                     " than the " + Columns(firstRowWidth_) + " of the first row.");
}

void TableModelCheck::EndRowGroup(const GumboElement& group)
{
    // row_ has already moved past the group's last row. If that was row 4, row_ is 5, and a cell
    // with endRow 6 is reported while one with endRow 5 fits. Clearing active_ keeps cells from
    // covering rows of the next group.
    for (const Cell& cell : active_) {
        if (cell.endRow != kToGroupEnd && cell.endRow > row_)
            sink_.Add(*cell.element, kError,
                      "This table cell spans past the end of its row group " + TagText(group) +
                          "; its \"rowspan\" is cut to the group's last row.");
    }
    active_.clear();
}

void TableModelCheck::EndTable()
{
    // Neighbouring columns without a beginning cell share one report if the same element set them
    // up. For a col with span="3" where a cell begins only in the first, x is 1 and end is 3,
    // reported as columns 2 to 3.
    for (size_t x = 0; x < columns_.size();) {
        size_t end = x + 1;
        if (columns_[x].hasCell) {
            x = end;
            continue;
        }
        while (end < columns_.size() && !columns_[end].hasCell && columns_[end].establishedBy == columns_[x].establishedBy)
            ++end;
        const GumboElement& by = *columns_[x].establishedBy;
        const std::string which =
            end == x + 1 ? "Table column " + std::to_string(x + 1) + ", set up by " + TagText(by) + ", has no cell that begins in it"
                         : "Table columns " + std::to_string(x + 1) + " to " + std::to_string(end) + ", set up by " +
                               TagText(by) + ", have no cell that begins in them";
        sink_.Add(by, kError, which + "; check the \"colspan\" and \"span\" values.");
        x = end;
    }
    for (const HeadersReference& reference : headers_) {
        ForEachToken(reference.attribute->value, [&](std::string_view id) {
            if (!headerIds_.contains(std::string(id)))
                sink_.Add(*reference.attribute, kError,
                          "\"headers\" on " + QuotedTag(reference.element) + " names " + QuotedExcerpt(id) +
                              ", which is the id of no \"<th>\" in the same table.");
            return true;
        });
    }
}

size_t TableModelCheck::Span(const GumboElement& cell, const char* attribute, size_t limit, size_t absent)
{
    const GumboAttribute* span = Attribute(cell, attribute);
    if (!span)
        return absent;
    // Browsers read the leading digits and ignore the rest.
    const std::string_view value = Trimmed(span->value);
    // Capping at limit + 1 prevents overflow on long digit strings yet still shows the excess:
    // with limit 1000, "2000" goes 2, 20, 200, 1001 and is reported.
    size_t digits = 0;
    size_t number = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') {
        number = std::min<size_t>(number * 10 + size_t(value[digits] - '0'), limit + 1);
        ++digits;
    }
    if (digits == 0)
        return absent; // the value check reports it
    const std::string bad = "Bad value " + QuotedExcerpt(value) + " for \"" + attribute + "\" on " +
                            TagText(cell) + ": ";
    if (number > limit) {
        sink_.Add(*span, kError, bad + "at most " + std::to_string(limit) + " is allowed.");
        return std::string_view(attribute) == "rowspan" ? 0 : limit; // such a rowspan reads as "to the group's end"
    }
    // Zero has a meaning only for rowspan. Elsewhere it becomes 1, so each cell takes at least one
    // slot and PlaceCell can index columns_ at x.
    if (number == 0 && std::string_view(attribute) != "rowspan")
        return 1; // the value check reports it
    return number;
}

void TableModelCheck::AtRowEnd(const GumboElement& row, int32_t type, std::string text)
{
    // An omitted end tag has length 0 in the parser's tree, so the report then goes to the row
    // element itself.
    if (row.original_end_tag.length > 0)
        sink_.AddAt(row.original_end_tag.data, row.original_end_tag.length, type, std::move(text));
    else
        sink_.Add(row, type, std::move(text));
}
