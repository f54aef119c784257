/*
 * Builds one scenario's sandbox and owns everything started in it. The constructor wipes the
 * shared registry keys and profile folder, makes a private temporary folder holding a copy of the
 * default board, and points this process's board variable at that copy, so that SetItem and Item
 * reach the same firmware as the children. Each Start call passes the child through Keep into
 * m_children with the environment from Options, then waits with WaitUntil for a sign that the
 * child is ready. The destructor ends the children newest first, clears the variable, wipes the
 * shared state again and deletes the folder.
 */
#include "tests/support/SimWorld.h"

#include "oc/AcpiLibrary.h"
#include "simboard/remote/RemoteCommands.h"
#include "tests/support/FileText.h"
#include "tests/support/Waiting.h"
#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <shlobj.h>

#include <cstring>

namespace zrtest {

namespace {

// Limit of each readiness wait below; a child not ready by then makes its Start call return null.
constexpr DWORD ReadyTimeoutMs = 20000;
// Names of the environment variables that Options hands to every child.
constexpr char BoardVariable[] = "ZR_BOARD";
constexpr char PlayerLogVariable[] = "FLASHOBJ_LOG";

// build/tests/ -> build/
std::string BuildFolder() {
  // Dropping the trailing backslash lets find_last_of find the one before the last folder:
  // "C:\x\build\tests\" gives "C:\x\build\".
  std::string tests = win32::ProgramFolder();
  tests.pop_back();
  return tests.substr(0, tests.find_last_of('\\') + 1);
}

std::string CommonAppData() {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  return std::string(path) + "\\";
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  // The search is closed before the folder is removed.
  if (const win32::FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found)); search) {
    do {
      const std::string name = found.cFileName;
      // Skipping these entries keeps the recursion from walking into the folder itself or its
      // parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // A read-only file would refuse DeleteFileA, so its attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search.Get(), &found));
  }
  // Also runs when the folder could not be listed; a folder that does not exist just makes this
  // call fail.
  RemoveDirectoryA(folder.c_str());
}

// Copies a file, or a folder with everything in it.
void CopyTree(const std::string& from, const std::string& to) {
  const DWORD attributes = GetFileAttributesA(from.c_str());
  // A missing source is ignored.
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // FALSE lets the copy overwrite a file already at `to`.
    CopyFileA(from.c_str(), to.c_str(), FALSE);
    return;
  }
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  const win32::FindHandle search(FindFirstFileA((from + "\\*").c_str(), &found));
  if (!search) return;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") CopyTree(from + "\\" + name, to + "\\" + name);
  } while (FindNextFileA(search.Get(), &found));
}

// Makes the folders of `path` up to its last backslash.
void MakeFoldersFor(const std::string& path) {
  // The search starts at index 3 to pass the drive's root separator: "C:\P\Default\Default.oc"
  // creates "C:\P" and then "C:\P\Default". Folders that already exist make CreateDirectoryA fail,
  // and that result is ignored.
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
}

// Returned without a trailing backslash; callers add one.
std::string ProfileFolder() { return CommonAppData() + "Kovra OC Profiles"; }

bool WindowOf(HWND window, DWORD processId) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  return owner == processId;
}

// A null className or caption matches any window.
struct WindowSearch {
  DWORD processId;
  const char* className;
  const char* caption;
  HWND found;
};

