// The options dialog edits a copy of the options and hands back the edits,
// and can be found by other processes while it is open.

#include "engine/core/EngineOptionsDialog.h"
#include "engine/ZovEngineApi.h"
#include "platform/LocalWindowName.h"

#include "support/ApplicationEnvironment.h"
#include "support/ScopedVariable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocalSocket>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zovengine;

namespace {

// Builds EngineOptionsDialog directly, without going through the engine's exports. One test edits
// widgets found by caption or content and reads the outcome through Options(); the other probes a
// local socket before, while and after the dialog is shown. Both need a QApplication, which the
// environment registered here supplies; registering it at namespace scope puts it in place before
// a test builds its first widget.
[[maybe_unused]] testing::Environment* const g_application =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment<>);

// Compares the start of the caption after dropping the '&' shortcut marks, so a mark inside a word
// does not hide the box. The result is null when nothing fits, and callers use it directly, so the
// caption they pass has to exist.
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
    // The date field is recognised by its content, the default date format. The check on
    // timeFormat below shows that the time field was not changed along with it.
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

TEST(EngineOptionsDialogTest, OtherProcessesFindTheOpenDialogByItsWindowName)
{
    QTemporaryDir runtime;
    const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString name = LocalWindowName(QStringLiteral("TValOptionsForm"));
    auto reaches = [&] {
        QLocalSocket probe;
        probe.connectToServer(name);
        const bool connected = probe.waitForConnected(500);
        if (connected) {
            probe.write("activate");
            probe.waitForBytesWritten(500);
        }
        return connected;
    };

    EngineOptionsDialog dialog(EngineOptions::Defaults(), nullptr);
    EXPECT_FALSE(reaches());
    dialog.show();
    // Connecting needs only a listening socket, so this succeeds before the event loop turns. The
    // events are then processed while the dialog is still open, which lets it deal with the probe
    // before it is hidden.
    EXPECT_TRUE(reaches());
    QCoreApplication::processEvents();
    dialog.hide();
    EXPECT_FALSE(reaches());
}
