// The Tags menu on the window: its items insert their markup in the focused
// view as the document and the upper-case option want, a read-only document
// refuses with its box, Insert Colour keeps its dialog, the date and time
// captions show what the items would insert, and no Tags short cut is lost to
// another command, a menu title or the editor's own key map.

#include "mainform/MainFormTestSupport.h"

#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {

constexpr char16_t kHtmlLine[] = u"<!DOCTYPE html>\r\n";
constexpr char16_t kXhtmlLine[] = u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\r\n";

class TagsMenuTest : public MainWindowTest {
protected:
    // The started window, active, its first view focused on the document's line and the body after it.
    TZOVQEForm& Started(bool xhtml, const QString& body)
    {
        TZOVQEForm& window = Open();
        RunIdleCalls(1);
        Load(xhtml, body);
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        window.LMDEdit1->setFocus();
        return window;
    }

    void Load(bool xhtml, const QString& body)
    {
        firstLine_ = QString::fromUtf16(xhtml ? kXhtmlLine : kHtmlLine);
        Text().loadText(firstLine_ + body);
        window_->LMDEdit1->setCaretOffset(Text().length());
    }

    void SetUpperCase(bool on)
    {
        uint32_t& word = prg->Config->EditorFlags40;
        word = on ? word | prgconfigclass::kEditorFlags40UpperCaseTags
                  : word & ~prgconfigclass::kEditorFlags40UpperCaseTags;
    }

    EditDocument& Text() { return *window_->LMDEdit1->editDocument(); }
    // The text after the document's first line, and offsets in it.
    QString Body() { return Text().text().mid(firstLine_.size()); }
    int32_t BodyOffset(int32_t offset) const { return offset - int32_t(firstLine_.size()); }

    QString firstLine_;
};

// The menu's commands, its submenus' included.
void CollectTagItems(QMenu* menu, QList<QAction*>& items)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            CollectTagItems(action->menu(), items);
        else if (!action->isSeparator())
            items.append(action);
    }
}

