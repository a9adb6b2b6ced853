/*
 * Answers spelling questions through Hunspell for callers that hold UTF-16 words. Open checks both
 * paths, loads the pair and maps the encoding name Hunspell reports to a code page, which then
 * stays fixed for the object. Spell, Suggest and Add first pass their word through ToDictionary,
 * and only a word that converts reaches Hunspell; suggestions return through FromDictionary. These
 * three share one conversion buffer, so an object must not be used from two threads at once.
 */
#include "platform/HunspellDictionary.h"

#include "platform/CodePages.h"

#include <hunspell.hxx>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // The parameter is unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lowered;
}

// The number after `prefix` at the start of `name`, or -1.
int NumberAfter(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return -1;
    int number = -1;
    const char* begin = name.data() + prefix.size();
    const auto [end, error] = std::from_chars(begin, name.data() + name.size(), number);
    // The number must fill the whole rest: "iso8859-1" gives 1, while "iso8859-1x" stops early and
    // "iso8859-" has nothing to convert, so both give -1.
    return error == std::errc() && end == name.data() + name.size() ? number : -1;
}

} // namespace

int32_t HunspellCodePage(std::string_view encoding)
{
    const std::string name = Lowered(encoding);
    if (name == "utf-8" || name == "utf8")
        return CodePages::kUtf8;
    // Windows numbers these pages 28590 + part, so ISO8859-2 becomes 28592 and ISO8859-15 becomes
    // 28605.
    if (const int part = NumberAfter(name, "iso8859-"); part >= 1 && part <= 15)
        return 28590 + part;
    if (const int part = NumberAfter(name, "iso-8859-"); part >= 1 && part <= 15)
        return 28590 + part;
    if (const int page = NumberAfter(name, "microsoft-cp"); page >= 1250 && page <= 1258)
        return page;
    if (name == "koi8-r")
        return 20866;
    if (name == "koi8-u")
        return 21866;
    if (name.starts_with("tis620"))
        return 874;
    return 0;
}

std::unique_ptr<HunspellDictionary> HunspellDictionary::Open(const QString& affPath, const QString& dicPath)
{
    // Hunspell reports a missing file only on its error stream and then answers nothing.
    if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile())
        return nullptr;
    const QByteArray aff = QFile::encodeName(affPath);
    const QByteArray dic = QFile::encodeName(dicPath);
    auto handle = std::make_unique<Hunspell>(aff.constData(), dic.constData());
    int32_t codePage = HunspellCodePage(handle->get_dict_encoding());
    if (codePage == 0 || !CodePages::IsSupported(codePage))
        codePage = CodePages::kUtf8;
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<HunspellDictionary>(new HunspellDictionary(std::move(handle), codePage));
}

HunspellDictionary::HunspellDictionary(std::unique_ptr<Hunspell> handle, int32_t codePage)
    : handle_(std::move(handle)), codePage_(codePage)
{
}

// Defined here because deleting handle_ needs the complete Hunspell type, which the header only
// declares.
HunspellDictionary::~HunspellDictionary() = default;

bool HunspellDictionary::ToDictionary(std::u16string_view word, std::string& out) const
{
    if (!CodePages::Encode(word.data(), word.size(), codePage_, out))
        return false;
    if (codePage_ == CodePages::kUtf8)
        return true;
    // A character the page lacks comes out as "?": such a word cannot be in the dictionary.
    const auto asked = size_t(std::count(word.begin(), word.end(), u'?'));
    // A "?" in the word itself also comes out as "?", so the counts are compared: "a?b" may hold
    // one, a second means a character was replaced.
    return size_t(std::count(out.begin(), out.end(), '?')) == asked;
}

std::u16string HunspellDictionary::FromDictionary(const std::string& bytes) const
{
    std::u16string text;
    CodePages::Decode(bytes.data(), bytes.size(), codePage_, text);
    return text;
}

bool HunspellDictionary::Spell(std::u16string_view word)
{
    // The conversion must come first, since it fills buffer_ for the call on its right.
    return ToDictionary(word, buffer_) && handle_->spell(buffer_);
}

std::vector<std::u16string> HunspellDictionary::Suggest(std::u16string_view word)
{
    std::vector<std::u16string> suggestions;
    if (!ToDictionary(word, buffer_))
        return suggestions;
    for (const std::string& suggestion : handle_->suggest(buffer_))
        suggestions.push_back(FromDictionary(suggestion));
    return suggestions;
}

void HunspellDictionary::Add(std::u16string_view word)
{
    if (ToDictionary(word, buffer_) && !buffer_.empty())
        handle_->add(buffer_);
}

} // namespace platform
