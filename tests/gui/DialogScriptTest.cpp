/*
 * Checks how a script of rules answers dialogs without a user, and how dialogs are described and
 * logged. A script text is parsed once into rules, and each description is then matched against
 * them in order; a description no rule matches gets no answer, and UnchosenAnswer supplies one
 * instead. Plain message boxes are turned from their style bits into the same kind of description.
 * The log line is read back as JSON, so the tests depend on its keys and values and not on its
 * layout.
 */
#include "gui/DialogScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds a Yes/No description and leaves the kind, the default button and the escape answer at
// their initial values. The tests on unchosen answers and on the logged kind rely on those being
// untouched.
DialogDescription Question(const QString& caption, const QString& instruction, const QString& content)
{
    DialogDescription description;
    description.caption = caption;
    description.instruction = instruction;
    description.content = content;
    description.buttons = {{IDYES, QStringLiteral("&Yes")}, {IDNO, QStringLiteral("&No")}};
    return description;
}

const char kScript[] = "# answers of one run\n"
                       "\n"
                       "caption~Portable Mode => 1\r\n"
                       "instruction~another instance => 7 verify=1\n"
                       "text~element name => 1 input=div id=\"a => b\"\n"
                       "any~Markvane => 6\n"
                       "title~x => 1\n"
                       "caption~y => yes\n"
                       "caption~z => 1 verify=2\n";

} // namespace

TEST(DialogScript, ParsesRulesAndReportsTheLinesItDoesNotUnderstand)
{
    QStringList errors;
    const DialogScript script = DialogScript::Parse(QString::fromUtf8(kScript), &errors);
    ASSERT_EQ(script.Rules().size(), 4u);
    EXPECT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("line 7:")));
    const DialogScript::Rule& input = script.Rules()[2];
    EXPECT_EQ(input.field, DialogScript::Field::Text);
    EXPECT_EQ(input.pattern, QStringLiteral("element name"));
    EXPECT_EQ(input.input, QStringLiteral("div id=\"a => b\""));
}

TEST(DialogScript, TheFirstMatchingRuleAnswers)
{
    // The caller may pass no error list; the bad lines are then dropped and the four good rules
    // still answer.
    const DialogScript script = DialogScript::Parse(QString::fromUtf8(kScript), nullptr);
    struct Case {
        DialogDescription description;
        std::optional<int> button;
        bool verify;
    };
    // Order decides where several rules fit: "Markvane: Run" also matches the later rule for any
    // field, yet the instruction rule stands before it and gives 7 with the box ticked. In the
    // third case the text rule wins in the same way, and in the fourth only the rule for any field
    // is left, matching through the instruction.
    const Case cases[] = {
        {Question(QStringLiteral("Error - Turning Portable Mode Off"), {}, {}), 1, false},
        {Question(QStringLiteral("Markvane: Run"), QStringLiteral("Run another instance?"), {}), 7, true},
        {Question(QStringLiteral("Markvane: Element"), {}, QStringLiteral("Give the element name")), 1, false},
        {Question(QStringLiteral("Other"), QStringLiteral("Markvane"), {}), 6, false},
        {Question(QStringLiteral("portable mode"), {}, {}), std::nullopt, false},  // letter case counts
    };
    for (const Case& c : cases) {
        const std::optional<DialogAnswer> answer = script.Answer(c.description);
        // Once both sides agree on whether there is an answer, a case that gets past the continue
        // below surely has a button to compare with.
        ASSERT_EQ(answer.has_value(), c.button.has_value()) << c.description.caption.toStdString();
        if (!answer)
            continue;
        EXPECT_EQ(answer->button, *c.button) << c.description.caption.toStdString();
        EXPECT_EQ(answer->verifyChecked, c.verify) << c.description.caption.toStdString();
    }
    EXPECT_EQ(script.Answer(cases[2].description)->inputText, QStringLiteral("div id=\"a => b\""));
}

TEST(DialogScript, AnUnchosenDialogGetsItsDefaultElseItsEscapeAnswerElseItsFirstButton)
{
    DialogDescription description = Question(QStringLiteral("c"), {}, {});
    // With neither a default nor an escape answer set, the first button in the list is taken.
    EXPECT_EQ(UnchosenAnswer(description).button, IDYES);
    description.escapeAnswer = IDCANCEL;
    // IDCANCEL is not among the two buttons and is returned all the same: the escape answer is not
    // looked up in the button list, unlike the default below.
    EXPECT_EQ(UnchosenAnswer(description).button, IDCANCEL);
    description.defaultButton = IDNO;
    EXPECT_EQ(UnchosenAnswer(description).button, IDNO);
    description.defaultButton = 100;  // no such button
    EXPECT_EQ(UnchosenAnswer(description).button, IDCANCEL);
}

