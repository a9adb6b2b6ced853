/*
 * Turns a scheme file into a SyntaxScheme or ColorScheme and checks each element as it is
 * converted. SchemeFile parses the markup in its constructor and keeps the tree; its helpers
 * return a checked value or throw through fail, so the reading functions carry no error results.
 * The scheme is returned after its last child has passed, so a caller does not see a half-filled
 * one. Children are handled in file order, and a later one overwrites an earlier one that set the
 * same slot.
 */
#include "gui/SchemeFileReader.h"

#include "gui/ESchemeError.h"
#include "gui/SchemeMarkup.h"

#include <QRegularExpression>
#include <QString>

#include <initializer_list>

namespace {

// Reports problems in one file, each with the line of the element at fault.
class SchemeFile {
public:
    // ReadSchemeMarkup throws when it cannot deliver a root element, so a constructed SchemeFile
    // has one.
    explicit SchemeFile(const QString& path) : path_(path), root_(ReadSchemeMarkup(path)) {}

    const SchemeMarkupElement& root() const { return root_; }

    // The message names the file and the element at fault.
    [[noreturn]] void fail(const SchemeMarkupElement& element, const QString& problem) const
    {
        // Passing the three texts in one arg call fills the markers in a single pass, so a "%2"
        // that happens to be in the path is not taken for a marker.
        throw ESchemeError(QStringLiteral("%1: <%2>: %3").arg(path_, element.name, problem).toStdU16String());
    }

    void expectRoot(const char16_t* name) const
    {
        if (root_.name != QStringView(name))
            fail(root_, QStringLiteral("the root element is <%1>, not <%2>").arg(root_.name, QStringView(name)));
    }

    // Rejects attributes outside the allowed ones, which are mostly typing errors.
    void expectAttributes(const SchemeMarkupElement& element, std::initializer_list<const char16_t*> allowed) const
    {
        for (const auto& [name, value] : element.attributes) {
            bool known = false;
            for (const char16_t* candidate : allowed)
                known = known || name == QStringView(candidate);
            if (!known)
                fail(element, QStringLiteral("<%1> has an unknown attribute \"%2\"").arg(element.name, name));
        }
    }

    QString required(const SchemeMarkupElement& element, const char16_t* name) const
    {
        // Only a missing attribute fails here; one that is present but empty is returned as an
        // empty string.
        const QString* value = element.attribute(name);
        if (!value)
            fail(element, QStringLiteral("<%1> needs the attribute \"%2\"").arg(element.name, QStringView(name)));
        return *value;
    }

    bool flag(const SchemeMarkupElement& element, const char16_t* name, bool fallback) const
    {
        const QString* value = element.attribute(name);
        if (!value)
            return fallback;
        // Nothing but the exact texts 0 and 1 is accepted, so "true" or "yes" fails instead of
        // silently counting as off.
        if (*value != u"0" && *value != u"1")
            fail(element, QStringLiteral("\"%1\" must be 0 or 1, not \"%2\"").arg(QStringView(name), *value));
        return *value == u"1";
    }

    int number(const SchemeMarkupElement& element, const QString& text, int low, int high) const
    {
        // toInt returns 0 for text it cannot convert, which would pass as in range where low is 0;
        // ok tells the two apart. It is also false for empty text and for numbers too large for an
        // int.
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < low || value > high)
            fail(element, QStringLiteral("\"%1\" is not a number from %2 to %3").arg(text).arg(low).arg(high));
        return value;
    }

    // No value means that the scheme leaves this colour open; ApplyStyles then takes the editor's
    // own.
    std::optional<QColor> color(const SchemeMarkupElement& element, const char16_t* name) const
    {
        const QString* value = element.attribute(name);
        if (!value)
            return std::nullopt;
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        // Checked before the conversion because QColor also accepts names such as "red" and short
        // forms such as #RGB.
        if (!rgb.match(*value).hasMatch())
            fail(element, QStringLiteral("the colour \"%1\" is not written #RRGGBB").arg(*value));
        return QColor(*value);
    }

    StyleClass styleClass(const SchemeMarkupElement& element, const QString& name) const
    {
        const std::optional<StyleClass> found = StyleClassFromName(name);
        if (!found)
            fail(element, QStringLiteral("\"%1\" is not a style class").arg(name));
        return *found;
    }

private:
    QString path_;
    SchemeMarkupElement root_;
};

QSet<QByteArray> WordSet(const QByteArray& words, bool ignoreCase)
{
    // simplified turns tabs and line breaks into single spaces, so splitting at spaces is enough.
    // An empty list still splits into one empty word, which the check in the loop drops. With
    // ignoreCase the set holds lower-case words, so a lookup must lower its word too.
    QSet<QByteArray> set;
    for (const QByteArray& word : words.simplified().split(' ')) {
        if (!word.isEmpty())
            set.insert(ignoreCase ? word.toLower() : word);
    }
    return set;
}

void ReadProperty(const SchemeFile& file, const SchemeMarkupElement& element, SyntaxScheme& scheme)
{
    file.expectAttributes(element, {u"name", u"value"});
    // Properties are appended, not merged by name; ApplyLexer sends them in this order, so the
    // last value of a repeated name is the one in force.
    scheme.properties.emplace_back(file.required(element, u"name").toUtf8(), file.required(element, u"value").toUtf8());
}

