// BusyWindows.exe: the other programs' windows, shown or hidden, and closed on request.
#include "simboard/tests/TestSupport.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace simboard::test {
namespace {

// Each case starts a copy with its own arguments, waits until it writes "ready", checks which
// windows exist and whether they are visible, then closes it through a second instance.
TEST(BusyWindows, OpensTheWindowsAsAskedAndClosesThem) {
  struct Case {
    const char* arguments;
    int progress;    // -1 absent, 0 hidden, 1 visible
    // Same encoding as progress, where -1 means the window must not exist at all.
    int background;
  } cases[] = {{"--progress visible", 1, -1},
               {"--progress hidden --gui-background visible", 0, 1},
               {"--gui-background hidden", -1, 0}};
  for (const Case& c : cases) {
    // A new folder for each case gives a new output file, so text from an earlier case cannot end
    // the "ready" wait.
    TempFolder folder;
    const std::string output = folder.File("output.txt");
    ChildProcess busy(SimboardProgram("BusyWindows"), c.arguments, output);
    // The lookups run again on every call and cache no handle, so after the close they show
    // whether the windows are really gone.
    auto progress = [] { return FindWindowA("TProgressDialog", "ProgressDialog"); };
    auto background = [] { return FindWindowA("TfrmGuiBackground", nullptr); };
    ASSERT_TRUE(zrtest::WaitUntil([&] { return ReadTextFile(output).find("ready") != std::string::npos; }, 10000)) << c.arguments;
    if (c.progress >= 0) {
      EXPECT_EQ(IsWindowVisible(progress()) != 0, c.progress == 1) << c.arguments;
    }
    if (c.background >= 0) {
      EXPECT_EQ(IsWindowVisible(background()) != 0, c.background == 1) << c.arguments;
    }
    if (c.progress < 0) {
      EXPECT_EQ(progress(), nullptr) << c.arguments;
    }
    if (c.background < 0) {
      EXPECT_EQ(background(), nullptr) << c.arguments;
    }
    // A second instance started with --close must exit with 0, and the running copy must then end
    // with 0 as well.
    EXPECT_EQ(RunProgram("BusyWindows", "--close").exitCode, 0u) << c.arguments;
    EXPECT_EQ(busy.WaitForExit(), 0u) << c.arguments;
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(background(), nullptr);
  }
  // A visibility word that is neither visible nor hidden makes the program exit with 2.
  EXPECT_EQ(RunProgram("BusyWindows", "--progress maybe").exitCode, 2u);
}

}  // namespace
}  // namespace simboard::test
