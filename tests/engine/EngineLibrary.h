#pragma once
// Loads the built engine library with dlopen, as the editor does, binds its
// 54 exports by name, and offers the few steps most engine tests share.

#include "engine/ZovEngineApi.h"

#include "platform/RegistryTestSupport.h"
#include "support/ApplicationEnvironment.h"

#include <QApplication>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace enginetest {

using zovengine::EngineFunctionTable;

// A QApplication for the dialogs and the desktop services.
inline testing::Environment* const g_application = testing::AddGlobalTestEnvironment(new ApplicationEnvironment<>);

// Binds every export of the library at `path`; names that do not resolve stay null.
inline EngineFunctionTable Bind(void* module)
{
    EngineFunctionTable table;
#define ZOV_TEST_BIND(name) table.name = reinterpret_cast<decltype(table.name)>(dlsym(module, #name));
    ZOV_ENGINE_EXPORTS(ZOV_TEST_BIND)
#undef ZOV_TEST_BIND
    return table;
}

inline void* Open(const std::string& path)
{
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    return module;
}

// The library of the build tree's program folder.
inline const EngineFunctionTable& Engine()
{
    static const EngineFunctionTable table = Bind(Open(ZOV_ENGINE_LIBRARY));
    return table;
}

// A copy of the library and its worker in `folder`, loaded apart from Engine().
// The library keeps its own settings store, read from the folders the first
// call that needs it finds; a test that looks at the stored options needs a
// copy of its own, or it would see the store of whichever test came first.
inline EngineFunctionTable PrivateEngine(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZOV_ENGINE_LIBRARY, folder / "zovvalidatorliteV110.dll");
    std::filesystem::copy_file(ZOV_ENGINE_WORKER, folder / "zovvalidatorworker");
    return Bind(Open((folder / "zovvalidatorliteV110.dll").string()));
}

inline std::u16string U(const QString& text)
{
    return text.toStdU16String();
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    return RegistryFolders::ReadText(path);
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    RegistryFolders::WriteText(path, bytes);
}

inline std::filesystem::path Fixture(const char* name)
{
    return std::filesystem::path(ENGINE_TEST_DATA) / name;
}

// A text split into lines as the editor sends them (CR LF, LF or CR end a line).
inline std::vector<std::u16string> Lines(const std::string& utf8)
{
    std::vector<std::u16string> lines;
    for (const QString& line : QString::fromUtf8(utf8).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        lines.push_back(U(line));
    return lines;
}

struct Message {
    int type = 0;
    int line = 0;
    int character = 0;
    int span = 0;
    int flags = 0;
    std::u16string text;
};

// The messages of a result, read back as the editor reads them.
inline std::vector<Message> ReadMessages(const EngineFunctionTable& engine, int result)
{
    std::vector<Message> messages;
    const int count = engine.ZOVGetIntegerEZ(result, zovengine::kMessageCount);
    for (int i = 1; i <= count; ++i) {
        Message message;
        message.type = engine.ZOVGetInteger2EZ(result, zovengine::kMessageType, i);
        message.line = engine.ZOVGetInteger2EZ(result, zovengine::kMessageLine, i);
        message.character = engine.ZOVGetInteger2EZ(result, zovengine::kMessageCharacter, i);
        message.span = engine.ZOVGetInteger2EZ(result, zovengine::kMessageSpan, i);
        message.flags = engine.ZOVGetInteger2EZ(result, zovengine::kMessageFlags, i);
        const char16_t* text = engine.ZOVGetString2W(result, zovengine::kMessageText, i);
        message.text = text ? text : u"";
        messages.push_back(std::move(message));
    }
    return messages;
}

inline std::vector<std::u16string> ReadOutput(const EngineFunctionTable& engine, int result)
{
    std::vector<std::u16string> lines;
    const int count = engine.ZOVGetIntegerEZ(result, zovengine::kOutputLineCount);
    for (int i = 0; i < count; ++i) {
        const char16_t* line = engine.ZOVGetString2W(result, zovengine::kOutputLine, i);
        lines.push_back(line ? line : u"");
    }
    return lines;
}

// A configuration handle and a job of one kind with the lines sent; the run's
// result handle (or its failure) and the messages are kept.
class EngineRun {
public:
    explicit EngineRun(const EngineFunctionTable& engine = Engine()) : engine_(engine)
    {
        configuration = engine_.ZOVGetNewHandle(zovengine::kConfigurationHandle);
    }

    int Job(int kind)
    {
        const int job = engine_.ZOVGetNewHandle(zovengine::kJobHandle);
        EXPECT_EQ(engine_.ZOVSetInteger(job, zovengine::kJobKind, kind), 0);
        return job;
    }

    // Sends the lines, runs the job and frees it; returns the result (or failure).
    int Run(int kind, const std::vector<std::u16string>& lines, const char16_t* name = u"test.html")
    {
        const int job = Job(kind);
        engine_.ZOVSetInteger(job, zovengine::kDiscardText, 0);
        for (const std::u16string& line : lines)
            engine_.ZOVSetStringW(job, zovengine::kTextLine, line.c_str());
        engine_.ZOVSetFlag(job, zovengine::kJobFlags, zovengine::kTextByLines, 1);
        engine_.ZOVSetStringW(job, zovengine::kInputName, name);
        result = engine_.ZOVRunJob(nullptr, configuration, job, 0);
        EXPECT_EQ(engine_.ZOVFreeHandle(job, 0), 0);
        if (result >= 0)
            messages = ReadMessages(engine_, result);
        return result;
    }

    // Counts 6000, 6001, 6007, 6008 against the messages of each type.
    void ExpectCountsMatchMessages() const
    {
        std::map<int, int> byType;
        for (const Message& message : messages) {
            EXPECT_GE(message.type, 1);
            EXPECT_LE(message.type, 4);
            ++byType[message.type];
        }
        EXPECT_EQ(engine_.ZOVGetIntegerEZ(result, zovengine::kErrorCount), byType[zovengine::kError]);
        EXPECT_EQ(engine_.ZOVGetIntegerEZ(result, zovengine::kWarningCount), byType[zovengine::kWarning]);
        EXPECT_EQ(engine_.ZOVGetIntegerEZ(result, zovengine::kMessageTypeCount), byType[zovengine::kMessage]);
        EXPECT_EQ(engine_.ZOVGetIntegerEZ(result, zovengine::kCommentCount), byType[zovengine::kComment]);
    }

    int Count(int type) const
    {
        int count = 0;
        for (const Message& message : messages)
            count += message.type == type;
        return count;
    }

    const EngineFunctionTable& engine_;
    int configuration = -1;
    int result = -1;
    std::vector<Message> messages;
};

} // namespace enginetest
