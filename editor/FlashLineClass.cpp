/*
 * Runs a flash from its mark in the document to its end. AddFlashLine puts an item in the list,
 * marks its line and starts a timer; the timer sets Done and, if Enabled, clears the mark, but
 * leaves the item in the list. FindLive drops such items during lookups, and the other removals go
 * through RemoveItems. Destroying an item through DeleteFlashLineItem also clears its mark, so a
 * flash cut short leaves no coloured line.
 */
#include "editor/FlashLineClass.h"

#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WinColor.h"

#include <QTimer>

#include <functional>

std::unique_ptr<PointerArrayManagerW> FlashLines;

namespace {

constexpr int kDefaultFlashMilliseconds = 500;

FlashLineClass* ItemAt(PointerArrayManagerW* list, uint32_t index)
{
    return static_cast<FlashLineClass*>(list->getItem(index));
}

void EndHighlight(FlashLineClass& item)
{
    if (item.Document && item.FlashedLine >= 0)
        item.Document->setLineFlash(item.FlashedLine, false);
    // A flash that ran its course gets here twice, from the timer and from deletion; -1 makes the
    // second call do nothing.
    item.FlashedLine = -1;
}

// Removes (and destroys) the items that `remove` names; true when any went.
bool RemoveItems(PointerArrayManagerW* list, const std::function<bool(const FlashLineClass&)>& remove)
{
    bool removed = false;
    // Counting down keeps the indexes still to visit valid after a removal: three items are
    // visited as 2, 1, 0, and a null list ends at once.
    for (uint32_t index = list ? list->getCount() : 0; index-- > 0;) {
        if (const FlashLineClass* item = ItemAt(list, index); item && remove(*item)) {
            list->removeAt(index, true);
            removed = true;
        }
    }
    return removed;
}

// The first live item that `matches` names; done items before it are removed on the way.
FlashLineClass* FindLive(PointerArrayManagerW* list, const std::function<bool(const FlashLineClass&)>& matches)
{
    if (!list)
        return nullptr;
    for (uint32_t index = 0; index < list->getCount();) {
        FlashLineClass* item = ItemAt(list, index);
        if (item && item->Done) {
            list->removeAt(index, true);
            // The index stays, since the next item has moved into this slot.
            continue;
        }
        if (item && matches(*item))
            return item;
        ++index;
    }
    return nullptr;
}

} // namespace

// Defined here, where QTimer is complete: the header only declares it, and unique_ptr needs the
// full type to destroy it.
FlashLineClass::FlashLineClass() = default;

FlashLineClass::~FlashLineClass() = default;

void CreateFlashLineList()
{
    if (!FlashLines)
        FlashLines = std::make_unique<PointerArrayManagerW>(DeleteFlashLineItem);
}

void DestroyFlashLineList() { FlashLines.reset(); }

bool DeleteFlashLineItem(void* item)
{
    auto* flash = static_cast<FlashLineClass*>(item);
    if (!flash)
        return false;
    EndHighlight(*flash);
    delete flash;
    return true;
}

bool AddFlashLine(PointerArrayManagerW* list, FlashLineClass* item)
{
    if (!item || !list)
        return false;
    // Must come before the push, or the new item would match itself and be destroyed.
    RemoveItems(list, [&](const FlashLineClass& other) {
        return other.View == item->View && other.Offset == item->Offset;
    });
    list->push(item);
    if (item->View && item->Document && item->Offset >= 0) {
        item->FlashedLine = item->Document->lineFromOffset(item->Offset);
        item->View->setFlashColors(platform::ColorFromWinColor(item->BackColor),
                                   platform::ColorFromWinColor(item->TextColor));
        item->Document->setLineFlash(item->FlashedLine, true);
        StartFlashTimer(item);
    }
    return true;
}

FlashLineClass* FindFlashLineAt(PointerArrayManagerW* list, const EditView* view, int32_t offset)
{
    return FindLive(list, [&](const FlashLineClass& item) { return item.View == view && item.Offset == offset; });
}

FlashLineClass* FindFlashLineForLine(PointerArrayManagerW* list, const EditView* view, int32_t line)
{
    return FindLive(list, [&](const FlashLineClass& item) {
        return item.View == view && item.Document && item.Document->lineFromOffset(item.Offset) == line;
    });
}

bool RemoveFlashLinesForDocument(PointerArrayManagerW* list, const EditDocument* document)
{
    return RemoveItems(list, [&](const FlashLineClass& item) { return item.Document == document; });
}

bool RemoveFlashLinesForView(PointerArrayManagerW* list, const EditView* view)
{
    return RemoveItems(list, [&](const FlashLineClass& item) { return item.View == view; });
}

void StartFlashTimer(FlashLineClass* item)
{
    if (!item || item->Timer)
        return;
    item->Timer = std::make_unique<QTimer>();
    item->Timer->setSingleShot(true);
    item->Timer->setInterval(prg && prg->Config ? prg->Config->EditorFocusTime : kDefaultFlashMilliseconds);
    // The bare pointer holds because the item owns the timer: destroying the item destroys the
    // timer and its connection.
    QObject::connect(item->Timer.get(), &QTimer::timeout, [item] { FlashLineTimer(item); });
    item->Timer->start();
}

void FlashLineTimer(FlashLineClass* item)
{
    // Only marked here: removing the item would destroy the timer while its own signal is still
    // being delivered.
    item->Done = 1;
    // The mark belongs to the document the flash began in, whichever document its view shows now.
    if (item->Enabled)
        EndHighlight(*item);
}