TEST(DialogDescription, PlainBoxesHaveTheButtonsEscapeAndIconOfTheirStyle)
{
    // The style is the Win32 message box one: the low hex digit picks the buttons, the next the
    // icon and the third the default button. So 0x123 is Yes/No/Cancel (3), a question mark (0x20)
    // and the second button as default (0x100), which gives 6, 7, 2 with default 7.
    struct Case {
        uint32_t style;
        std::vector<int> buttons;
        int escape;
        int defaultButton;
        uint32_t icon;
    };
    // Escape gives Cancel where there is such a button, the sole OK button for a plain box, and 0
    // where neither exists, as for Yes/No. The last row asks for a fourth button among three, and
    // the default falls back to the first.
    const Case cases[] = {
        {0x0, {1}, 1, 1, 0u},
        {0x11, {1, 2}, 2, 1, MB_ICONERROR},
        {0x2, {3, 4, 5}, 0, 3, 0u},
        {0x123, {6, 7, 2}, 2, 7, MB_ICONQUESTION},
        {0x34, {6, 7}, 0, 6, MB_ICONWARNING},
        {0x45, {4, 2}, 2, 4, MB_ICONINFORMATION},
        {0x306, {2, 10, 11}, 2, 2, 0u},
    };
    for (const Case& c : cases) {
        const DialogDescription description =
            PlainDialogDescription(nullptr, QStringLiteral("t"), QStringLiteral("c"), c.style);
        // The order of the ids matters as well, since the default button is counted by its place.
        std::vector<int> ids;
        for (const DialogButton& button : description.buttons)
            ids.push_back(button.id);
        EXPECT_EQ(ids, c.buttons) << c.style;
        EXPECT_EQ(description.escapeAnswer, c.escape) << c.style;
        EXPECT_EQ(description.defaultButton, c.defaultButton) << c.style;
        EXPECT_EQ(description.icon, c.icon) << c.style;
        EXPECT_EQ(description.kind, DialogKind::Plain);
    }
}

TEST(DialogDescription, TheLogLineHoldsTheTextsButtonsAndAnswer)
{
    // The content holds quotes and a line break on purpose: both must be escaped for the log to
    // keep one record to a line, and the text must come back unchanged after parsing.
    DialogDescription description =
        Question(QStringLiteral("Markvane: Q"), QStringLiteral("Sure?"), QStringLiteral("a \"b\"\nc"));
    description.verifyText = QStringLiteral("Don't ask again");
    DialogAnswer answer{IDNO, true, {}};
    const QByteArray line = DialogLogLine(description, answer, QStringLiteral("script"), true);
    EXPECT_FALSE(line.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    // Question sets no kind, so "task" is what the initial kind is logged as.
    EXPECT_EQ(object[QStringLiteral("kind")].toString(), QStringLiteral("task"));
    EXPECT_EQ(object[QStringLiteral("text")].toString(), description.content);
    EXPECT_EQ(object[QStringLiteral("answer")].toInt(), IDNO);
    EXPECT_EQ(object[QStringLiteral("buttons")].toArray().size(), 2);
    EXPECT_TRUE(object[QStringLiteral("verifyChecked")].toBool());
    EXPECT_TRUE(object[QStringLiteral("matched")].toBool());
}

TEST(DialogScript, AFormRuleFillsTheFieldsInOrderAndTheLogLineShowsThem)
{
    QStringList errors;
    // The rules cover too many texts, too few, and a fields value followed by another value. Texts
    // are split at the bar, and an input may hold a blank.
    const DialogScript script = DialogScript::Parse(QStringLiteral("caption~Go To => 1 fields=12|7|extra\n"
                                                                   "caption~Half => 1 fields=3\n"
                                                                   "caption~Both => 1 fields=a|b input=x y\n"),
                                                    &errors);
    EXPECT_TRUE(errors.isEmpty());
    DialogDescription form;
    form.kind = DialogKind::Form;
    // The second text of each pair is what the field holds before an answer, so it shows up
    // wherever a rule gives nothing for that field.
    form.fields = {{QStringLiteral("&Line:"), QStringLiteral("1")}, {QStringLiteral("&Char:"), QStringLiteral("4")}};
    struct Case {
        const char* caption;
        QStringList texts;
    };
    // "12|7|extra" has three texts for two fields, and the third is dropped. "3" fills the first
    // field and leaves "4" in the second.
    const Case cases[] = {
        {"Go To Line", {QStringLiteral("12"), QStringLiteral("7")}},
        {"Half", {QStringLiteral("3"), QStringLiteral("4")}},   // a field left out keeps its text
        {"Both", {QStringLiteral("a"), QStringLiteral("b")}},   // the later value ends the earlier
        {"Other", {}},
    };
    for (const Case& c : cases) {
        form.caption = QString::fromLatin1(c.caption);
        const std::optional<DialogAnswer> answer = script.Answer(form);
        // An empty list in a case stands for "no rule matches", not for an answer without texts.
        ASSERT_EQ(answer.has_value(), !c.texts.isEmpty()) << c.caption;
        if (answer) {
            EXPECT_EQ(answer->fieldTexts, c.texts) << c.caption;
        }
    }
    // The loop left the caption at "Other", which has no answer; without this line the dereference
    // below would have nothing to read.
    form.caption = QStringLiteral("Both");
    EXPECT_EQ(script.Answer(form)->inputText, QStringLiteral("x y"));
    // Without a rule the form is answered with the texts its fields already hold.
    EXPECT_EQ(UnchosenAnswer(form).fieldTexts, (QStringList{QStringLiteral("1"), QStringLiteral("4")}));

    // The log must show the texts of the answer, so the second field reads "b" and not the "4" it
    // started with.
    const QJsonObject line =
        QJsonDocument::fromJson(DialogLogLine(form, *script.Answer(form), QStringLiteral("script"), true)).object();
    EXPECT_EQ(line[QStringLiteral("kind")].toString(), QStringLiteral("form"));
    const QJsonArray fields = line[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].toObject()[QStringLiteral("label")].toString(), QStringLiteral("&Line:"));
    EXPECT_EQ(fields[1].toObject()[QStringLiteral("text")].toString(), QStringLiteral("b"));
}