// Whether the action's short cut is live in the window, as Qt decides it: the
// action is on the window itself, its menu bar (through any depth of menus) or a
// toolbar. Pop-up menus shown at the pointer are not: their keys clash with
// nothing; nor is a key that a menu only shows (a widget's own short cut).
bool LiveInWindow(QAction* action)
{
    if (action->shortcutContext() == Qt::WidgetShortcut || action->shortcutContext() == Qt::WidgetWithChildrenShortcut)
        return false;
    for (QObject* place : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(place)) {
            if (LiveInWindow(menu->menuAction()))
                return true;
        } else if (qobject_cast<QWidget*>(place)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(TagsMenuTest, ItemsInsertTheirMarkupAsTheDocumentAndTheUpperCaseOptionWant)
{
    struct Case {
        QAction* TZOVQEForm::*item;
        bool xhtml;
        bool upper;
        bool selectWord;   // the body "word", selected
        const char16_t* expected;
        int32_t caret;     // in the body
    };
    using F = TZOVQEForm;
    const Case cases[] = {
        {&F::TagsBold, false, false, false, u"<b></b>", 3},
        {&F::TagsBold, false, true, false, u"<B></B>", 3},
        {&F::TagsBold, true, true, false, u"<b></b>", 3},
        {&F::TagsBold, false, false, true, u"<b>word</b>", 7},
        {&F::TagsBreak, false, false, false, u"<br>", 4},
        {&F::TagsBreak, true, false, false, u"<br />", 6},
        {&F::TagsBreak, false, false, true, u"<br>", 4},
        {&F::TagsBreakAndNewline, false, true, false, u"<BR>\r\n", 6},
        {&F::TagsMediaIMG, false, false, false, u"<img src=\"\" alt=\"\">", 10},
        {&F::TagsMediaIMG, true, false, false, u"<img src=\"\" alt=\"\" />", 10},
        {&F::TagsComment, false, true, false, u"<!--  -->", 5},
        {&F::TagsEntitiesSpace, false, true, false, u"&nbsp;", 6},
        {&F::TagsMetaAuthor, false, true, false, u"<META NAME=\"AUTHOR\" CONTENT=\"\r\n\">", 31},
        {&F::TagsXHTML10Strict, false, true, false,
         u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
         u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n", -1},
    };
    TZOVQEForm& window = Started(false, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        SetUpperCase(c.upper);
        Load(c.xhtml, c.selectWord ? QStringLiteral("word") : QString());
        if (c.selectWord)
            window.LMDEdit1->setSelection(int32_t(firstLine_.size()), Text().length());
        (window.*c.item)->trigger();
        EXPECT_EQ(Body(), QString::fromUtf16(c.expected));
        const int32_t caret = c.caret >= 0 ? c.caret : int32_t(Body().size());
        EXPECT_EQ(BodyOffset(window.LMDEdit1->caretOffset()), caret);
        // An enclosed word stays selected.
        if (c.selectWord && window.*c.item == window.TagsBold) {
            EXPECT_EQ(window.LMDEdit1->selectedText(), QStringLiteral("word"));
        }
    }
}

TEST_F(TagsMenuTest, AReadOnlyDocumentRefusesWithItsBoxAndEveryItemHasItsCommandInTheEditorPopUpToo)
{
    TZOVQEForm& window = Started(false, QStringLiteral("word"));
    Text().setReadOnly(true);
    const size_t before = dialogs_.dialogs().size();
    window.TagsBold->trigger();
    EXPECT_EQ(Body(), QStringLiteral("word"));
    ASSERT_EQ(dialogs_.dialogs().size(), before + 1);
    const platform::DialogDescription& box = dialogs_.dialogs().back();
    EXPECT_EQ(box.caption, QStringLiteral("Markvane: Read Only"));
    EXPECT_EQ(box.instruction, QStringLiteral("Can't insert text."));
    EXPECT_EQ(box.content, QStringLiteral("Document is read only. Cannot insert text."));
    // Without a focused editor view nothing happens at all.
    window.LMDEdit1->clearFocus();
    Text().setReadOnly(false);
    window.InsertText(u"<b>", u"</b>", 0);
    EXPECT_EQ(Body(), QStringLiteral("word"));
    EXPECT_EQ(dialogs_.dialogs().size(), before + 1);

    const QList<QAction*> popup = window.EditorPopupInsert->actions();
    EXPECT_TRUE(popup.contains(window.TagsBold));
    EXPECT_TRUE(popup.contains(window.TagsEntities->menuAction()));
    // Every item has its command, but Insert Auto End Tag, which belongs to the tag matching.
    QList<QAction*> items;
    CollectTagItems(window.TagsMenu, items);
    for (QAction* item : items) {
        if (item != window.TagsInsertAutoEndTag) {
            EXPECT_TRUE(TZOVQEForm::IsWired(item)) << item->objectName().toStdString();
        }
    }
}

TEST_F(TagsMenuTest, InsertColourKeepsItsDialogAndFormatsTheColourAsHexadecimalDigits)
{
    TZOVQEForm& window = Started(true, QString());
    QString answered = QStringLiteral("#120aff");
    std::vector<QString> offered;
    DialogRecorder colours([&](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        offered.push_back(description.fields.empty() ? QString() : description.fields.front().text);
        answer.button = answered.isEmpty() ? platform::IDCANCEL : platform::IDOK;
        answer.fieldTexts = {answered};
        return answer;
    });
    window.TagsColor->trigger();
    EXPECT_EQ(Body(), QStringLiteral("#120aff"));
    // The upper-case option applies to the digits, in XHTML too.
    SetUpperCase(true);
    answered = QStringLiteral("#FF0000");
    window.TagsColor->trigger();
    EXPECT_EQ(Body(), QStringLiteral("#120aff#FF0000"));
    answered.clear();   // Cancel
    window.TagsColor->trigger();
    EXPECT_EQ(Body(), QStringLiteral("#120aff#FF0000"));
    // The dialog lives on and opens with the colour chosen last.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[1], QStringLiteral("#120aff"));
    EXPECT_EQ(offered[2], QStringLiteral("#ff0000"));
}

TEST_F(TagsMenuTest, TheDateAndTimeCaptionsShowWhatTheItemsInsertAndCustomizeOpensTheEngineOptions)
{
    TZOVQEForm& window = Started(false, QString());
    emit window.TagsInsertTimeDateSubmenu->aboutToShow();
    const QString monthDayYear = QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{4}");
    const QString time = QStringLiteral("\\d{1,2}:\\d\\d:\\d\\d \\S+");
    struct Case {
        QAction* TZOVQEForm::*item;
        QString caption;   // a pattern of the whole caption
    };
    const Case cases[] = {
        {&TZOVQEForm::TagsDateTimeTime, "\"" + time + "\" \t\\(&Time Only\\)"},
        {&TZOVQEForm::TagsDateTimeDate2, "\"" + monthDayYear + "\" \t\\(Month/Day/Year\\)"},
        {&TZOVQEForm::TagsDateTimeDateTime2, "\"" + monthDayYear + " " + time + "\" \t\\(Month/Day/Year Time\\)"},
        {&TZOVQEForm::TagsDateTimeDateTime3, QStringLiteral("\"[^\"\t]+ ") + time + "\""},
    };
    for (const Case& c : cases) {
        const QString caption = (window.*c.item)->text();
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(c.caption)).match(caption).hasMatch())
            << caption.toStdString();
    }
    EXPECT_EQ(window.TagsDateTimeSetFormat->text(), QStringLiteral("Cu&stomize Time/Date Formats for Above Formats..."));

    window.TagsDateTimeDate2->trigger();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(monthDayYear)).match(Body()).hasMatch())
        << Body().toStdString();

    const auto optionCalls = [this] {
        int calls = 0;
        for (const std::string& line : TraceLines())
            calls += line.rfind("ZOVOpenValidatorOptions(", 0) == 0;
        return calls;
    };
    // The engine's options dialog answers for itself through the dialog log.
    setenv("ZOV_DIALOG_LOG", (root_ / "dialogs.log").c_str(), 1);
    const int before = optionCalls();
    window.TagsDateTimeSetFormat->trigger();
    EXPECT_EQ(optionCalls(), before + 1);
    prg->Interface->TipFlags &= ~interfaceclass::kTipFlagsDateTimeFormatsNotice;
    window.TagsDateTimeSetFormat->trigger();
    EXPECT_EQ(optionCalls(), before + 2);
    unsetenv("ZOV_DIALOG_LOG");
}

