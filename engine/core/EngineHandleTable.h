#pragma once
// The engine's live handles. Every handle gets a new integer, counting up
// from 1 across all three kinds; an integer still alive is never handed out
// again, even after the counter wraps.

#include "engine/core/EngineRecords.h"

#include <memory>
#include <unordered_map>
#include <variant>

class EngineHandleTable {
public:
    int Add(std::shared_ptr<EngineConfiguration> configuration);
    int Add(std::shared_ptr<EngineJob> job);
    int Add(std::shared_ptr<EngineResult> result);
    bool Free(int handle);

    // The record of a handle of that kind, or null.
    EngineConfiguration* Configuration(int handle) const { return Find<EngineConfiguration>(handle).get(); }
    EngineJob* Job(int handle) const { return Find<EngineJob>(handle).get(); }
    EngineResult* Result(int handle) const { return Find<EngineResult>(handle).get(); }
    // The same as a shared reference, for a run: a handle freed meanwhile
    // (from a nested call) cannot pull the record away from it.
    template <typename T>
    std::shared_ptr<T> Share(int handle) const
    {
        return Find<T>(handle);
    }
    // 1, 2 or 3 for a live handle, else 0.
    int KindOf(int handle) const;
    int Count(int kind) const;

private:
    using Record =
        std::variant<std::shared_ptr<EngineConfiguration>, std::shared_ptr<EngineJob>, std::shared_ptr<EngineResult>>;
    int Insert(Record record);

    template <typename T>
    const std::shared_ptr<T>& Find(int handle) const
    {
        static const std::shared_ptr<T> none;
        const auto found = records_.find(handle);
        if (found == records_.end())
            return none;
        const auto* record = std::get_if<std::shared_ptr<T>>(&found->second);
        return record ? *record : none;
    }

    std::unordered_map<int, Record> records_;
    int next_ = 1;
};
