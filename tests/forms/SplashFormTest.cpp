// The splash window of the start-up and where the start-up texts go.

#include "editor/StartupChecks.h"
#include "forms/TSplashForm.h"
#include "foundation/NetworkConfigClassW.h"
#include "mainform/ElidedLabel.h"

#include "StartupWindowsFixture.h"

#include <QLabel>

// No main window is registered here, so the status text can only be seen on the splash's own
// label.
TEST_F(StartupWindowsTest, TheSplashNamesTheProductAndFollowsTheStartUpTexts)
{
    ShowSplash();
    TSplashForm* splash = SplashFormWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(SplashForm(), splash);
    EXPECT_TRUE(splash->isVisible());
    // The splash must not take the keyboard focus from whatever the user is working in.
    EXPECT_TRUE(splash->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(splash->size(), QSize(568, 97));
    EXPECT_EQ(splash->windowTitle(), QStringLiteral("Markvane Zaru v11.0230"));
    EXPECT_EQ(splash->LoadingLabel->text(), QStringLiteral("Loading Markvane Zaru v11.0230..."));
    EXPECT_EQ(splash->Copyright->text(), QStringLiteral("Copyright (c) Nortavel. All rights reserved."));
    EXPECT_TRUE(splash->ZOVHomeLinkLabel->text().contains(QString::fromUtf16(kMakerHomePageAddress)));
    EXPECT_EQ(splash->StatusLabel->text(), QStringLiteral("Loading..."));

    SetStatusText(u"Reading registry...", 0);
    EXPECT_EQ(splash->StatusLabel->text(), QStringLiteral("Reading registry..."));
    // Only one splash window at a time.
    ShowSplash();
    EXPECT_EQ(SplashFormWindow(), splash);
    DestroySplashForm();
    // The window has to be gone as soon as the call returns, as no event loop runs in between.
    EXPECT_FALSE(SplashFormExists());
}

TEST_F(StartupWindowsTest, WithTheSplashOptionOffTheTextsGoToTheStatusBarOnly)
{
    StatusRecordingWindow mainWindow;
    SetMainForm(&mainWindow);
    // The option is on by default, as the test above relies on, so only this bit is cleared, and
    // before ShowSplash, which decides by it.
    Settings().Flags5 &= ~interfaceclass::kFlags5SplashWindow;
    ShowSplash();
    EXPECT_FALSE(SplashFormExists());
    // Before the start-up has finished the status bar is not yet the window's.
    SetStatusText(u"Initializing syntax parsers...", 0);
    EXPECT_TRUE(mainWindow.statusTexts.empty());
    State().StartupFinished = 1;
    SetStatusText(u"Finishing up...", 0);
    // Exactly one entry: the text sent before the start-up finished is dropped, not held back and
    // delivered later.
    EXPECT_EQ(mainWindow.statusTexts, std::vector<std::u16string>{u"Finishing up..."});
}