// Returning FALSE stops EnumWindows at the first top-level window of the process whose class and
// caption both match. A class or caption longer than the 255-character buffer is cut short and
// then cannot match.
BOOL CALLBACK ConsiderWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  if (!WindowOf(window, search->processId)) return TRUE;
  char text[256] = {};
  if (search->className) {
    GetClassNameA(window, text, sizeof text);
    if (std::strcmp(text, search->className) != 0) return TRUE;
  }
  if (search->caption) {
    GetWindowTextA(window, text, sizeof text);
    if (std::strcmp(text, search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

std::string SimWorld::DistFolder() { return BuildFolder() + "dist\\"; }
std::string SimWorld::SimboardFolder() { return BuildFolder() + "simboard\\"; }

SimWorld::SimWorld() {
  // Wiping first keeps values left by an earlier run out of this scenario.
  WipeSharedState();
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // Process id and tick count together give each world its own folder name.
  m_folder = std::string(temp) + "zr-world-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(GetTickCount()) + "\\";
  CreateDirectoryA(m_folder.c_str(), nullptr);
  m_boardPath = m_folder + "Board.txt";
  CopyFileA((SimboardFolder() + "DefaultBoard.txt").c_str(), m_boardPath.c_str(), FALSE);
  // This process reaches the same firmware as the children.
  SetEnvironmentVariableA(BoardVariable, m_boardPath.c_str());
}

SimWorld::~SimWorld() {
  // The program first, then what it talks to.
  while (!m_children.empty()) m_children.pop_back();
  // Unsets the variable only after the children are gone.
  SetEnvironmentVariableA(BoardVariable, nullptr);
  WipeSharedState();
  // The trailing backslash is dropped because RemoveTree appends its own separator.
  RemoveTree(m_folder.substr(0, m_folder.size() - 1));
}

void SimWorld::WipeSharedState() {
  // Deleting a key that does not exist just fails, so this runs the same on a clean machine.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Kovra");
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kovra");
  HKEY runOnce = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0, KEY_SET_VALUE,
                    &runOnce) == ERROR_SUCCESS) {
    RegDeleteValueA(runOnce, "MBAP_REBOOT");
    RegCloseKey(runOnce);
  }
  RemoveTree(ProfileFolder());
}

// Bit 0 of the library's result is taken as success.
bool SimWorld::SetItem(uint32_t id, uint32_t value) { return (AcpiWriteItem(id, value, 1) & 1) != 0; }

// Nothing when bit 0 of the read's result is clear.
std::optional<uint32_t> SimWorld::Item(uint32_t id) {
  uint32_t value = 0;
  if (!(AcpiReadItem(id, &value) & 1)) return std::nullopt;
  return value;
}

bool SimWorld::EditBoardLine(const std::string& prefix, const std::string& line) {
  const std::string text = ReadFileText(m_boardPath);
  std::string edited;
  bool changed = false;
  size_t start = 0;
  // Walks the board one line at a time, each piece keeping its '\n'. A matching line becomes
  // `line` plus "\n", so a last line without a newline gains one; every other line, '\r' included,
  // is kept byte for byte. An empty prefix matches every line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string current = text.substr(start, end - start);
    if (current.compare(0, prefix.size(), prefix) == 0) {
      edited += line + "\n";
      changed = true;
    } else {
      edited += current;
    }
    start = end;
  }
  // The file is left untouched when no line matched.
  return changed && WriteFileText(m_boardPath, edited);
}

