/*
 * Finds the visible dialog-class windows of a child process by enumerating top-level windows. It
 * records each new one's caption and message text and posts it an OK click, polling until enough
 * were seen, the process ended or time ran out.
 */
#include "installer/tests/SetupDialogs.h"

#include "tests/support/Waiting.h"

#include <algorithm>

namespace zrtest {
namespace {

// The static control that holds a message box's text.
constexpr int MessageTextId = 0xFFFF;

struct Search {
  DWORD processId;
  std::vector<HWND> dialogs;
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // 16 characters hold "#32770", the system dialog class; a longer name is cut off and so never
  // matches.
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (owner == search->processId && IsWindowVisible(window) && std::wstring(className) == L"#32770")
    search->dialogs.push_back(window);
  return TRUE;
}

std::wstring TextOf(HWND window) {
  wchar_t text[2048] = {};
  if (window) GetWindowTextW(window, text, 2048);
  return text;
}

}  // namespace

std::vector<DialogSeen> AnswerDialogs(const ChildProgram& program, size_t count, DWORD timeoutMs) {
  std::vector<DialogSeen> seen;
  std::vector<HWND> answered;
  WaitUntil(
      [&] {
        Search search{program.Id(), {}};
        EnumWindows(&ConsiderWindow, reinterpret_cast<LPARAM>(&search));
        for (HWND dialog : search.dialogs) {
          // A dialog stays listed until it closes, so handles already answered are skipped and
          // each dialog is recorded once.
          if (std::find(answered.begin(), answered.end(), dialog) != answered.end()) continue;
          answered.push_back(dialog);
          seen.push_back({TextOf(dialog), TextOf(GetDlgItem(dialog, MessageTextId))});
          PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        // One poll may answer several dialogs, so the result can hold more than count.
        return seen.size() >= count || !program.IsRunning();
      },
      timeoutMs);
  return seen;
}

}  // namespace zrtest
