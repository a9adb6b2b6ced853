/*
 * Presents a list of message pointers as a table with type, line and text columns, and sorts it in
 * place. SetMessages replaces the list; the messages are not deleted here, so they must outlive
 * their rows. MessagesChanged tells views to read the cells again after messages were edited
 * directly. Sort works out a row permutation first, then moves the rows and the persistent indexes
 * together, so a view's selection stays with its messages. The placeholder is a separate text and
 * flag, announced by signal, and leaves the rows alone.
 */
#include "editor/MessagesModel.h"

#include "editor/msginfoclass.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace {

// What a message without a line sorts as.
constexpr int64_t kNoLine = 999999999;

int64_t LineKey(const msginfoclass& message)
{
    // The whole text must be a number: "12" gives 12, while "12a" or an empty text gives kNoLine
    // and so sorts after ordinary line numbers when ascending.
    bool ok = false;
    const int64_t line = message.LineText.toQString().toLongLong(&ok);
    return ok ? line : kNoLine;
}

// -1, 0 or 1 as a is before, level with or after b.
template <class T>
int Compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A permutation of the rows: the stable order by compare (a negative answer keeps a first).
template <class CompareRows>
std::vector<size_t> StableOrder(size_t count, bool ascending, CompareRows compare)
{
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Descending flips the test instead of reversing the ascending result, so equal rows keep
        // their present order both ways. Ranks 1, 2, 1 give rows 0, 2, 1 ascending and 1, 0, 2
        // descending.
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

} // namespace

// Ranks run from 1 for Error to 4 for Comment, ignoring case. Unknown types get -1 and therefore
// come before Error in an ascending sort.
int MessageTypeRank(const QString& typeName)
{
    static const QString kRanked[] = {QStringLiteral("Error"), QStringLiteral("Warning"), QStringLiteral("Message"),
                                      QStringLiteral("Comment")};
    for (int rank = 0; rank < 4; ++rank) {
        if (typeName.compare(kRanked[rank], Qt::CaseInsensitive) == 0)
            return rank + 1;
    }
    return -1;
}

MessagesModel::MessagesModel(QObject* parent) : QAbstractTableModel(parent) {}

MessagesModel::~MessagesModel() = default;

int MessagesModel::rowCount(const QModelIndex& parent) const
{
    // In a flat table a cell has no children, so a valid parent must report no rows; views may
    // otherwise treat cells as branches.
    return parent.isValid() ? 0 : int(rows_.size());
}

int MessagesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant MessagesModel::data(const QModelIndex& index, int role) const
{
    // MessageAt checks the range, so an index kept from a longer list yields an empty value
    // instead of reading past the end.
    const msginfoclass* message = index.isValid() ? MessageAt(index.row()) : nullptr;
    if (!message)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kTypeColumn: return message->TypeName.toQString();
        case kLineColumn: return message->LineText.toQString();
        case kMessageColumn: return message->Text.toQString();
        default: return {};
        }
    case Qt::DecorationRole:
        // The index comes from the message and the icons from SetImages, so either may be set
        // first; an index outside the list just shows no icon.
        if (index.column() == kTypeColumn && message->ImageIndex >= 0 && message->ImageIndex < images_.size())
            return images_[message->ImageIndex];
        return {};
    case kMessageRole:
        // The pointer travels as void*, so a reader must take it out as void* and cast it to
        // msginfoclass*.
        return QVariant::fromValue<void*>(const_cast<msginfoclass*>(message));
    default:
        return {};
    }
}

QVariant MessagesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kTypeColumn: return QStringLiteral("Type");
    case kLineColumn: return QStringLiteral("Line");
    case kMessageColumn: return QStringLiteral("Message");
    default: return {};
    }
}

void MessagesModel::Clear()
{
    // An already empty model sends no reset, which spares views from dropping their state for
    // nothing.
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    endResetModel();
}

void MessagesModel::SetMessages(std::vector<msginfoclass*> messages)
{
    // A reset invalidates persistent indexes, so selections do not carry over to the new list as
    // they do in Sort. Entries should be non-null, since Sort reads through every pointer.
    beginResetModel();
    rows_ = std::move(messages);
    endResetModel();
}

