#pragma once
// FlashLineClass: one briefly highlighted editor line. Placing the cursor with
// the flash option paints the line in the flash colours; a timer of its own
// ends the highlight after the configured time. The flashes in progress are
// the items of the global owning list FlashLines, which the main window makes
// and the shutdown destroys.
//
// The flash is a mark of the editor document, so a view shows it as soon as
// the flash is added; the timer starts then too.

#include "foundation/PointerArrayManagerW.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class EditDocument;
class EditView;
class QTimer;

class FlashLineClass {
public:
    FlashLineClass();
    ~FlashLineClass();
    FlashLineClass(const FlashLineClass&) = delete;
    FlashLineClass& operator=(const FlashLineClass&) = delete;

    std::unique_ptr<QTimer> Timer;      // made when the flash starts
    QPointer<EditView> View;            // the view the line is flashed in
    QPointer<EditDocument> Document;    // the document the view showed when the flash began
    uint32_t BackColor = 0x008000;      // Windows colour values
    uint32_t TextColor = 0xFFFFFF;
    int32_t Offset = -1;                // any offset within the line
    uint8_t Done = 0;                   // the flash is over; the list drops the item at the next lookup
    uint8_t Enabled = 1;                // the timer ends the highlight when it fires

    // The document line that shows the flash, -1 while none does.
    int32_t FlashedLine = -1;
};

// The flashes in progress; null before the main window makes the list.
extern std::unique_ptr<PointerArrayManagerW> FlashLines;
// Makes the list with its delete callback (nothing when it exists).
void CreateFlashLineList();
void DestroyFlashLineList();

// The delete callback: ends the item's highlight, destroys its timer and the item.
bool DeleteFlashLineItem(void* item);

// Removes every item for the item's view and offset, appends the item and
// shows its highlight; false for a null item.
bool AddFlashLine(PointerArrayManagerW* list, FlashLineClass* item);
// The first item of that view and offset that is not done; done items met on the way are removed.
FlashLineClass* FindFlashLineAt(PointerArrayManagerW* list, const EditView* view, int32_t offset);
// The first item of that view whose offset lies on the document line; done items met on the way are removed.
FlashLineClass* FindFlashLineForLine(PointerArrayManagerW* list, const EditView* view, int32_t line);
// Removes every item of that document (before it is reloaded); true when any was removed.
bool RemoveFlashLinesForDocument(PointerArrayManagerW* list, const EditDocument* document);
// Removes every item of that view (when it switches documents); true when any was removed.
bool RemoveFlashLinesForView(PointerArrayManagerW* list, const EditView* view);
// Starts the item's timer (interval: the flash time of the settings) unless it has one.
void StartFlashTimer(FlashLineClass* item);
// The timer's event: the flash is done; its highlight ends.
void FlashLineTimer(FlashLineClass* item);
