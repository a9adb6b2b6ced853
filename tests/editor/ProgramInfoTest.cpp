// The program information copied for the maker's support.

#include "editor/ProgramInfo.h"

#include <gtest/gtest.h>

// The whole text is compared, so labels, their order and the blank line before the advanced part
// are all fixed.
TEST(ProgramInfoText, OneLabelledLinePerItemAndAnEmptyValueKeepsItsLine)
{
    ProgramInfo info;
    info.engineVersion = QStringLiteral("11.0230 (engine)");
    info.date = QStringLiteral("Sunday, 13 December 2026");
    info.time = QStringLiteral("22:06:27");
    info.portable = true;
    info.messageBoxVersion = QStringLiteral("6.4.2");
    info.spellCheckerVersion = QStringLiteral("1.7.1");
    info.dataFolder = QStringLiteral("/home/u/.local/share/Nortavel");
    info.documentationFolder = QStringLiteral("/opt/zov/Documentation");
    info.installFolder = QStringLiteral("/opt/zov");
    info.tempFolder = QStringLiteral("/tmp");
    // No field is set for ZOVCFGVERSION, so its line ends after the label and a blank.
    // messageBoxVersion is shown as the Qt version, and the v before both library versions is
    // added by ProgramInfoText.
    EXPECT_EQ(ProgramInfoText(info).toStdString(),
              "PROGRAM NAME: Markvane Zaru\n"
              "VERSIONSTRING: 11.02\n"
              "VERSIONINTERNALSTRING: 11.0230\n"
              "DLLVERSIONSTRING: 11.0230 (engine)\n"
              "ZOVCFGVERSION: \n"
              "DATE: Sunday, 13 December 2026\n"
              "TIME: 22:06:27\n"
              "EUREKALOG: NO\n"
              "PORTABLE MODE: true\n"
              "Qt: v6.4.2\n"
              "Hunspell: v1.7.1\n"
              "\n"
              "--- ADVANCED ---\n"
              "APP DATA FOLDER: /home/u/.local/share/Nortavel\n"
              "DOC FOLDER: /opt/zov/Documentation\n"
              "INSTALL FOLDER: /opt/zov\n"
              "TEMP FOLDER: /tmp\n");
    info.portable = false;
    // The line breaks on both sides make sure that a whole line is matched; indexOf gives -1 when
    // it is not there.
    EXPECT_NE(ProgramInfoText(info).indexOf(QStringLiteral("\nPORTABLE MODE: false\n")), -1);
}
