// The File Types page of the editor options dialog: the list of file types
// (each edited in place through the file-type dialog), the file type of
// names without extension and the default extension.

#include "forms/TEditorOptionsForm.h"

#include "editor/MessageDialogs.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/FormControls.h"
#include "forms/TEditParserForm.h"
#include "foundation/PointerArrayManagerW.h"
#include "platform/SystemMessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Caption of the combo box's first item, which carries no item data and stands for no file type;
// LoadFileTypesPage falls back to it.
constexpr char16_t kUnrecognized[] = u"Unrecognized";
constexpr char16_t kSelectRowText[] = u"Please select a row to edit.";
constexpr char16_t kSelectRowTitle[] = u"Markvane: Select Row";
constexpr int kFileTypeColumnWidth = 75;
enum Column : int { kTypeColumn, kOnOffColumn, kExtensionsColumn };
// Entries that are not file types of their own: the default colour scheme, and types never matched by extension.
constexpr uint32_t kNotListed = parserclass::kColorScheme | parserclass::kNoExtensionMatching;

// The list sorts by the file type's name whatever its case ("Delphi" before "DFM Files").
class FileTypeRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares the texts of the column the list is sorted by, so a click on another header sorts
    // by that column with the same rule.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // treeWidget() is null until the row has been added to a list; column 0 stands in then.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Reads back the pointer that FillFileTypesPage stored as a number in the type column. A row