msginfoclass* MessagesModel::MessageAt(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)] : nullptr;
}

int MessagesModel::RowOf(const msginfoclass* message) const
{
    const auto found = std::find(rows_.begin(), rows_.end(), message);
    // The null test makes a null argument answer -1 even if the list were to contain a null entry.
    return found == rows_.end() || !message ? -1 : int(found - rows_.begin());
}

void MessagesModel::MessagesChanged()
{
    // Without rows there is no last cell to name, so the signal is skipped.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumnCount - 1));
}

void MessagesModel::Sort(uint32_t state)
{
    // Sorting needs the kSorted bit, at least two rows and one of the key bits; otherwise the
    // present order stays and no signal is sent.
    if (!(state & kSorted) || rows_.size() < 2 || !(state & (kByType | kByLine | kByText)))
        return;
    const bool ascending = (state & kAscending) != 0;
    const size_t count = rows_.size();
    std::vector<size_t> order;
    // When several key bits are set, type wins over line and line over text. Ranks are worked out
    // once per row, not at each comparison.
    if (state & kByType) {
        std::vector<int> ranks(count);
        for (size_t row = 0; row < count; ++row)
            ranks[row] = MessageTypeRank(rows_[row]->TypeName.toQString());
        order = StableOrder(count, ascending, [&](size_t a, size_t b) { return Compare(ranks[a], ranks[b]); });
    } else {
        std::vector<int64_t> lines(count);
        for (size_t row = 0; row < count; ++row)
            lines[row] = LineKey(*rows_[row]);
        if (state & kByLine) {
            order = StableOrder(count, ascending, [&](size_t a, size_t b) { return Compare(lines[a], lines[b]); });
        } else {
            // One key per text, so the locale's rules run once per message rather than once per
            // comparison; the texts are folded first, as not every collator can ignore case.
            const QCollator collator;
            std::vector<QCollatorSortKey> texts;
            texts.reserve(count);
            for (msginfoclass* message : rows_)
                texts.push_back(collator.sortKey(message->Text.toQString().toCaseFolded()));
            order = StableOrder(count, ascending, [&](size_t a, size_t b) {
                // Messages with equal texts fall back to their line numbers, and the direction
                // applies to that too: descending puts the higher line first.
                const int byText = texts[a].compare(texts[b]);
                return byText != 0 ? (byText < 0 ? -1 : 1) : Compare(lines[a], lines[b]);
            });
        }
    }

    // Must be sent before rows_ changes, as views use it to save their positions while the old
    // rows still stand.
    emit layoutAboutToBeChanged();
    std::vector<int> newRowOf(count);
    std::vector<msginfoclass*> sorted(count);
    for (size_t row = 0; row < count; ++row) {
        sorted[row] = rows_[order[row]];
        // Builds the inverse of order: with order 2, 0, 1, old row 2 moves to 0, old row 0 to 1
        // and old row 1 to 2.
        newRowOf[order[row]] = int(row);
    }
    rows_ = std::move(sorted);
    // Read only after layoutAboutToBeChanged, because views may create persistent indexes in
    // response to it, and those have to move as well.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[size_t(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void MessagesModel::SetImages(const QList<QIcon>& images)
{
    images_ = images;
    // Names only the type column and the decoration role, so views need not reread the texts.
    if (!rows_.empty())
        emit dataChanged(index(0, kTypeColumn), index(int(rows_.size()) - 1, kTypeColumn), {Qt::DecorationRole});
}

void MessagesModel::ShowPlaceholder(const QString& text)
{
    // The members are set before the signal, so a slot that asks the model sees the new state.
    placeholderShown_ = true;
    placeholderText_ = text;
    emit placeholderChanged(true, text);
}

void MessagesModel::HidePlaceholder()
{
    placeholderShown_ = false;
    // The text is kept and sent along when hiding; only the flag says that it is no longer shown.
    emit placeholderChanged(false, placeholderText_);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_MessagesModel.cpp"
