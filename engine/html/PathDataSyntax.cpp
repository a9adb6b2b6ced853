/*
 * Checks path data in one pass with a cursor that moves only forward. Check reads a command
 * letter, looks up how many numbers it takes, and calls PathGroup for as long as another number
 * begins. An empty string means success, and the first mistake ends the check with a sentence. The
 * cursor stays where reading failed, because Shown describes the character found there.
 */
#include "engine/html/PathDataSyntax.h"

#include "engine/shared/AsciiText.h"

#include <array>

namespace {

using AsciiText::IsDigit;
using AsciiText::IsSpace;
using AsciiText::Lower;

// How many numbers each command takes at a time; the arc's fourth and fifth are flags.
struct PathCommand {
    char letter; // lower case
    int numbers;
};
constexpr std::array kPathCommands{
    PathCommand{'m', 2}, PathCommand{'l', 2}, PathCommand{'t', 2}, PathCommand{'h', 1}, PathCommand{'v', 1},
    PathCommand{'c', 6}, PathCommand{'s', 4}, PathCommand{'q', 4}, PathCommand{'a', 7}, PathCommand{'z', 0},
};
// Positions within the group, counted from zero: the fourth number is 3 and the fifth is 4.
constexpr int kFirstArcFlag = 3;
constexpr int kLastArcFlag = 4;

// Upper and lower case find the same entry, since absolute and relative commands take the same
// numbers. The result is null for any other character.
const PathCommand* FindPathCommand(char c)
{
    for (const PathCommand& command : kPathCommands) {
        if (command.letter == Lower(c))
            return &command;
    }
    return nullptr;
}

struct PathCursor {
    std::string_view text;
    size_t at = 0;

    bool AtEnd() const { return at == text.size(); }
    // The zero character at the end matches none of the characters tested for, so callers need no
    // bounds check of their own. AtEnd tells the real end apart.
    char Next() const { return at < text.size() ? text[at] : '\0'; }
    void SkipSpace()
    {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
    }
    // White space with at most one comma in it; whether there was a comma.
    bool SkipSeparator()
    {
        SkipSpace();
        if (Next() != ',')
            return false;
        ++at;
        SkipSpace();
        return true;
    }
    bool Digits()
    {
        const size_t start = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at > start;
    }
    // Tells whether another group follows. It looks at one character only, so a lone "-" passes
    // here and fails later in Number.
    bool StartsNumber() const
    {
        const char c = Next();
        return IsDigit(c) || c == '.' || c == '-' || c == '+';
    }
    // "-1.5e3", ".5", "2."; a failed number leaves the cursor inside it.
    bool Number()
    {
        if (Next() == '-' || Next() == '+')
            ++at;
        const bool whole = Digits();
        bool fraction = false;
        if (Next() == '.') {
            ++at;
            fraction = Digits();
        }
        // Digits on one side of the point are enough, but a bare "." or "-" is not a number.
        if (!whole && !fraction)
            return false;
        if (Next() == 'e' || Next() == 'E') {
            ++at;
            if (Next() == '-' || Next() == '+')
                ++at;
            // An exponent needs digits, so "1e" fails with the cursor after the "e".
            return Digits();
        }
        return true;
    }
    // Takes a single character, because flags may be written without anything between them. In "a1
    // 1 0 0110 10" the "0110" is read as flag 0, flag 1 and the number 10.
    bool Flag()
    {
        if (Next() != '0' && Next() != '1')
            return false;
        ++at;
        return true;
    }
};

std::string Shown(const PathCursor& c)
{
    return c.AtEnd() ? std::string("the value ends") : "\"" + std::string(1, c.Next()) + "\" stands";
}

// One group of the command's numbers.
std::string PathGroup(PathCursor& c, char letter, int numbers)
{
    for (int i = 0; i < numbers; ++i) {
        // The separator is optional. "10-5" is two numbers because the sign cannot continue the
        // first, and "1.5.5" is 1.5 and .5.
        if (i > 0)
            c.SkipSeparator();
        const bool flag = Lower(letter) == 'a' && i >= kFirstArcFlag && i <= kLastArcFlag;
        if (flag ? !c.Flag() : !c.Number()) {
            if (flag)
                return "the flags of the \"" + std::string(1, letter) + "\" command are 0 or 1, but " + Shown(c) +
                       " there.";
            return "the \"" + std::string(1, letter) + "\" command takes its numbers " + std::to_string(numbers) +
                   " at a time, but " + Shown(c) + " where one should be.";
        }
    }
    return std::string();
}

} // namespace

std::string PathDataSyntax::Check(std::string_view value)
{
    PathCursor c{value};
    c.SkipSpace();
    while (!c.AtEnd()) {
        const char letter = c.Next();
        const PathCommand* command = FindPathCommand(letter);
        if (!command)
            return "expected a path command such as M, L, C or Z, but \"" + std::string(1, letter) + "\" stands there.";
        ++c.at;
        c.SkipSpace();
        // Z takes no numbers, so a number after it is met as a command letter and refused.
        if (command->numbers == 0)
            continue;
        // Groups repeat the command until the next letter.
        do {
            // Runs at least once, so a letter without numbers is an error. "L1 2 3" fails in its
            // second group, which has one number and then meets the end.
            if (std::string why = PathGroup(c, letter, command->numbers); !why.empty())
                return why;
            // A comma promises another number. "M1,2,L3,4" is refused at the "L", while "M1,2
            // L3,4" passes.
            const bool comma = c.SkipSeparator();
            if (comma && !c.StartsNumber())
                return "a comma must stand between two numbers, not before " +
                       (c.AtEnd() ? std::string("the end") : "\"" + std::string(1, c.Next()) + "\"") + ".";
        } while (c.StartsNumber());
    }
    return std::string();
}
