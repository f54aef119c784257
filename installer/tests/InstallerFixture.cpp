/*
 * Gives each installer test a fresh simulated world, plus the paths, runs and readings that the
 * tests compare against. SetUp makes the world; TearDown first ends the programs whose main window
 * it finds, then drops the world. Paths come from the build's dist folder and the Program Files
 * folder. Run starts a child with its own arguments and environment and waits at most RunTimeoutMs
 * for it. The readers list files, the uninstall registry entry and the installed task's
 * definition.
 */
#include "installer/tests/InstallerFixture.h"

#include "tests/support/ChildProgram.h"
#include "win32/Handles.h"

#include <shlobj.h>

#include <algorithm>

namespace zrtest {
namespace {

void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>& files) {
  WIN32_FIND_DATAA found;
  // Relative paths keep a trailing backslash, so appending a name builds nested paths. A folder
  // that cannot be searched adds nothing.
  const win32::FindHandle search(FindFirstFileA((root + relative + "*").c_str(), &found));
  if (!search) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFiles(root, relative + name + "\\", files);
    } else {
      files.push_back(relative + name);
    }
  } while (FindNextFileA(search.Get(), &found));
}

std::vector<std::string> FilesUnder(const std::string& root) {
  std::vector<std::string> files;
  ListFiles(root, "", files);
  // Sorted so that two listings compare equal whatever order the search returned.
  std::sort(files.begin(), files.end());
  return files;
}

constexpr char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZentrikRemote";

}  // namespace

void InstallerTest::SetUp() { m_world = std::make_unique<SimWorld>(); }

void InstallerTest::TearDown() {
  // Programs the installer started are no child of the world: ended by their id.
  for (int i = 0; i < 4; ++i) {
    HWND window = MainWindow();
    if (!window) break;
    win32::KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(window)));
    if (!process) break;
    TerminateProcess(process.Get(), 1);
    WaitForSingleObject(process.Get(), 10000);
  }
  m_world.reset();
}

std::string InstallerTest::SetupPath() {
  std::string dist = SimWorld::DistFolder();  // build\dist\ -> build\ .
  dist.pop_back();
  return dist.substr(0, dist.find_last_of('\\') + 1) + ZR_SETUP_NAME;
}

std::string InstallerTest::MakerFolder() {
  char path[MAX_PATH] = {};
  // If the lookup fails, path stays empty and the result is "\Kovra\".
  SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path);
  return std::string(path) + "\\Kovra\\";
}

std::string InstallerTest::InstallFolder() { return MakerFolder() + "Zentrik Remote\\"; }

std::optional<DWORD> InstallerTest::Run(const std::string& program, const std::string& arguments,
                                        const std::map<std::string, std::string>& environment) {
  ChildOptions options;
  options.arguments = arguments;
  options.environment = environment;
  std::unique_ptr<ChildProgram> child = ChildProgram::Start(program, options);
  if (!child) return std::nullopt;
  return child->WaitForExit(RunTimeoutMs);
}

void InstallerTest::Install() {
  const auto exitCode = Run(SetupPath(), "/S");
  ASSERT_TRUE(exitCode) << SetupPath() << " did not end";
  ASSERT_EQ(*exitCode, 0u) << "silent install";
}

std::vector<std::string> InstallerTest::InstalledFiles() { return FilesUnder(InstallFolder()); }

std::vector<std::string> InstallerTest::ExpectedFiles() {
  std::vector<std::string> files = FilesUnder(SimWorld::DistFolder());
  // These two files are made by the installer itself and are absent from dist.
  files.push_back("uninstall.exe");
  files.push_back("ZentrikRemoteTask.xml");
  std::sort(files.begin(), files.end());
  return files;
}

std::map<std::string, std::string> InstallerTest::UninstallEntry() {
  std::map<std::string, std::string> values;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return values;
  const win32::RegistryKey key(opened);
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameLength = sizeof name, type = 0;
    BYTE data[2048];
    // One byte less than the buffer, so the terminator written below always fits.
    DWORD size = sizeof data - 1;
    if (RegEnumValueA(key.Get(), index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    if (type == REG_DWORD) {
      // Written as decimal text: 0x3E8 reads as "1000".
      values[name] = std::to_string(*reinterpret_cast<const DWORD*>(data));
    } else {
      data[size] = 0;
      values[name] = reinterpret_cast<const char*>(data);
    }
  }
  return values;
}

std::optional<TaskDefinition> InstallerTest::InstalledTask() {
  return ReadTaskDefinition(InstallFolder() + "ZentrikRemoteTask.xml");
}

ChildProgram* InstallerTest::StartLikeTheTask() {
  const auto task = InstalledTask();
  if (!task) return nullptr;
  return World().StartProgramAt(task->command, task->workingDirectory, task->arguments);
}

// Matched by class and title, so it finds the program whoever started it, and also any other
// window with both.
HWND InstallerTest::MainWindow() { return FindWindowA("TFormkitForm", "Zentrik Remote"); }

DWORD InstallerTest::ProcessOf(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

}  // namespace zrtest
