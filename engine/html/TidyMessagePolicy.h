#pragma once
// Which of the markup library's reports reach the user. The library judges
// pages by an older idea of HTML and narrates its own repairs; the engine's
// own checks follow the current standard. A report is shown only when it
// tells a web developer something true that those checks do not.

#include <cstdint>

class TidyMessagePolicy {
public:
    enum class Verdict : uint8_t {
        Keep,            // shown
        Drop,            // never shown: repair narration, outdated rules, or our checks judge it
        DropWhenCovered, // a true finding, shown only where our checks say nothing on its line
    };

    // The verdict for a report code of the library; its accessibility checks are kept.
    static Verdict For(unsigned code);
    // True when the table names the code; every report code the library can give is named.
    static bool Listed(unsigned code);
};
