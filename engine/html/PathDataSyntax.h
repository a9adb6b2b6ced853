#pragma once
// The path data of an SVG path's "d": commands, each followed by groups of
// numbers, with white space and commas between them as drawing programs
// write them.

#include <string>
#include <string_view>

class PathDataSyntax {
public:
    // Why the path data is wrong, in a sentence for the end of a "Bad value"
    // message, or nothing when it is right; empty data draws nothing and is right.
    static std::string Check(std::string_view value);
};
