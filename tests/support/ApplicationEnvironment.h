#pragma once
// One widget application for a whole test executable (offscreen unless the
// environment says otherwise). Including this header is enough.

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline constexpr char kClosedUpdateServer[] = "http://127.0.0.1:9";

template <class Application = QApplication>
class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // An update check that a test reaches goes to a closed local port,
        // never to the maker's server; tests of the check name their own.
        qputenv("ZOV_UPDATE_SERVER", kClosedUpdateServer);
        // The sockets by which the editor and the engine's options window are
        // found are named in the runtime folder: each test program has its
        // own, so programs running side by side (or the user's own editor)
        // never answer for each other.
        if (runtime_.isValid())
            qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        application_ = std::make_unique<Application>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "tests";
    char* argv_[2] = {name_, nullptr};
    QTemporaryDir runtime_;
    std::unique_ptr<Application> application_;
};
