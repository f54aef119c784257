/*
 * Starts a child process with a quoted program path, optional arguments, an environment that
 * merges changes into the caller's own, and standard streams tied to NUL, and hands back an owner
 * of its process handle. `Start` is the only way to make a `ChildProgram`. `IsRunning`,
 * `WaitForExit` and `Kill` all work through waits on that one handle. The destructor calls `Kill`,
 * so a still-running child ends when its owner goes.
 */
#include "tests/support/ChildProgram.h"

#include <cstring>
#include <vector>

namespace zrtest {

namespace {

// Case-insensitive ordering makes names that differ only in case, such as "Path" and "PATH", one
// map entry.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const { return _stricmp(a.c_str(), b.c_str()) < 0; }
};

using FreeEnvironment = win32::UniqueHandle<LPCH, &FreeEnvironmentStringsA>;

}  // namespace

std::string EnvironmentBlock(const std::map<std::string, std::string>& changes) {
  // Windows compares variable names without regard to case and wants them sorted.
  std::map<std::string, std::string, CaseInsensitiveLess> variables;
  FreeEnvironment block(GetEnvironmentStringsA());
  // The block is a run of NUL-terminated strings ended by an empty one; a null block yields no
  // variables.
  for (const char* entry = block.Get(); entry && *entry; entry += std::strlen(entry) + 1) {
    // For an entry such as "=C:=C:\work", the search starts past the first character, so the name
    // is "=C:".
    const char* equals = std::strchr(entry + 1, '=');  // a leading '=' belongs to the name
    // Entries without any '=' are dropped.
    if (!equals) continue;
    variables[std::string(entry, equals)] = equals + 1;
  }
  // Changes replace existing values regardless of case, so "path" overwrites an inherited "Path".
  for (const auto& [name, value] : changes) variables[name] = value;
  std::string result;
  for (const auto& [name, value] : variables) {
    result += name + "=" + value;
    result.push_back('\0');
  }
  // The final extra NUL ends the block after the last variable's own terminator.
  result.push_back('\0');
  return result;
}

std::unique_ptr<ChildProgram> ChildProgram::Start(const std::string& program, const ChildOptions& options) {
  std::string commandLine = "\"" + program + "\"";
  if (!options.arguments.empty()) commandLine += " " + options.arguments;
  // CreateProcessA may write into its command line, so it gets a writable copy rather than the
  // string's buffer.
  std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
  mutableLine.push_back('\0');
  std::string environment = EnvironmentBlock(options.environment);

  win32::FileHandle nul(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  // The NUL handle must be inheritable to serve as the child's streams; handles are inherited only
  // when it opened.
  if (nul) SetHandleInformation(nul.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (nul) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.Get();
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), mutableLine.data(), nullptr, nullptr, nul.IsValid(), 0, environment.data(),
                      options.currentFolder.empty() ? nullptr : options.currentFolder.c_str(), &startup, &info)) {
    return nullptr;
  }
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(info.hThread);
  return std::unique_ptr<ChildProgram>(new ChildProgram(win32::KernelHandle(info.hProcess), info.dwProcessId));
}

ChildProgram::~ChildProgram() { Kill(); }

// Any wait result other than a time-out, a failed wait included, counts as not running.
bool ChildProgram::IsRunning() const { return WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ChildProgram::WaitForExit(DWORD timeoutMs) const {
  // A time-out or a failed wait gives nothing.
  if (WaitForSingleObject(m_process.Get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(m_process.Get(), &code);
  return code;
}

void ChildProgram::Kill() {
  if (!IsRunning()) return;
  // The child is ended with exit code 1. The unbounded wait means it has fully ended once Kill
  // returns.
  TerminateProcess(m_process.Get(), 1);
  WaitForSingleObject(m_process.Get(), INFINITE);
}

}  // namespace zrtest
