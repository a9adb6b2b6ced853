#pragma once
// The two drivers that hand work to the validator engine: validating a
// document (or a file on disk) and keeping the result with the document, and
// running one of the engine's processing tools on the current document (or a
// file) with its output as a new version of the document. Each run makes one
// engine job, sends the text line by line, runs the job with the
// configuration handle and frees the job; the engine runs synchronously.

#include <cstdint>

class EditDocument;
class QLabel;
class QWidget;
class fileinfoclass;

// Options of ValidateDocument.
enum : uint32_t {
    kValidateQuiet = 0x2,             // no status texts
    kValidateExternalFile = 0x4,      // the input is volatileclass::ExternalFile; the document may be null
    kValidateNoSummary = 0x8,
    kValidateClearJobFlag = 0x20,     // the job flag zovengine::kClearedOnRequest cleared
    kValidateSetJobFlag = 0x40,       // the job flag zovengine::kSetOnRequest set
};
// Modes of ValidateDocument besides the engine's own modes (0 and up).
enum : int { kSpecialValidation = -2, kDocumentsOwnMode = -1 };

// 0 validated; -1 no job handle; -2 a job setting failed; -3 the run failed;
// -6 the input could not be set; -7 no document and no file input;
// kValidationCancelled the user gave the run up (Esc): nothing changed.
inline constexpr int kValidationCancelled = -10;
int ValidateDocument(fileinfoclass* document, int mode, uint32_t options);

// Flags of RunProcessingTool.
enum : uint32_t {
    kToolNewVersion = 0x1,   // the output becomes a new version of the document
    kToolQuiet = 0x2,
    kToolExternalFile = 0x4, // the input is volatileclass::ExternalFile (no question before the tidy tools)
};

// 0 done; 1 the user declined; -1 no job handle; -2 the job kind was refused;
// -3 the run failed; -4 no memory for the new version; -5 no current
// document; -6 another job setting failed; -7 the tool reported an error or
// its output could not be read. A null owner means the main window.
int RunProcessingTool(QWidget* owner, int tool, uint32_t flags);

// Sends the document's lines to the job, after discarding what it had.
void SendDocumentLines(const EditDocument* document, int32_t job);

// Validates the file validated last: 0, or 1 (after telling the user) when there is none.
int RevalidatePreviousDocument();

// Flags of SetResultsPaneStatus.
inline constexpr uint32_t kAllResultsPanes = 0x1;   // every placeholder of the main window; the pane is not used
inline constexpr uint32_t kProblemOccurred = 0x2;   // "A problem occurred." instead of "Validating..."
inline constexpr uint32_t kRunCancelled = 0x4;      // the text of a page with no result yet, as before the run
// Sets a results page's placeholder text and repaints it at once. 1 done (0
// for kAllResultsPanes), -1 for a null pane.
int SetResultsPaneStatus(QLabel* pane, uint32_t flags);
