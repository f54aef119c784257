/*
 * Gathers a process's message box: its window, its caption, the text of its message control, and
 * whether it shows the system error icon. The error icon is found by letting EnumChildWindows pass
 * every child to FindErrorIcon, which inspects static controls styled as icons.
 */
#include "formkit/tests/TestSupport.h"

#include "tests/support/MessageBoxWatcher.h"

namespace formkit::test {

namespace {
BOOL CALLBACK FindErrorIcon(HWND child, LPARAM parameter) {
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") == 0 && (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    const auto icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    // The control's icon is compared with the shared handle LoadIcon returns for IDI_ERROR. The
    // callback always returns TRUE so that every child is visited.
    if (icon && icon == LoadIcon(nullptr, IDI_ERROR)) *reinterpret_cast<bool*>(parameter) = true;
  }
  return TRUE;
}
}  // namespace

MessageBoxInfo FindMessageBox(DWORD processId) {
  MessageBoxInfo info;
  info.window = zrtest::FindMessageBox(processId);
  // With no box, the result keeps a null window, empty strings and errorIcon false.
  if (!info.window) return info;
  info.caption = zrtest::WindowText(info.window);
  // The message text is a static control of its own, on Windows as on Wine.
  if (HWND text = GetDlgItem(info.window, zrtest::MessageTextId)) info.text = zrtest::WindowText(text);
  EnumChildWindows(info.window, &FindErrorIcon, reinterpret_cast<LPARAM>(&info.errorIcon));
  return info;
}

}  // namespace formkit::test