void ReadKeywords(const SchemeFile& file, const SchemeMarkupElement& element, SyntaxScheme& scheme)
{
    file.expectAttributes(element, {u"set", u"words"});
    // The limits keep the number usable as an index into keywords. A second element for the same
    // set replaces the words of the first.
    const int set = file.number(element, file.required(element, u"set"), 0, SyntaxScheme::kKeywordSets - 1);
    scheme.keywords[size_t(set)] = file.required(element, u"words").simplified().toUtf8();
}

void ReadStyle(const SchemeFile& file, const SchemeMarkupElement& element, SyntaxScheme& scheme)
{
    file.expectAttributes(element, {u"class", u"ids"});
    const StyleClass styleClass = file.styleClass(element, file.required(element, u"class"));
    // One element can cover several style numbers: ids="1 2 15" gives all three the same class. An
    // empty list sets none.
    for (const QString& id : file.required(element, u"ids").simplified().split(u' ', Qt::SkipEmptyParts)) {
        const int style = file.number(element, id, 0, 255);
        // Scintilla keeps 32 to 39 for the margins, braces and other fixed styles.
        if (style >= 32 && style <= 39)
            file.fail(element, QStringLiteral("style %1 is reserved by the editor").arg(style));
        scheme.styleClasses[size_t(style)] = styleClass;
    }
}

void ReadWordLexer(const SchemeFile& file, const SchemeMarkupElement& element, SyntaxScheme& scheme)
{
    file.expectAttributes(element, {u"linecomment", u"commentstart", u"commentend", u"quotes", u"ignorecase"});
    // Relies on the lexer name, which ReadSyntaxSchemeFile takes from the root before it visits
    // the children.
    if (!scheme.usesKeywordLexer())
        file.fail(element, QStringLiteral("<wordlexer> belongs only to lexer=\"%1\"").arg(SyntaxScheme::kKeywordLexer));
    KeywordLexerRules& rules = scheme.keywordRules;
    // An absent attribute becomes an empty byte array, the same as one written empty.
    auto text = [&](const char16_t* name) {
        const QString* value = element.attribute(name);
        return value ? value->toUtf8() : QByteArray();
    };
    rules.lineComment = text(u"linecomment");
    rules.blockCommentStart = text(u"commentstart");
    rules.blockCommentEnd = text(u"commentend");
    rules.quotes = text(u"quotes");
    rules.ignoreCase = file.flag(element, u"ignorecase", true);
    // Both empty means no block comments and both filled is a complete pair; a start without an
    // end, or the reverse, is refused.
    if (rules.blockCommentStart.isEmpty() != rules.blockCommentEnd.isEmpty())
        file.fail(element, QStringLiteral("commentstart and commentend go together"));
}

} // namespace

std::shared_ptr<SyntaxScheme> ReadSyntaxSchemeFile(const QString& path)
{
    const SchemeFile file(path);
    const SchemeMarkupElement& root = file.root();
    file.expectRoot(u"syntaxscheme");
    file.expectAttributes(root, {u"name", u"lexer"});
    auto scheme = std::make_shared<SyntaxScheme>();
    scheme->name = file.required(root, u"name");
    scheme->lexer = file.required(root, u"lexer").toUtf8();
    if (!SyntaxScheme::isKnownLexer(scheme->lexer))
        file.fail(root, QStringLiteral("the lexer \"%1\" is not known").arg(QString::fromUtf8(scheme->lexer)));
    for (const SchemeMarkupElement& element : root.children) {
        if (element.name == u"property")
            ReadProperty(file, element, *scheme);
        else if (element.name == u"keywords")
            ReadKeywords(file, element, *scheme);
        else if (element.name == u"style")
            ReadStyle(file, element, *scheme);
        else if (element.name == u"wordlexer")
            ReadWordLexer(file, element, *scheme);
        else
            file.fail(element, QStringLiteral("<%1> does not belong in a syntax scheme").arg(element.name));
    }
    // The sets are built after the loop because <wordlexer> may come after <keywords>, and
    // ignoreCase is settled only when all children are read. With it on, "SELECT" is stored as
    // "select". Just keyword sets 0 and 1 go into these rules.
    if (scheme->usesKeywordLexer()) {
        KeywordLexerRules& rules = scheme->keywordRules;
        rules.keywords = WordSet(scheme->keywords[0], rules.ignoreCase);
        rules.keywords2 = WordSet(scheme->keywords[1], rules.ignoreCase);
    }
    return scheme;
}

std::shared_ptr<ColorScheme> ReadColorSchemeFile(const QString& path)
{
    const SchemeFile file(path);
    const SchemeMarkupElement& root = file.root();
    file.expectRoot(u"colorscheme");
    file.expectAttributes(root, {u"name"});
    auto scheme = std::make_shared<ColorScheme>();
    scheme->name = file.required(root, u"name");
    for (const SchemeMarkupElement& element : root.children) {
        if (element.name != u"class")
            file.fail(element, QStringLiteral("<%1> does not belong in a colour scheme").arg(element.name));
        file.expectAttributes(element, {u"name", u"fore", u"back", u"bold", u"italic", u"underline", u"eolfill"});
        // The style class serves as the index. A class listed twice takes its whole look from the
        // last element, since absent attributes write an open colour or false over what was there.
        ClassStyle& style = scheme->classes[size_t(file.styleClass(element, file.required(element, u"name")))];
        style.fore = file.color(element, u"fore");
        style.back = file.color(element, u"back");
        style.bold = file.flag(element, u"bold", false);
        style.italic = file.flag(element, u"italic", false);
        style.underline = file.flag(element, u"underline", false);
        style.eolFill = file.flag(element, u"eolfill", false);
    }
    return scheme;
}
