// The tips of the day as a user meets them: at the start of the program,
// until the user turns them off.

#include "ZovEditorProcess.h"

#include <QJsonArray>

namespace {

bool TipWindowShown(const QJsonObject& observed)
{
    for (const QJsonValue window : observed[QStringLiteral("windows")].toArray())
        if (window[QStringLiteral("name")].toString() == QStringLiteral("OlmTipForm"))
            return true;
    return false;
}

} // namespace

TEST_F(ZovEditorProcess, TheTipsShowAtStartUntilTheUserTurnsThemOff)
{
    tipsAtStart_ = true;
    const std::vector<QJsonObject> first =
        Drive({}, {},
              {QStringLiteral("wait-window OlmTipForm"), QStringLiteral("record tips"),
               QStringLiteral("click-button OlmTipForm Show tips at startup"),
               QStringLiteral("click-button OlmTipForm OK"), QStringLiteral("record closed"), QStringLiteral("quit")});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(TipWindowShown(first[0]));
    EXPECT_FALSE(TipWindowShown(first[1]));
    const QString interfaceKey = kProgramKey + QStringLiteral("\\Editor\\Interface");
    EXPECT_EQ(Integer(interfaceKey, QStringLiteral("TipCurrentIndex")), 0);

    // The tips would have been shown by the idle call that finished the start-up.
    const std::vector<QJsonObject> second = Drive(
        {}, {},
        {QStringLiteral("wait-command DynamicHelpItem"), QStringLiteral("record started"), QStringLiteral("quit")});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(TipWindowShown(second[0]));
    EXPECT_EQ(Integer(interfaceKey, QStringLiteral("TipFlags")).value_or(0) & 0x2, 0);
}