void SimWorld::SetDword(HKEY root, const std::string& path, const char* name, DWORD value) {
  HKEY key = nullptr;
  // When the key cannot be created or opened, nothing is written and no error is reported.
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void SimWorld::SetString(HKEY root, const std::string& path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

void SimWorld::InstallOcCompanion() {
  SetString(HKEY_LOCAL_MACHINE, "Software\\Kovra\\Zentrik ZIR", "CaptionName", "Zentrik ZIR");
}

void SimWorld::InstallQpsCompanion() {
  SetString(HKEY_LOCAL_MACHINE, "Software\\Kovra\\QPS-6 Engine", "CaptionName", "QPS-6 Engine");
}

void SimWorld::AssignProfile(char button, DWORD index, const std::string& name) {
  // Button 'A' writes "ZRProfileAIndex" and "ZRProfileAName".
  const std::string prefix = std::string("ZRProfile") + button;
  SetDword(HKEY_CURRENT_USER, "Software\\Kovra\\Zentrik Profile", (prefix + "Index").c_str(), index);
  SetString(HKEY_CURRENT_USER, "Software\\Kovra\\Zentrik Profile", (prefix + "Name").c_str(), name);
}

void SimWorld::SetCalibrationNeeded(bool needed) {
  SetDword(HKEY_CURRENT_USER, "Software\\Kovra\\Pacer3\\Advance", "CalibrationNeeded", needed ? 1 : 0);
}

void SimWorld::SetThresholds(int count) {
  // Writes Threshold1 to Threshold<count> as 20, 40, 60 and so on; a count below 1 writes nothing.
  for (int i = 1; i <= count; ++i)
    SetDword(HKEY_LOCAL_MACHINE, "Software\\Kovra\\Pacer3", ("Threshold" + std::to_string(i)).c_str(), 20 * i);
}

void SimWorld::WriteProfileFile(const std::string& name, uint32_t frequencyIndex) {
  std::string path = ProfileFolder() + "\\" + name + ".oc";
  // "Default/Default" becomes ...\Default\Default.oc, so MakeFoldersFor sees the sub-folder.
  for (char& c : path)
    if (c == '/') c = '\\';
  MakeFoldersFor(path);
  // First word, version, record count, then the one record: item id and value index.
  const uint32_t words[] = {0, 1, 1, FrequencyItem, frequencyIndex};
  // The five 32-bit words are written as their raw 20 bytes, in this machine's byte order.
  WriteFileText(path, std::string(reinterpret_cast<const char*>(words), sizeof words));
}

void SimWorld::SetProgramVariable(const std::string& name, const std::string& value) {
  // Options copies the map when a child starts, so children already running keep their old
  // environment.
  m_programVariables[name] = value;
}

ChildOptions SimWorld::Options(const std::string& arguments) const {
  ChildOptions options;
  options.arguments = arguments;
  options.environment = m_programVariables;
  // Set after the copy, so these two override any program variable of the same name.
  options.environment[BoardVariable] = m_boardPath;
  options.environment[PlayerLogVariable] = PlayerLogPath();
  return options;
}

ChildProgram* SimWorld::Keep(std::unique_ptr<ChildProgram> child) {
  // A failed Start passes through as null and adds no entry.
  if (!child) return nullptr;
  m_children.push_back(std::move(child));
  // The returned pointer stays valid until End or the world's destruction.
  return m_children.back().get();
}

void SimWorld::End(ChildProgram* child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() != child) continue;
    // Clearing these first keeps Program() and StopService from using a child that is about to be
    // destroyed.
    if (child == m_program) m_program = nullptr;
    if (child == m_service) m_service = nullptr;
    // Erasing the owning pointer destroys the child; a pointer the world does not hold is ignored.
    m_children.erase(it);
    return;
  }
}

ChildProgram* SimWorld::StartService() {
  ChildProgram* service = Keep(ChildProgram::Start(SimboardFolder() + "KovraSimService.exe", Options("")));
  // RegisteredCount having any value means the service answers. The wait also ends if the service
  // exits, so the last IsRunning check tells the two apart. On failure the child stays in
  // m_children until the world ends, and m_service stays unset.
  if (!service || !WaitUntil([&] { return RegisteredCount().has_value() || !service->IsRunning(); }, ReadyTimeoutMs) ||
      !service->IsRunning()) {
    return nullptr;
  }
  m_service = service;
  return service;
}

void SimWorld::StopService() {
  if (m_service) End(m_service);
}

ChildProgram* SimWorld::StartOcCompanion(const std::string& arguments) {
  ChildProgram* companion =
      Keep(ChildProgram::Start(SimboardFolder() + "ZentrikCompanion.exe", Options("--log \"" + m_folder + "oc.log\" " + arguments)));
  // FindWindowA looks at every top-level window, not only this child's.
  if (!companion || !WaitUntil([&] { return FindWindowA("TMainForm", "Zentrik") || !companion->IsRunning(); },
                               ReadyTimeoutMs))
    return nullptr;
  return companion->IsRunning() ? companion : nullptr;
}

