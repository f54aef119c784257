/*
 * Reruns the current test alone in a child copy of this test program, filtered to the test by its
 * full name, and turns the child's exit code into this test's verdict. The child shares this
 * process's standard handles, so its output appears in place.
 */
#include "osd/tests/support/FreshProcess.h"

#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace osdtest {

namespace {
constexpr DWORD FreshRunTimeoutMs = 60000;
}  // namespace

void RunCurrentTestInFreshProcess() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(test, nullptr);
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::string commandLine = "\"" + win32::ProgramFile() + "\" --gtest_filter=" + name;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // The handles must be inheritable for the child to write to them.
  for (HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    if (stream && stream != INVALID_HANDLE_VALUE) SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  // Flushes this process's buffered output, so it appears before the child's.
  std::fflush(stdout);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
      << commandLine;
  CloseHandle(info.hThread);
  const win32::KernelHandle process(info.hProcess);
  // A child that runs longer than 60 seconds is killed and counted as failed.
  if (WaitForSingleObject(process.Get(), FreshRunTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 1);
    FAIL() << name << " did not end in its own process";
  }
  // Starts at 1, so a failed GetExitCodeProcess reads as a failure.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.Get(), &exitCode);
  EXPECT_EQ(exitCode, 0u) << name << " failed in its own process (its output is above)";
}

}  // namespace osdtest
