#include "gui/PanelSizes.h"

#include <algorithm>

namespace {

// A panel docked above or below the editors takes this share of their
// height; the message window, which holds a line or two, takes less.
constexpr double kMessagePanelShare = 0.15;
constexpr double kPanelShare = 0.25;
// Below this it is raised, in an editor area high enough to give it.
constexpr int kDockedMinimumHeight = 100;
constexpr int kAreaHighEnoughForMinimum = 200;

} // namespace

int ResultsHeightLimit(int areaHeight)
{
    return std::max(kResultsMinimumHeight, int(kResultsMostOfArea * areaHeight));
}

int ClampResultsHeight(int height, int areaHeight)
{
    height = std::max(height, kResultsMinimumHeight);
    if (areaHeight > 0)
        height = std::min(height, int(kResultsMostOfArea * areaHeight));
    return height;
}

int DockedPanelSize(DockPlace place, bool messagePanel, QSize editors, int resultsWidth)
{
    switch (place) {
    case DockPlace::EditorTop:
    case DockPlace::EditorBottom: {
        int height = int(editors.height() * (messagePanel ? kMessagePanelShare : kPanelShare));
        if (height < kDockedMinimumHeight && editors.height() >= kAreaHighEnoughForMinimum)
            height = kDockedMinimumHeight;
        return height;
    }
    case DockPlace::EditorLeft:
    case DockPlace::EditorRight: return editors.width() / 4;
    case DockPlace::BesideResults: return resultsWidth / 4;
    case DockPlace::Floating: break;
    }
    return 0;
}