TEST_F(TagsMenuTest, NoTagsShortCutIsLostToAnotherCommandAMenuTitleOrTheEditorsKeys)
{
    TZOVQEForm& window = Started(false, QString());
    std::vector<QKeySequence> mnemonics;
    for (QAction* title : window.EditorMainMenuBar->actions())
        if (!QKeySequence::mnemonic(title->text()).isEmpty())
            mnemonics.push_back(QKeySequence::mnemonic(title->text()));
    QList<QAction*> tagItems;
    CollectTagItems(window.TagsMenu, tagItems);
    ASSERT_GT(tagItems.size(), 100);

    for (const bool strongAndEm : {false, true}) {
        SCOPED_TRACE(strongAndEm ? "strong and em" : "bold and italic");
        uint32_t& flags = prg->Interface->Flags3;
        flags = strongAndEm ? flags | interfaceclass::kFlags3StrongAndEmShortcuts
                            : flags & ~interfaceclass::kFlags3StrongAndEmShortcuts;
        window.RefreshUI(TZOVQEForm::kRefreshTagShortcuts);
        // Two enabled commands of one window on one key: Qt calls the key ambiguous and runs neither.
        std::map<QString, QStringList> owners;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->isEnabled() && LiveInWindow(action))
                for (const QKeySequence& key : action->shortcuts())
                    owners[key.toString()].append(action->objectName());
        for (const auto& [key, names] : owners)
            EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(u' ').toStdString();
    }
    for (QAction* item : tagItems) {
        for (const QKeySequence& key : item->shortcuts()) {
            SCOPED_TRACE(item->objectName().toStdString() + " " + key.toString().toStdString());
            for (const QKeySequence& mnemonic : mnemonics)
                EXPECT_NE(key, mnemonic);
            // A key the editor binds wins over the menu while the editor has the focus.
            EXPECT_EQ(window.LMDEdit1->standardCommands()->boundTo(key[0].toCombined()), nullptr);
        }
    }
    // The Alt keys really reach their items from the editor.
    for (QAction* item : tagItems) {
        const QKeySequence key = item->shortcut();
        if (key.isEmpty() || key[0].keyboardModifiers() != Qt::AltModifier)
            continue;
        SCOPED_TRACE(key.toString().toStdString());
        Load(false, QString());
        QSignalSpy triggered(item, &QAction::triggered);
        QTest::keyClick(window.LMDEdit1, key[0].key(), Qt::AltModifier);
        EXPECT_EQ(triggered.count(), 1);
    }
}
