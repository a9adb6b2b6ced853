#pragma once
// What the engine's three kinds of handle stand for: a configuration, a job
// being set up, and the result of a run.

#include "engine/core/EngineOptions.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

struct EngineConfiguration {
    EngineOptions options = EngineOptions::Defaults();
    std::u16string clientName;
    bool htmlConfigurationLoaded = false;
};

struct EngineJob {
    int32_t kind = zovengine::kValidateHtml;
    std::map<int, uint32_t> flags; // 2000, 2002
    int32_t mode = 0;
    int32_t codePage = -1;
    std::string text; // the lines sent so far, UTF-8, joined by line feeds
    size_t lineCount = 0;
    int32_t nextLineLength = -1; // 8003 for the next 8002 line; -1: up to its first NUL
    std::u16string inputName; // 8000
    std::u16string baseUrl;   // 8004
    std::u16string httpCharset;
    std::u16string contentType;
    std::vector<std::u16string> headerLines;

    uint32_t Flags(int id) const
    {
        const auto found = flags.find(id);
        return found == flags.end() ? 0 : found->second;
    }
    bool InputIsFile() const { return (Flags(zovengine::kJobFlags) & zovengine::kInputIsFile) != 0; }
};

struct EngineMessage {
    int32_t type = zovengine::kError;
    int32_t line = 0;
    int32_t character = 0;
    int32_t span = 0;
    uint32_t flags = 0;
    size_t textOffset = 0; // into the result's text store
};

struct EngineResult {
    std::vector<EngineMessage> messages;
    // The messages' texts one after another, each ended by a NUL, so a text
    // is handed out as a pointer into it and many messages cost one allocation.
    std::u16string texts;
    int32_t counts[5] = {}; // by message type 1 to 4
    uint32_t outcomeFlags = 0;
    uint32_t failureFlags = 0;
    uint32_t resultFlags = 0;
    int32_t changedCount = 0;
    bool hasOutput = false;
    std::vector<std::u16string> outputLines;

    // Appends a message whose text is added to the store by `addText`.
    template <typename AddText>
    void AddMessage(EngineMessage message, AddText&& addText)
    {
        message.textOffset = texts.size();
        addText(texts);
        texts += u'\0';
        messages.push_back(message);
    }
    const char16_t* Text(const EngineMessage& message) const { return texts.c_str() + message.textOffset; }

    void Count()
    {
        std::fill(std::begin(counts), std::end(counts), 0);
        for (const EngineMessage& message : messages)
            ++counts[message.type];
    }
};
