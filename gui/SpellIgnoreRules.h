#pragma once
// The shapes of text the spell checker does not check: markup (tags,
// comments, character references, the code of script and style elements)
// and web and e-mail addresses. Each function answers the offset just past
// the shape that begins at `at`, or `at` itself when none begins there.
// Every scan is bounded by the shape itself (an address by its length), so
// asking at each place a word could begin stays linear in the text.

#include <cstddef>
#include <string_view>

namespace SpellIgnoreRules {

// "<tag ...>", "</tag>", "<!-- ... -->", "<!...>", "<?...?>", and a script or
// style element whole; an unclosed one runs to the end of the text.
size_t MarkupEnd(std::u16string_view text, size_t at);
// "&name;", "&#123;", "&#x1F;".
size_t ReferenceEnd(std::u16string_view text, size_t at);
// "http://...", "https://...", "ftp://...", "mailto:...", "www.x..." and "name@host.domain".
size_t AddressEnd(std::u16string_view text, size_t at);
// When `at` lies inside a tag or comment that opened before it: the end of
// that markup; else `at`. Looks back a bounded distance only.
size_t EnclosingMarkupEnd(std::u16string_view text, size_t at);
// A word that is itself an address (it holds "@" with a host after it, or
// starts as a web address does).
bool LooksLikeAddress(std::u16string_view word);

} // namespace SpellIgnoreRules
