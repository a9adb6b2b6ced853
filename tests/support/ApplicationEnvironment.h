#pragma once
// A QApplication for a whole test program, on the offscreen platform unless
// another is asked for. It is destroyed before the process ends, so nothing
// it holds counts as a leak. A test program registers it once:
//
//     [[maybe_unused]] testing::Environment* const g_application =
//         testing::AddGlobalTestEnvironment(new ApplicationEnvironment("my_tests"));

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

class ApplicationEnvironment : public testing::Environment {
public:
    explicit ApplicationEnvironment(const char* programName)
    {
        std::strncpy(name_, programName, sizeof name_ - 1);
    }

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = {};
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};