ChildProgram* SimWorld::StartQpsCompanion(const std::string& arguments) {
  ChildProgram* companion = Keep(ChildProgram::Start(SimboardFolder() + "OktanEngineCompanion.exe",
                                                     Options("--log \"" + m_folder + "qps.log\" " + arguments)));
  if (!companion || !WaitUntil([&] { return FindWindowA("TMainForm", "Oktan Engine") || !companion->IsRunning(); },
                               ReadyTimeoutMs))
    return nullptr;
  return companion->IsRunning() ? companion : nullptr;
}

ChildProgram* SimWorld::StartBusyWindows(const std::string& arguments) {
  ChildProgram* busy = Keep(ChildProgram::Start(SimboardFolder() + "BusyWindows.exe", Options(arguments)));
  // Either of the two window classes counts as ready.
  if (!busy || !WaitUntil([&] {
        return FindWindowA("TProgressDialog", nullptr) || FindWindowA("TfrmGuiBackground", nullptr) ||
               !busy->IsRunning();
      }, ReadyTimeoutMs))
    return nullptr;
  return busy->IsRunning() ? busy : nullptr;
}

std::string SimWorld::CopyProgram(const std::vector<std::string>& entries) {
  const std::string folder = m_folder + "program\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  // The program is always copied; an entry missing from the dist folder is skipped by CopyTree.
  CopyTree(DistFolder() + "ZentrikRemote.exe", folder + "ZentrikRemote.exe");
  for (const std::string& entry : entries) CopyTree(DistFolder() + entry, folder + entry);
  return folder;
}

ChildProgram* SimWorld::StartProgram(const std::string& arguments, bool waitReady) {
  return StartProgramAt(DistFolder() + "ZentrikRemote.exe", "", arguments, waitReady);
}

ChildProgram* SimWorld::StartProgramAt(const std::string& path, const std::string& currentFolder,
                                       const std::string& arguments, bool waitReady) {
  ChildOptions options = Options(arguments);
  options.currentFolder = currentFolder;
  ChildProgram* program = Keep(ChildProgram::Start(path, options));
  if (!program) return nullptr;
  // m_program points at the newest program even when a wait below fails and null is returned.
  m_program = program;
  if (!waitReady) return program;
  // Input idle: the message loop runs, so start-up (forms, state machine) is done.
  if (WaitForInputIdle(program->Handle(), ReadyTimeoutMs) != 0 || !program->IsRunning()) return nullptr;
  // Only a service started by this world makes the program wait until at least one window is
  // registered.
  if (m_service && !WaitUntil([&] { return RegisteredCount().value_or(0) > 0; }, ReadyTimeoutMs)) return nullptr;
  return program;
}

bool SimWorld::Deliver(uint32_t message, uint32_t wParam, uint32_t lParam) {
  // True only when the service reports Delivered.
  return simboard::remote::DeliverThroughService({message, wParam, lParam}) == simboard::remote::Delivery::Delivered;
}

std::optional<unsigned> SimWorld::RegisteredCount() { return simboard::remote::RegisteredWindowCount(); }

HWND SimWorld::ProgramWindow(const char* className, const char* caption) const {
  if (!m_program) return nullptr;
  // Only top-level windows of the last started program's process are searched.
  WindowSearch search{m_program->Id(), className, caption, nullptr};
  EnumWindows(&ConsiderWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool SimWorld::OverlayVisible() const {
  HWND overlay = Overlay();
  return overlay && IsWindowVisible(overlay);
}

std::optional<BYTE> SimWorld::OverlayAlpha() const {
  HWND overlay = Overlay();
  BYTE alpha = 0;
  DWORD flags = 0;
  // Nothing when there is no overlay, the query fails, or the window's flags do not include
  // LWA_ALPHA.
  if (!overlay || !GetLayeredWindowAttributes(overlay, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA))
    return std::nullopt;
  return alpha;
}

}  // namespace zrtest
