/*
 * Shared helpers for the simboard tests: they find programs in the build's simboard folder, read
 * and write whole text files, start child processes, and make temporary folders and board files
 * that clean up after themselves. RunProgram combines them. It makes a TempFolder, starts a
 * ChildProcess whose stdout and stderr go to a file in that folder, and waits for the process to
 * exit. It then reads the file back, dropping carriage returns, before the folder is deleted.
 * BoardFixture writes a board file into its own TempFolder and points ZR_BOARD at it, and child
 * processes started afterwards inherit that variable.
 */
#include "simboard/tests/TestSupport.h"

#include "oc/AcpiLibrary.h"
#include "win32/ProgramPath.h"

#include <vector>

namespace simboard::test {
namespace {

// Deletes depth-first. "." and ".." must be skipped, or the recursion would revisit the folder
// itself or its parent. Failures are ignored, and RemoveDirectoryA only succeeds once everything
// inside has gone.
void DeleteTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  win32::FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
  if (search) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search.Get(), &found));
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

// Example: if ProgramFolder gives "C:\b\build\tests\", pop_back leaves "C:\b\build\tests", the
// substring before the last backslash is "C:\b\build", and the result is
// "C:\b\build\simboard\name".
std::string SimboardFile(const std::string& name) {
  // The simulated board's programs lie in build\simboard, beside build\tests.
  std::string tests = win32::ProgramFolder();
  tests.pop_back();
  return tests.substr(0, tests.find_last_of('\\')) + "\\simboard\\" + name;
}

std::string SimboardProgram(const std::string& name) { return SimboardFile(name + ".exe"); }

std::string ReadTextFile(const std::string& path) {
  win32::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A file that cannot be opened gives the same empty string as an empty file.
  if (!file) return {};
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0) text.append(chunk, read);
  return text;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  win32::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // A short write counts as failure, as does a file that could not be created.
  return file && WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// CreateProcessA may write into its command line, so the line is copied into a mutable buffer. The
// output handle is inheritable, and handles are inherited only when an output path was given. The
// local handle closes when the constructor ends, while the child keeps its own copy. If
// CreateProcessA fails, m_process stays empty and Started() returns false.
ChildProcess::ChildProcess(const std::string& program, const std::string& arguments, const std::string& outputPath) {
  std::string commandLine = "\"" + program + "\" " + arguments;
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  win32::FileHandle output;
  if (!outputPath.empty()) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    output.Reset(CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output.Get();
    startup.hStdError = output.Get();
  }
  PROCESS_INFORMATION info{};
  if (CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, output ? TRUE : FALSE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &info)) {
    CloseHandle(info.hThread);
    m_process.Reset(info.hProcess);
    m_id = info.dwProcessId;
  }
}

ChildProcess::~ChildProcess() { Terminate(); }

// When the process is still running after the wait, GetExitCodeProcess reports STILL_ACTIVE, which
// is what the header promises.
DWORD ChildProcess::WaitForExit(DWORD timeoutMs) {
  if (!m_process) return STILL_ACTIVE;
  WaitForSingleObject(m_process.Get(), timeoutMs);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(m_process.Get(), &code);
  return code;
}

// Acts only on a process that has not already exited. It gives exit code 1 and waits up to 5000 ms
// for the process to end.
void ChildProcess::Terminate() {
  if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(m_process.Get(), 1);
    WaitForSingleObject(m_process.Get(), 5000);
  }
}

ProgramResult RunProgram(const std::string& name, const std::string& arguments) {
  TempFolder folder;
  const std::string outputPath = folder.File("output.txt");
  ProgramResult result;
  {
    // The child is destroyed before the file is read, so a program still running after the wait is
    // terminated first. In that case exitCode stays STILL_ACTIVE.
    ChildProcess child(SimboardProgram(name), arguments, outputPath);
    result.exitCode = child.WaitForExit();
  }
  // Console programs write text mode: line ends as \r\n.
  for (char c : ReadTextFile(outputPath)) {
    if (c != '\r') result.output += c;
  }
  return result;
}

// The process id keeps concurrent test processes apart. The counter, incremented atomically, keeps
// the folders of one process apart; the first folder gets 1.
TempFolder::TempFolder() {
  static LONG counter = 0;
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  m_path = std::string(base) + "simboard-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(InterlockedIncrement(&counter));
  CreateDirectoryA(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { DeleteTree(m_path); }

// m_folder is declared before m_path, so it is built first; m_path's initializer depends on it. In
// the destructor ZR_BOARD is cleared first, and the folder is deleted afterwards as a member.
BoardFixture::BoardFixture(const std::string& text) : m_path(m_folder.File("board.txt")) {
  WriteTextFile(m_path, text);
  SetEnvironmentVariableA("ZR_BOARD", m_path.c_str());
}

BoardFixture::~BoardFixture() { SetEnvironmentVariableA("ZR_BOARD", nullptr); }

// Returning a type with deleted copy works only through C++17's guaranteed copy elision.
BoardFixture BoardFixture::DefaultBoardCopy() { return BoardFixture(ReadTextFile(SimboardFile("DefaultBoard.txt"))); }

// Only the low bit of AcpiReadItem's result is taken as success.
uint32_t ReadItemOr(uint32_t id, uint32_t fallback) {
  uint32_t value = 0;
  return (AcpiReadItem(id, &value) & 1) ? value : fallback;
}

}  // namespace simboard::test
