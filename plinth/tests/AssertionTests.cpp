// A programming error in the use of a plinth class stops the program with a
// message box naming the broken condition, its file and its line, then exit code 3.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plinth/tests/ChildProcess.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/Waiting.h"
#include "win32/ProgramPath.h"

namespace {

using plinth::test::ChildProcess;

// Bounds both the wait for the box and the wait for the child to exit.
constexpr DWORD kTimeoutMs = 20000;

// Appends each child window's text and a newline to the string the LPARAM points at; texts over
// 1023 characters are cut, and returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectText(HWND window, LPARAM parameter) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  *reinterpret_cast<std::string*>(parameter) += std::string(text) + "\n";
  return TRUE;
}

TEST(AssertionTest, MisuseStopsWithTheBrokenCondition) {
  struct Case {
    const char* misuse;
    const char* expression;
    const char* file;
  };
  // Each misuse names what plinth_misuse.exe is told to do wrong, paired with the expression and
  // source file its assertion must name.
  const Case cases[] = {
      {"RegAccessor", "!IsOpen()", "plinth/System/Source/WinRegistry.cpp"},
      {"RegReader", "!IsOpen()", "plinth/System/Source/WinRegistry.cpp"},
      {"IniAccessor", "!IsOpen()", "plinth/System/Source/IniAccess.cpp"},
      {"IniAccessorClosed", "IsOpen()", "plinth/System/Source/IniAccess.cpp"},
      {"WinFileFindA", "!IsOpen()", "plinth/fileutl/Source/WinFileFind.cpp"},
      {"WinDirTraverserDone", "!IsDone()", "plinth/fileutl/Source/WinFileFind.cpp"},
  };
  const std::string program = win32::ProgramFolder() + "plinth_misuse.exe";
  for (const Case& c : cases) {
    auto child = ChildProcess::Start(program, c.misuse);
    ASSERT_NE(child, nullptr) << c.misuse;
    HWND box = nullptr;
    // Polls until a message box of the child's process exists.
    ASSERT_TRUE(zrtest::WaitUntil([&] { return (box = zrtest::FindMessageBox(child->Id())) != nullptr; }, kTimeoutMs))
        << c.misuse << ": no message box";
    std::string text;
    EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&text));
    EXPECT_NE(text.find(std::string("Assertion failed: ") + c.expression + "\n"), std::string::npos)
        << c.misuse << ":\n" << text;
    EXPECT_NE(text.find(std::string("File: ") + c.file), std::string::npos) << c.misuse << ":\n" << text;
    // Posting clicks OK without waiting for the child to handle it; the child must then exit with
    // 3.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(child->WaitForExit(kTimeoutMs), 3u) << c.misuse;
  }
}

}  // namespace
