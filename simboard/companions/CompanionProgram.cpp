/*
 * Turns the companion's command line into options and carries out one of four actions. Run creates
 * the companion's windows, passes each user message to the caller's behaviour, logs the outcome,
 * and pumps messages until the loop ends. Quit closes the running instance found by its main
 * caption and waits for its process. Install and Uninstall write and remove the caption value
 * under the machine-wide key.
 */
#include "simboard/companions/CompanionProgram.h"

#include "simboard/common/Numbers.h"
#include "simboard/common/ProgramEnd.h"
#include "simboard/companions/CompanionLog.h"
#include "simboard/companions/CompanionWindow.h"
#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace simboard::companions {
namespace {

constexpr DWORD QuitTimeoutMs = 10000;
constexpr char CaptionValue[] = "CaptionName";

std::string DefaultLogPath(const char* program) {
  return win32::ProgramFolder() + program + ".log";
}

// Returns exit code 1, so each failing path can return its result directly.
int Fail(const CompanionIdentity& identity, const char* what) {
  std::fprintf(stderr, "%s: %s\n", identity.program, what);
  return 1;
}

int Install(const CompanionIdentity& identity) {
  HKEY created = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, identity.installKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                      nullptr) != ERROR_SUCCESS) {
    return Fail(identity, "cannot create the installation key");
  }
  win32::RegistryKey key(created);
  // The byte count includes the terminating null that REG_SZ data carries, so a 7-character
  // caption stores 8 bytes.
  const DWORD bytes = static_cast<DWORD>(std::strlen(identity.captionName) + 1);
  if (RegSetValueExA(key.Get(), CaptionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(identity.captionName), bytes) !=
      ERROR_SUCCESS) {
    return Fail(identity, "cannot write the installation value");
  }
  return 0;
}

int Uninstall(const CompanionIdentity& identity) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, identity.installKey, 0, KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
    win32::RegistryKey key(opened);
    RegDeleteValueA(key.Get(), CaptionValue);
  }
  // The key goes too when nothing else is left in it.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, identity.installKey);
  // Uninstall returns 0 whatever the registry held, so a companion that was never installed
  // uninstalls without complaint.
  return 0;
}

int Quit(const CompanionIdentity& identity) {
  HWND window = FindWindowW(L"TMainForm", identity.mainCaption);
  if (!window) return Fail(identity, "the companion is not running");
  // This fails both when WM_CLOSE cannot be posted and when the process has not ended after 10
  // seconds.
  if (!CloseAndWaitForExit(window, QuitTimeoutMs)) return Fail(identity, "the companion did not end");
  return 0;
}

int Run(const CompanionIdentity& identity, const CompanionOptions& options, const CompanionBehaviour& behaviour) {
  // The same lookup as Quit, so only one instance per main caption runs.
  if (FindWindowW(L"TMainForm", identity.mainCaption)) return Fail(identity, "the companion is already running");
  CompanionLog log(options.logPath.empty() ? DefaultLogPath(identity.program) : options.logPath);
  // Each message is stamped when the handler runs, and the behaviour runs before Record, so its
  // outcome lands on the same log line.
  auto onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, bool sent) {
    const DWORD received = GetTickCount();
    log.Record(received, sent, message, wParam, lParam, behaviour(message, wParam, lParam, sent));
  };
  auto ignore = [](UINT, WPARAM, LPARAM, bool) {};
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // With differing captions, the helper window takes the messages and the main window only has to
  // be findable, so its handler discards them. With equal captions, the main window does both
  // jobs. With --no-helper and differing captions, no window records anything.
  const bool separate = std::wcscmp(identity.mainCaption, identity.messageCaption) != 0;
  // The helper window first: once the main window can be found, messages are taken.
  std::unique_ptr<CompanionWindow> helper;
  if (separate && options.helperWindow) {
    helper = CompanionWindow::Create(instance, identity.messageCaption, onMessage);
    if (!helper) return Fail(identity, "cannot create the helper window");
  }
  auto main = CompanionWindow::Create(instance, identity.mainCaption, separate ? CompanionWindow::Handler(ignore)
                                                                                : CompanionWindow::Handler(onMessage));
  if (!main) return Fail(identity, "cannot create the main window");
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop and Run still returns 0.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

std::optional<CompanionOptions> ParseCompanionOptions(const CompanionIdentity& identity, int argc, char** argv,
                                                      std::string& error) {
  CompanionOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A value option given as the last argument is not matched, so for example a trailing "--log"
    // is reported as an unknown option.
    const bool hasValue = i + 1 < argc;
    // Actions are not checked against each other: the last one given wins, so "--install --quit"
    // quits.
    if (arg == "--quit") {
      options.action = CompanionOptions::Action::Quit;
    } else if (arg == "--install") {
      options.action = CompanionOptions::Action::Install;
    } else if (arg == "--uninstall") {
      options.action = CompanionOptions::Action::Uninstall;
    } else if (arg == "--log" && hasValue) {
      options.logPath = argv[++i];
    } else if (arg == "--no-helper" && identity.takesHelperOptions) {
      options.helperWindow = false;
    } else if (arg == "--hang-ms" && hasValue && identity.takesHelperOptions) {
      const std::string_view value = argv[++i];
      auto ms = value == "forever" ? std::optional<uint32_t>(INFINITE) : ParseNumber(value);
      if (!ms) {
        error = "--hang-ms needs a number or \"forever\"";
        return std::nullopt;
      }
      options.hangMs = *ms;
    } else {
      error = "unknown option \"" + std::string(arg) + "\"";
      return std::nullopt;
    }
  }
  return options;
}

int RunCompanion(const CompanionIdentity& identity, const CompanionOptions& options,
                 const CompanionBehaviour& behaviour) {
  switch (options.action) {
    case CompanionOptions::Action::Run: return Run(identity, options, behaviour);
    case CompanionOptions::Action::Quit: return Quit(identity);
    case CompanionOptions::Action::Install: return Install(identity);
    case CompanionOptions::Action::Uninstall: return Uninstall(identity);
  }
  // Reached only for an action value outside the four enumerators.
  return 2;
}

}  // namespace simboard::companions
