// Behaviour seen from outside a process: the always-on assertion and a clean end
// with Synchronize calls pending.
#include "formkit/tests/TestSupport.h"
#include "tests/support/Waiting.h"
#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <gtest/gtest.h>

#include <string>

namespace formkit {
namespace {

// When CreateProcessA fails, process stays empty and id stays 0; the tests check the handle before
// going on.
struct Child {
  win32::KernelHandle process;
  DWORD id = 0;
};

Child StartProbe(const std::string& mode) {
  // The program path is quoted so a folder with spaces still parses. CreateProcessA may write into
  // its command line, hence the non-const data().
  std::string commandLine = "\"" + win32::ProgramFolder() + "formkit_probe.exe\" " + mode;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  Child child;
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    // The thread handle is closed at once because only the process is waited on.
    CloseHandle(info.hThread);
    child.process.Reset(info.hProcess);
    child.id = info.dwProcessId;
  }
  return child;
}

// Returns the exit code. If the process is still running after timeoutMs, it is killed with code
// 99 and STILL_ACTIVE is returned instead.
DWORD ExitCodeWithin(const Child& child, DWORD timeoutMs) {
  if (WaitForSingleObject(child.process.Get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(child.process.Get(), 99);
    return STILL_ACTIVE;
  }
  DWORD code = 0;
  GetExitCodeProcess(child.process.Get(), &code);
  return code;
}

// The box must name the failed expression, the source file and a line. Once OK is pressed, the
// process must end with code 3.
TEST(ChildProcess, FailedAssertionShowsWhereAndEndsTheProcessAbnormally) {
  Child child = StartProbe("assert");
  ASSERT_TRUE(child.process);
  test::MessageBoxInfo box;
  ASSERT_TRUE(zrtest::WaitUntil([&] { return (box = test::FindMessageBox(child.id)).window != nullptr; }, 20000));
  EXPECT_NE(box.text.find("two + 1 == 2"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("formkit/tests/Probe.cpp"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("Line: "), std::string::npos) << box.text;
  PostMessageA(box.window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(ExitCodeWithin(child, 20000), 3u);
}

TEST(ChildProcess, QuittingWithSynchronizeCallsPendingEndsCleanly) {
  Child child = StartProbe("quit-pending");
  ASSERT_TRUE(child.process);
  EXPECT_EQ(ExitCodeWithin(child, 30000), 0u);
}

}  // namespace
}  // namespace formkit
