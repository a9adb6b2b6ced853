// query_string.cpp: splits a URL's query into its decoded fields.
#include <map>
#include <string>
#include <string_view>

namespace web {

/// The fields of "a=1&b=two", with %XX escapes and '+' decoded.
class QueryString {
public:
    explicit QueryString(std::string_view query);

    std::string value(const std::string& key) const
    {
        const auto found = fields_.find(key);
        return found == fields_.end() ? std::string() : found->second;
    }

private:
    static constexpr char kSeparator = '&';
    std::map<std::string, std::string> fields_;
};

template <typename Out>
void decode(std::string_view text, Out out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            *out++ = char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            *out++ = text[i] == '+' ? ' ' : text[i];
        }
    }
}

} // namespace web

const char* const kUsage = R"(usage: query "name=Ada&lang=en")";
static_assert(sizeof(char16_t) == 2, "UTF-16 code units are two bytes");
const unsigned long kLimit = 2'048UL; /* fields beyond this are dropped */
