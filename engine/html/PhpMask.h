#pragma once
// The PHP blocks of a page. The server runs them before a browser sees the
// page, so the HTML checks see each block as blanks of its own length: the
// markup around it is checked, every offset and line stays where it was,
// and what the block will print is nobody's guess.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class PhpMask {
public:
    struct Block {
        size_t begin;     // of "<?"
        size_t end;       // after "?>", or the end of the text for a block left open
        size_t codeBegin; // after the opening tag
        size_t codeEnd;   // before "?>"
    };

    // The blocks in order. A bare "<?" opens a block only when `shortTags`
    // (a file named as PHP); "<?xml" never does.
    static std::vector<Block> Find(std::string_view text, bool shortTags);
    // The text with each block's bytes made blanks; line feeds stay.
    static std::string Blank(std::string_view text, const std::vector<Block>& blocks);
    // A heredoc or nowdoc whose "<<<" stands at `at`: its name (empty when
    // none follows, and then no heredoc starts there) and where it ends,
    // after its closing name or at the end of the code when it is not closed.
    struct Heredoc {
        std::string_view name;
        size_t end;
        bool closed;
    };
    static Heredoc ReadHeredoc(std::string_view code, size_t at);
    // True for the names a PHP server runs: .php, .php3, .php4, .php5, .phtml.
    static bool IsPhpName(std::string_view documentName);
};
