// Helpers shared by the framework's tests.
#pragma once

#include <windows.h>

#include <string>

namespace formkit::test {

// A message box of the given thread or process, found with its caption and text.
struct MessageBoxInfo {
  HWND window = nullptr;
  std::string caption;
  std::string text;
  bool errorIcon = false;
};

// The first dialog (message box) window that belongs to `processId`.
MessageBoxInfo FindMessageBox(DWORD processId);

}  // namespace formkit::test
