// The program's window icon comes from the embedded icon-theme PNGs, in every size drawn; the
// native session gives the title-bar sizes to every window from the start and the rest once the
// first frame is complete.
#include "platform/qt/AppIcon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

TEST(AppIcon, WindowsGetTheTitleBarSizesFirstAndThenEverySizeDrawn) {
    // The test process started a native session, as the program does at start; no main window
    // has painted.
    EXPECT_THAT(ui::qt::AppIconSizes(), ElementsAre(16, 24, 32, 48));
    ui::qt::CompleteAppIcon();
    EXPECT_THAT(ui::qt::AppIconSizes(), ElementsAre(16, 24, 32, 48, 64, 128, 256));
    // Completing or installing again changes nothing.
    ui::qt::CompleteAppIcon();
    ui::qt::InstallAppIcon();
    EXPECT_THAT(ui::qt::AppIconSizes(), ElementsAre(16, 24, 32, 48, 64, 128, 256));
}
