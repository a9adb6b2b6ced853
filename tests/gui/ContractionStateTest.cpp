// The editing component's map of document lines to display lines. It keeps no
// tables while every line is one visible row; the first wrapped or hidden line
// builds them for the whole text at once. What it builds must answer exactly
// as tables grown a line at a time do, then and through later edits.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform.h"
#include "Position.h"
#include "ContractionState.h"

#include <gtest/gtest.h>

namespace {

using Scintilla::ContractionStateCreate;
using Scintilla::IContractionState;
using MapLine = ::Sci::Line;

// Every answer the map gives, line by line and row by row, as text, so that a
// difference names where it is.
std::string ContractionAnswers(const IContractionState& map)
{
    std::string out = "lines " + std::to_string(map.LinesInDoc()) + " rows " +
                      std::to_string(map.LinesDisplayed()) + "\n";
    for (MapLine line = 0; line < map.LinesInDoc(); line++) {
        out += std::to_string(line) + ": h" + std::to_string(map.GetHeight(line)) + " v" +
               std::to_string(map.GetVisible(line)) + " e" + std::to_string(map.GetExpanded(line)) + " d" +
               std::to_string(map.DisplayFromDoc(line)) + "-" + std::to_string(map.DisplayLastFromDoc(line)) +
               " n" + std::to_string(map.ContractedNext(line)) + "\n";
    }
    for (MapLine row = 0; row <= map.LinesDisplayed(); row++)
        out += "row " + std::to_string(row) + " -> " + std::to_string(map.DocFromDisplay(row)) + "\n";
    return out;
}

// The map with its tables made while it had one line, and every other line
// inserted into them one at a time.
std::unique_ptr<IContractionState> ContractionGrownLineByLine(bool large, MapLine lines)
{
    auto map = ContractionStateCreate(large);
    map->SetHeight(0, 2);
    map->SetHeight(0, 1);
    for (MapLine line = 1; line < lines; line++)
        map->InsertLines(line, 1);
    return map;
}

// The map of a text loaded first, whose tables the first wrapped line builds.
std::unique_ptr<IContractionState> ContractionBuiltAtOnce(bool large, MapLine lines, MapLine firstWrapped)
{
    auto map = ContractionStateCreate(large);
    map->InsertLines(0, lines - 1);
    map->SetHeight(firstWrapped, 3);
    return map;
}

TEST(ContractionState, TablesBuiltForTheWholeTextAnswerAsTablesGrownLineByLine)
{
    struct Case {
        bool large;
        MapLine lines;
        MapLine firstWrapped;
    };
    const Case cases[] = {
        {false, 1, 0}, {false, 2, 1}, {false, 7, 3}, {true, 7, 6}, {false, 200, 0}, {true, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lines " + std::to_string(c.lines) + (c.large ? " large" : ""));
        auto built = ContractionBuiltAtOnce(c.large, c.lines, c.firstWrapped);
        auto grown = ContractionGrownLineByLine(c.large, c.lines);
        grown->SetHeight(c.firstWrapped, 3);
        ASSERT_EQ(ContractionAnswers(*built), ContractionAnswers(*grown));

        // The same edits on both: rows, folds, lines added and taken away.
        // Every line keeps the rows it was last given, shown or hidden, until
        // everything is shown anew at one row each.
        std::vector<int> rows(static_cast<size_t>(c.lines), 1);
        rows[static_cast<size_t>(c.firstWrapped)] = 3;
        std::mt19937 random(static_cast<uint32_t>(c.lines));
        for (int step = 0; step < 200; step++) {
            const MapLine count = built->LinesInDoc();
            const MapLine line = std::uniform_int_distribution<MapLine>(0, count - 1)(random);
            const int kind = std::uniform_int_distribution<int>(0, 5)(random);
            const auto play = [&](IContractionState& map) {
                switch (kind) {
                case 0: map.SetHeight(line, 1 + step % 4); break;
                case 1: map.SetVisible(line, std::min(line + 3, count - 1), step % 3 == 0); break;
                case 2: map.SetExpanded(line, step % 2 == 0); break;
                case 3: map.InsertLines(line, 1 + step % 3); break;
                case 4: if (count > 2) map.DeleteLines(line, std::min<MapLine>(2, count - 1 - line)); break;
                default: map.ShowAll(); break;
                }
            };
            play(*built);
            play(*grown);
            const auto at = rows.begin() + line;
            switch (kind) {
            case 0: *at = 1 + step % 4; break;
            case 3: rows.insert(at, static_cast<size_t>(1 + step % 3), 1); break;
            case 4: if (count > 2) rows.erase(at, at + std::min<MapLine>(2, count - 1 - line)); break;
            case 5: std::fill(rows.begin(), rows.end(), 1); break;
            default: break;
            }
            ASSERT_EQ(ContractionAnswers(*built), ContractionAnswers(*grown)) << "after step " << step;
            for (MapLine each = 0; each < built->LinesInDoc(); each++)
                ASSERT_EQ(built->GetHeight(each), rows[static_cast<size_t>(each)]) << "line " << each << " after step " << step;
        }
    }
}

}
