/*
 * Queues messages that carry a byte offset, a line and column, or no position, and turns them into
 * one sorted list. Each way of adding passes Admit first, then Message, which stores the text in
 * one shared string. Finish resolves the columns to offsets, sorts by offset and only then
 * computes the editor's positions, so that the cursors in positions_ mostly move forward.
 */
#include "engine/shared/MessageCollector.h"

#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <numeric>

namespace {
// A tag longer than this is not highlighted whole.
constexpr size_t kLongestMeasuredTag = 2000;
} // namespace

// The message refers to its text by start and length in texts_, so the start must be taken before
// the append. With 10 bytes stored, a 5-byte text gets start 10 and length 5.
WorkerMessage MessageCollector::Message(int32_t type, uint32_t source, std::string_view text)
{
    WorkerMessage message{type, 0, 0, 0, source, uint32_t(texts_.size()), uint32_t(text.size())};
    texts_.append(text);
    return message;
}

// The notice is pushed past the limit, so the queue can hold kMessageLimit + 1 entries. Having no
// offset and being queued last, it also ends the sorted list.
bool MessageCollector::Admit()
{
    if (pending_.size() < kMessageLimit)
        return true;
    if (!limitReported_) {
        limitReported_ = true;
        Pending notice;
        notice.message = Message(zovengine::kMessage, zovengine::kFromEngine,
                                 "There are more than " + std::to_string(kMessageLimit) +
                                     " messages; the rest were not reported.");
        pending_.push_back(std::move(notice));
    }
    return false;
}

void MessageCollector::AddAt(size_t offset, size_t length, int32_t type, uint32_t source, std::string_view text)
{
    if (!Admit())
        return;
    Pending item;
    // An offset beyond the text means its end; this also keeps a positioned message from being
    // mistaken for kNoOffset.
    item.offset = std::min(offset, positions_.Text().size());
    item.length = length;
    item.message = Message(type, source, text);
    pending_.push_back(std::move(item));
}

void MessageCollector::AddAtColumn(int line, int column, int32_t type, uint32_t source, std::string_view text)
{
    if (line <= 0) {
        AddGeneral(type, source, text);
        return;
    }
    if (!Admit())
        return;
    Pending item;
    item.line = line;
    item.column = std::max(column, 1);
    item.measureTag = true;
    item.message = Message(type, source, text);
    pending_.push_back(std::move(item));
}

void MessageCollector::AddGeneral(int32_t type, uint32_t source, std::string_view text)
{
    if (!Admit())
        return;
    Pending item;
    item.message = Message(type, source, text);
    pending_.push_back(std::move(item));
}

// Counts from '<' through the first '>': "<p>" at offset 5 gives 3. It gives 0 when a line feed,
// another '<' or the length limit comes first, and the message then has no span.
size_t MessageCollector::TagLength(size_t offset) const
{
    std::string_view text = positions_.Text();
    if (offset >= text.size() || text[offset] != '<')
        return 0;
    const size_t limit = std::min(text.size(), offset + kLongestMeasuredTag);
    for (size_t i = offset + 1; i < limit; ++i) {
        if (text[i] == '>')
            return i + 1 - offset;
        if (text[i] == '\n' || text[i] == '<')
            break;
    }
    return 0;
}

// Visits the entries by line and column so the cursor in positions_ need not restart for each one.
// Only indices are sorted; pending_ keeps the order of arrival, which breaks ties in Finish.
void MessageCollector::ResolveColumns()
{
    std::vector<size_t> order;
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].line > 0)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const Pending& x = pending_[a];
        const Pending& y = pending_[b];
        return x.line != y.line ? x.line < y.line : x.column < y.column;
    });
    for (size_t index : order) {
        Pending& item = pending_[index];
        item.offset = positions_.OffsetOfCodePointColumn(item.line, item.column);
        if (item.measureTag)
            item.length = TagLength(item.offset);
    }
}

std::vector<WorkerMessage> MessageCollector::Finish(std::string& texts)
{
    ResolveColumns();
    std::vector<size_t> order(pending_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // kNoOffset is the largest size_t, so messages without a position sort last.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return pending_[a].offset < pending_[b].offset; });

    std::vector<WorkerMessage> messages;
    messages.reserve(pending_.size());
    for (size_t index : order) {
        Pending& item = pending_[index];
        WorkerMessage& message = item.message;
        if (item.offset != kNoOffset) {
            message.line = positions_.LineOfOffset(item.offset);
            message.character = positions_.Utf16Column(item.offset);
            message.span = item.length ? positions_.Utf16Length(item.offset, item.offset + item.length) : 0;
        }
        messages.push_back(message);
    }
    pending_.clear();
    texts = std::move(texts_);
    // A moved-from string has unspecified content; clearing it makes later text starts count from
    // 0 again.
    texts_.clear();
    return messages;
}
