// The installer tests' fixture: each test runs in a fresh Wine prefix of its own
// (see fresh-prefix-run.in) with a simulated machine (SimWorld), runs the build's
// installer and uninstaller as a user or a deployment tool would, and looks at what
// they left: files, the Programs and Features entry, the Task Scheduler, the
// running program.
#pragma once

#include "installer/tests/TaskDefinition.h"
#include "tests/support/SimWorld.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zrtest {

inline constexpr char ProductVersion[] = ZR_VERSION;
inline constexpr wchar_t TaskName[] = L"Zentrik Remote";

class InstallerTest : public testing::Test {
 public:
  static std::string SetupPath();

 protected:
  // How long an install or uninstall may take under Wine on a busy machine.
  static constexpr DWORD RunTimeoutMs = 90000;

  void SetUp() override;
  void TearDown() override;

  SimWorld& World() { return *m_world; }

  // C:\Program Files\Kovra\Zentrik Remote\ (the 32-bit Program Files folder).
  static std::string InstallFolder();
  static std::string MakerFolder();  // its parent, "Kovra"
  static std::string InstalledProgram() { return InstallFolder() + "ZentrikRemote.exe"; }
  static std::string Uninstaller() { return InstallFolder() + "uninstall.exe"; }

  // Runs a program to its end with extra environment; its exit code, or nothing
  // when it could not start or did not end in time.
  std::optional<DWORD> Run(const std::string& program, const std::string& arguments,
                           const std::map<std::string, std::string>& environment = {});
  // A silent install that must succeed.
  void Install();

  // Every file under the install folder, relative to it, sorted.
  static std::vector<std::string> InstalledFiles();
  // What a silent install must put there: build/dist, the uninstaller and the
  // task's definition.
  static std::vector<std::string> ExpectedFiles();
  // The Programs and Features entry: value name -> text (DWORDs in decimal); empty
  // when there is none.
  static std::map<std::string, std::string> UninstallEntry();
  static std::optional<TaskDefinition> InstalledTask();

  // Starts the installed program as its logon task starts it (command, arguments,
  // working folder of the definition), on this world's board.
  ChildProgram* StartLikeTheTask();
  // The running program's main window, whoever started it; null when none runs.
  static HWND MainWindow();
  static DWORD ProcessOf(HWND window);

 private:
  std::unique_ptr<SimWorld> m_world;
};

}  // namespace zrtest
