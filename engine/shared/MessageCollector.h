#pragma once
// Gathers the messages of one check and turns their positions into the
// editor's lines and UTF-16 columns, in document order.
//
// Checks report byte offsets (or, for the markup library, a line and a code
// point column); positions are resolved together at the end, sorted, so the
// cost stays linear however many messages a document gets.

#include "engine/shared/TextPositions.h"
#include "engine/worker/WorkerProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MessageCollector {
public:
    // More messages than this end in one closing notice.
    static constexpr size_t kMessageLimit = 1000000;

    explicit MessageCollector(TextPositions& positions) : positions_(positions) {}

    // A message about `length` bytes from `offset`.
    void AddAt(size_t offset, size_t length, int32_t type, uint32_t source, std::string_view text);
    // A message at a 1-based line and code point column; a span is measured
    // when the column holds a tag.
    void AddAtColumn(int line, int column, int32_t type, uint32_t source, std::string_view text);
    // A message about the whole document.
    void AddGeneral(int32_t type, uint32_t source, std::string_view text);

    bool Full() const { return pending_.size() >= kMessageLimit; }
    size_t Count() const { return pending_.size(); }

    // The messages in document order, messages without a position last;
    // their texts go to `texts`.
    std::vector<WorkerMessage> Finish(std::string& texts);

private:
    static constexpr size_t kNoOffset = size_t(-1);
    struct Pending {
        size_t offset = kNoOffset;
        size_t length = 0;
        int line = 0;   // for AddAtColumn, until resolved
        int column = 0;
        bool measureTag = false;
        WorkerMessage message;
    };

    bool Admit();
    WorkerMessage Message(int32_t type, uint32_t source, std::string_view text);
    void ResolveColumns();
    size_t TagLength(size_t offset) const;

    TextPositions& positions_;
    std::vector<Pending> pending_;
    std::string texts_;
    bool limitReported_ = false;
};
