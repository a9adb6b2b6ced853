#pragma once
// MessagesModel: the results list of the main window as an item model, one
// row per shown message of one document (its Tag), with the columns "Type",
// "Line" and "Message" and the type's icon. The rows point at the document's
// messages, so a list of a hundred thousand messages is filled and sorted
// without copying them; the document clears the list before its messages go.
//
// When the document has no result the list is hidden and a placeholder text
// takes its place; the window shows one or the other as placeholderChanged
// tells.

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class fileinfoclass;
class msginfoclass;

class MessagesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column : int { kTypeColumn = 0, kLineColumn = 1, kMessageColumn = 2, kColumnCount = 3 };
    // The row's msginfoclass*, as a void*.
    static constexpr int kMessageRole = Qt::UserRole;
    // Bits of a sort state (a document's MessageSortState).
    enum : uint32_t { kAscending = 0x1, kByType = 0x2, kSorted = 0x4, kByLine = 0x8, kByText = 0x10 };

    explicit MessagesModel(QObject* parent = nullptr);
    ~MessagesModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The document whose messages the list shows, or null.
    fileinfoclass* Tag() const { return tag_; }
    void SetTag(fileinfoclass* document) { tag_ = document; }

    // Removes every row (the tag stays).
    void Clear();
    // The rows, in this order.
    void SetMessages(std::vector<msginfoclass*> messages);
    msginfoclass* MessageAt(int row) const;
    // The row of a message, -1 when it is not listed.
    int RowOf(const msginfoclass* message) const;
    // Tells the views that the listed messages' texts changed (their lines after edits).
    void MessagesChanged();

    // Sorts the rows stably by the state's key, when the state has kSorted;
    // persistent indexes (a view's selection) follow their rows.
    void Sort(uint32_t state);

    // The icons of the four image indexes (error, warning, message, comment).
    void SetImages(const QList<QIcon>& images);

    bool PlaceholderShown() const { return placeholderShown_; }
    const QString& PlaceholderText() const { return placeholderText_; }
    void ShowPlaceholder(const QString& text);
    void HidePlaceholder();

signals:
    // The list is to give way to the placeholder text (shown) or to come back.
    void placeholderChanged(bool shown, const QString& text);

private:
    std::vector<msginfoclass*> rows_;
    fileinfoclass* tag_ = nullptr;
    QList<QIcon> images_;
    QString placeholderText_;
    bool placeholderShown_ = false;
};

// The sort rank of a type name: "Error" 1, "Warning" 2, "Message" 3,
// "Comment" 4 without regard to case; anything else -1.
int MessageTypeRank(const QString& typeName);
