/*
 * Keeps configurations, jobs and results in one map under integers from a single counter, which
 * the Add overloads reach through Insert; erasing an entry drops the table's share of the record.
 */
#include "engine/core/EngineHandleTable.h"

#include <climits>

int EngineHandleTable::Insert(Record record)
{
    // After the wrap from INT_MAX to 1 the counter can meet live handles: with 1 and 2 alive it
    // moves on to 3.
    while (records_.contains(next_))
        next_ = next_ == INT_MAX ? 1 : next_ + 1;
    const int handle = next_;
    next_ = next_ == INT_MAX ? 1 : next_ + 1;
    records_.emplace(handle, std::move(record));
    return handle;
}

int EngineHandleTable::Add(std::shared_ptr<EngineConfiguration> configuration)
{
    return Insert(std::move(configuration));
}

int EngineHandleTable::Add(std::shared_ptr<EngineJob> job)
{
    return Insert(std::move(job));
}

int EngineHandleTable::Add(std::shared_ptr<EngineResult> result)
{
    return Insert(std::move(result));
}

bool EngineHandleTable::Free(int handle)
{
    return records_.erase(handle) == 1;
}

int EngineHandleTable::KindOf(int handle) const
{
    const auto found = records_.find(handle);
    // The kind follows the order of the alternatives in Record, so reordering them would renumber
    // the kinds.
    return found == records_.end() ? 0 : int(found->second.index()) + 1;
}

int EngineHandleTable::Count(int kind) const
{
    int count = 0;
    for (const auto& [handle, record] : records_)
        count += kind == 0 || int(record.index()) + 1 == kind;
    return count;
}
