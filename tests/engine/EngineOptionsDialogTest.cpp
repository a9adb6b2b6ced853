// The options dialog edits a copy of the options and hands back the edits.

#include "engine/EngineOptionsDialog.h"
#include "engine/ZovEngineApi.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace zovengine;

namespace {

class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = "engine_unit_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const g_application =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

QCheckBox* Box(EngineOptionsDialog& dialog, const QString& caption)
{
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->text().remove(QLatin1Char('&')).startsWith(caption))
            return box;
    }
    return nullptr;
}

} // namespace

TEST(EngineOptionsDialogTest, EditsComeBackAsNewOptions)
{
    const EngineOptions original = EngineOptions::Defaults();
    EngineOptionsDialog dialog(original, nullptr);
    EXPECT_EQ(dialog.Options(), original) << "nothing edited, nothing changed";

    dialog.ShowPage(8);
    EXPECT_EQ(dialog.findChild<QTabWidget*>()->tabText(dialog.findChild<QTabWidget*>()->currentIndex()),
              QStringLiteral("Tools"));

    Box(dialog, QStringLiteral("CSS syntax checking"))->setChecked(false);
    Box(dialog, QStringLiteral("Enable logging"))->setChecked(true);
    Box(dialog, QStringLiteral("Use a proxy server"))->setChecked(true);
    const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        if (edit->text() == QString::fromStdU16String(original.dateFormat))
            edit->setText(QStringLiteral("yyyy"));
    }
    const EngineOptions edited = dialog.Options();
    EXPECT_FALSE(edited.FlagSet(kCssChecks, 1));
    EXPECT_TRUE(edited.FlagSet(kLogging, 8));
    EXPECT_EQ(edited.proxyFlags & 1, 1);
    EXPECT_EQ(edited.dateFormat, u"yyyy");
    EXPECT_EQ(edited.timeFormat, original.timeFormat);
    EXPECT_EQ(edited.flags.at(kJavaScriptLint), original.flags.at(kJavaScriptLint)) << "other bits stay";
}
