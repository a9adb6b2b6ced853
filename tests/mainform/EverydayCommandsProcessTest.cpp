// Everyday commands in the real program as a desktop user meets them: the
// keys of the File menu, the texts of its boxes and what it leaves behind
// in the desktop's files.

#include "ZovEditorProcess.h"

TEST_F(ZovEditorProcess, RemovingTheAssociationsTakesAwayAListOnlyTheyFilledAndKeepsAnyOther)
{
    const QString site = CopySite(root_);
    const std::filesystem::path list = root_ / "config" / "mimeapps.list";
    struct Case {
        std::optional<std::string> before;   // none: no list at all
    };
    const std::vector<Case> cases = {{std::nullopt}, {std::string("# kept by hand\n")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("(no list)"));
        std::filesystem::create_directories(list.parent_path());
        std::filesystem::remove(list);
        if (c.before)
            WriteText(list, *c.before);
        Drive({QStringLiteral("-6")}, site, {QStringLiteral("sleep 1000"), QStringLiteral("quit")},
              QStringLiteral("caption~Add Associations => 6\n"));
        ASSERT_NE(ReadText(list).find("zoveditor.desktop"), std::string::npos);
        EXPECT_EQ(Start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("-x")}).exitCode, 6);
        EXPECT_EQ(std::filesystem::exists(list), c.before.has_value());
        if (c.before)
            EXPECT_EQ(ReadText(list), *c.before);
    }
}
