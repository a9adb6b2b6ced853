// The Tags menu: InsertText, which every item, inserter and automatic end tag
// inserts through, the markup items of the menu's table, and Insert Colour.

#include "mainform/TZOVQEForm.h"
#include "mainform/commands/CommandRules.h"

#include "editor/ControlSetup.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/ViewInsertion.h"
#include "mainform/TagsMenuTable.h"

#include <QColorDialog>

namespace {

// False as long as prg or its Config does not exist yet, so text then goes in with the case it was
// given.
bool UpperCaseOption()
{
    return prg && prg->Config && (prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40UpperCaseTags);
}

// The pointer borrows the string's own buffer, so it holds only while that string lives unchanged.
// Passing a temporary is fine within one call, because the temporary lasts until the call returns.
const char16_t* Utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Null becomes an empty string, which lets callers pass nullptr for an end text they don't have.
QString TextOf(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// "#" and the red, green and blue bytes as two lower-case hexadecimal digits each.
QString ColorText(const QColor& color)
{
    // Red 255, green 128 and blue 0 give "#ff8000". Alpha is left out.
    return QString::asprintf("#%.2x%.2x%.2x", unsigned(color.red()), unsigned(color.green()),
                             unsigned(color.blue()));
}

// TagsColorClick reads the answer's first field as the colour, so the colour field has to stay
// first and keep the text form that ColorText writes.
platform::DialogDescription ColorDescription(QWidget* owner, const QColor& current)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = owner;
    description.caption = QStringLiteral("Color");
    description.fields = {{QStringLiteral("&Color:"), ColorText(current)}};
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

} // namespace

void TZOVQEForm::WireTagsCommands()
{
    // Each handler keeps a reference to its row, so the table must live as long as the commands
    // do.
    for (const TagsMenuRow& row : TagsMenuRows()) {
        commands_.Add({this->*row.item}, [this, &row] {
            const TagsMenuTexts texts = TagsMenuTextsFor(row, IsXHTMLDocument(Documents().Current(), kXhtmlSyntax));
            // The texts of a declaration come out on lines of their own, each inserted by itself.
            const QString start = QString::fromUtf16(texts.start);
            // Splitting an empty start text still yields one empty piece, so an item with only an
            // end text inserts once. A start of "a\nb" makes two calls, each with the same end
            // text and flags.
            for (const QString& line : start.split(u'\n'))
                InsertText(Utf16(line), texts.end, texts.flags);
        });
    }
    commands_.Add({TagsColor}, [this] { TagsColorClick(); });
    commands_.AddSubmenu(TagsMenu, commandrules::Writable);
    WireDateTimeCommands();
}

void TZOVQEForm::InsertText(const char16_t* startText, const char16_t* endText, uint32_t flags)
{
    QString start = TextOf(startText);
    QString end = TextOf(endText);
    // The whole text is upper-cased, attributes and values included, so callers whose text must
    // survive as written pass kInsertKeepCase.
    if (!(flags & kInsertKeepCase) && UpperCaseOption()) {
        start = start.toUpper();
        end = end.toUpper();
    }
    EditView* view = GetActiveEditView();
    if (!view)
        return;
    if (!view->isEditable()) {
        ShowMessageBox(u"Document is read only. Cannot insert text.", u"Markvane: Read Only", nullptr,
                       u"Can't insert text.", kStopIcon);
        return;
    }
    // A backspace here always unindents (the command sees to it), and the view never trims blanks.
    ViewInsertion::Options options;
    options.newLineAfterStart = flags & kInsertNewLine;
    options.backspaceAfterStart = flags & kInsertBackspace;
    options.spaceBefore = flags & kInsertSpaceBefore;
    ViewInsertion::InsertAround(*view, start, end, options);
}

// Unlike InsertText, this neither applies the upper-case option nor shows a message; the return
// code tells the caller what happened. The document is only tested for null, and the insertion
// itself goes through the view.
int TZOVQEForm::InsertTextAtCaret(EditView* view, EditDocument* document, uint32_t flags, const char16_t* text)
{
    if (!view || !document)
        return kInsertNoDocument;
    if (!ViewInsertion::TypeAtCaret(*view, TextOf(text), flags & kInsertSpaceBefore))
        return kInsertNoText;
    return kInsertedAtCaret;
}

void TZOVQEForm::TagsColorClick()
{
    // Created on first use and then kept as a child of the form, so the next opening starts from
    // the colour last set in it.
    if (!colorDialog_) {
        colorDialog_ = new QColorDialog(this);
        colorDialog_->setObjectName(QStringLiteral("TagsColorDialog"));
    }
    // The dialog runs its own event loop, in which it could be destroyed. The guarded pointer then
    // turns null, and the steps below check it before each use.
    const QPointer<QColorDialog> dialog = colorDialog_;
    const std::optional<platform::DialogAnswer> answer =
        platform::RunDialog(ColorDescription(this, dialog->currentColor()), [dialog] {
            platform::DialogAnswer chosen;
            chosen.button = dialog && dialog->exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
            // Filled in even after a cancel; the button test below keeps that colour from being
            // used.
            if (dialog)
                chosen.fieldTexts = {ColorText(dialog->currentColor())};
            return chosen;
        });
    if (!answer || answer->button != platform::IDOK || answer->fieldTexts.isEmpty())
        return;
    // Parsing also takes colour names, so an answer of "red" goes in as "#ff0000". Text that names
    // no colour inserts nothing.
    const QColor color = QColor::fromString(answer->fieldTexts.front());
    if (!color.isValid())
        return;
    if (dialog)
        dialog->setCurrentColor(color);
    InsertText(Utf16(ColorText(color)), nullptr, 0);
}