// without that data yields 0 and so null, as does a null row. The row does not own the entry.
parserclass* EntryOf(const QTreeWidgetItem* row)
{
    return row ? reinterpret_cast<parserclass*>(row->data(kTypeColumn, Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

// Creates the controls empty: FillFileTypesPage adds the rows and combo items, and
// LoadFileTypesPage then shows the stored choices. The sheet must already have a QVBoxLayout,
// since the cast below does not check it.
void TEditorOptionsForm::BuildFileTypesPage()
{
    QWidget* sheet = Sheets[size_t(OptionPage::FileTypes)];
    auto* layout = static_cast<QVBoxLayout*>(sheet->layout());
    FileTypesListView = new QTreeWidget(sheet);
    FileTypesListView->setObjectName(QStringLiteral("FileTypesListView"));
    FileTypesListView->setHeaderLabels({QStringLiteral("File Type"), QStringLiteral("On/Off"),
                                        QStringLiteral("Extensions")});
    FileTypesListView->setRootIsDecorated(false);
    FileTypesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileTypesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileTypesListView->setColumnWidth(kTypeColumn, kFileTypeColumnWidth);
    FileTypesListView->header()->setStretchLastSection(true);
    // With sorting on, rows added later fall into place by themselves, and a row whose sorted text
    // changes after an edit may move.
    FileTypesListView->setSortingEnabled(true);
    FileTypesListView->sortByColumn(kTypeColumn, Qt::AscendingOrder);
    layout->addWidget(FileTypesListView, 1);

    EditRowBtn = new QPushButton(QStringLiteral("&Edit Row..."), sheet);
    EditRowBtn->setObjectName(QStringLiteral("EditRowBtn"));
    // Buttons in a dialog are auto-default otherwise, and Enter could then press this one.
    EditRowBtn->setAutoDefault(false);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(EditRowBtn);
    editRow->addStretch(1);
    layout->addLayout(editRow);

    NoExtensionFileTypeComboBox = new QComboBox(sheet);
    NoExtensionFileTypeComboBox->setObjectName(QStringLiteral("NoExtensionFileTypeComboBox"));
    DefaultExtEdit = new QLineEdit(sheet);
    DefaultExtEdit->setObjectName(QStringLiteral("DefaultExtEdit"));
    const struct {
        const char16_t* label;
        QWidget* field;
    } fields[] = {{u"File type of documents &without an extension:", NoExtensionFileTypeComboBox},
                  {u"&Default file extension:", DefaultExtEdit}};
    for (const auto& field : fields) {
        auto* label = new QLabel(Q(field.label), sheet);
        // The buddy makes the letter after the ampersand work: Alt+W puts the focus in the combo
        // box, Alt+D in the extension field.
        label->setBuddy(field.field);
        auto* line = new QHBoxLayout;
        line->addWidget(label);
        line->addWidget(field.field, 1);
        layout->addLayout(line);
    }

    connect(EditRowBtn, &QPushButton::clicked, this, [this] { EditRowBtnClick(); });
    connect(FileTypesListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditRowBtnClick(); });
}

// Sets the texts only and leaves the stored entry pointer alone, so it serves a new row as well as
// one just edited.
void TEditorOptionsForm::FillFileTypeRow(QTreeWidgetItem* row, const parserclass* entry)
{
    row->setText(kTypeColumn, Q(parserclass::GetFieldText(entry, parserclass::kFieldDescription, -1)));
    row->setText(kOnOffColumn, Q(parserclass::GetFieldText(entry, parserclass::kFieldHighlighting, -1)));
    row->setText(kExtensionsColumn, Q(parserclass::GetFieldText(entry, parserclass::kFieldExtensions, -1)));
}

// One pass over the program's file types feeds two controls with different tests: a type with
// kNoExtensionMatching gets no row in the list but can still be offered in the combo box. Nothing
// is cleared first, so it must run once for each set of controls.
void TEditorOptionsForm::FillFileTypesPage()
{
    // The list may be null; the count is then 0 and the combo box holds just its first item.
    PointerArrayManagerW* types = prg->Volatile->FileTypes.get();
    const uint32_t count = types ? types->getCount() : 0;
    QList<QTreeWidgetItem*> rows;
    // Must be added first: LoadFileTypesPage counts on index 0 not being a file type.
    NoExtensionFileTypeComboBox->addItem(Q(kUnrecognized));
    for (uint32_t i = 0; i < count; ++i) {
        auto* entry = static_cast<parserclass*>(types->getItem(i));
        if (!entry)
            continue;
        if (!(entry->ParserFlags & kNotListed)) {
            // The row has no parent yet; addTopLevelItems at the end hands it to the list, which
            // then owns it.
            auto* row = new FileTypeRow;
            FillFileTypeRow(row, entry);
            row->setData(kTypeColumn, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
            rows.append(row);
        }
        // The user sees the description, while the name goes along as item data for
        // LoadFileTypesPage to compare with the stored ID.
        if (!entry->IsColorScheme() && !entry->Description.isEmpty())
            NoExtensionFileTypeComboBox->addItem(entry->Description.toQString(), entry->Name.toQString());
    }
    // All rows at once: one sort instead of one per row.
    FileTypesListView->addTopLevelItems(rows);
}

void TEditorOptionsForm::LoadFileTypesPage()
{
    int selected = 0;
    // Starts at 1 to skip the item without data. A stored ID that matches no item leaves the
    // selection at 0.
    for (int i = 1; i < NoExtensionFileTypeComboBox->count(); ++i)
        if (NoExtensionFileTypeComboBox->itemData(i).toString().compare(Config.NoExtensionFileTypeID.toQString(),
                                                                       Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    NoExtensionFileTypeComboBox->setCurrentIndex(selected);
    DefaultExtEdit->setText(Config.DefaultFileExtension.toQString());
}

void TEditorOptionsForm::EditRowBtnClick()
{
    QTreeWidgetItem* row = FileTypesListView->currentItem();
    // The current row need not be selected: a Ctrl+click can take the selection away and leave the
    // row current.
    if (!row || !row->isSelected()) {
        MessageBoxTD(this, kSelectRowText, kSelectRowTitle, platform::MB_OK | platform::MB_ICONINFORMATION |
                                                                 platform::MB_SETFOREGROUND,
                     nullptr, nullptr);
        return;
    }
    parserclass* entry = EntryOf(row);
    // The entry is edited in place, so after an accepted edit its row is filled again from the
    // same object. The list may re-sort at that point, but the row pointer stays valid.
    if (entry && EditFileTypeEntry(this, *entry))
        FillFileTypeRow(row, entry);
}
