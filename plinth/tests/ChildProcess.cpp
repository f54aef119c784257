/*
 * Starts a program whose standard input comes from one pipe and whose standard output and error go
 * into another, so a test can talk to it line by line. Start makes both pipes, launches the child
 * with the inheritable ends, and keeps the process handle, the write end of the input and the read
 * end of the output. ReadLine keeps bytes in m_pending across calls and polls the pipe until a
 * newline arrives or its deadline passes. WaitForExit closes the input before waiting, and the
 * destructor terminates a child that is still running.
 */
#include "plinth/tests/ChildProcess.h"

#include <algorithm>
#include <vector>

namespace plinth::test {

namespace {

// Owns both ends; any end not moved out closes when the Pipe leaves scope, including on every
// failure path of Start.
struct Pipe {
  win32::KernelHandle read;
  win32::KernelHandle write;
};

// A pipe whose one end the child inherits (its read end when childReads) and
// whose other end stays here.
bool MakePipe(Pipe& pipe, bool childReads) {
  // Both ends start inheritable and the end kept here loses the flag below, so the child holds
  // only its own end and can see the end of its input once this side closes it.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) return false;
  // The ends are owned before the flag call, so they still close if SetHandleInformation fails.
  pipe.read.Reset(read);
  pipe.write.Reset(write);
  return SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0) != FALSE;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program, const std::string& arguments) {
  Pipe input;
  Pipe output;
  if (!MakePipe(input, true) || !MakePipe(output, false)) return nullptr;

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // STARTF_USESTDHANDLES makes the child use the three handles below; standard error shares the
  // output pipe, so both streams arrive mixed in ReadLine.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.read.Get();
  startup.hStdOutput = output.write.Get();
  startup.hStdError = output.write.Get();
  // The program is quoted so spaces in its folder stay one argument: program "C:\a b\p.exe" with
  // arguments "x" gives "C:\a b\p.exe" x, quotes included.
  std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  // CreateProcessA may write into the command line, so it gets a mutable copy ending in NUL.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return nullptr;
  }
  std::unique_ptr<ChildProcess> child(new ChildProcess);
  child->m_process.Reset(info.hProcess);
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(info.hThread);
  child->m_id = info.dwProcessId;
  child->m_input = std::move(input.write);
  child->m_output = std::move(output.read);
  // The child's ends close here, so that its exit shows as the end of its output.
  return child;
}

ChildProcess::~ChildProcess() {
  // A child that has already exited, or a missing process handle, is left alone; otherwise the
  // wait of up to 5000 ms lets termination finish before the handles close.
  if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(m_process.Get(), 1);
    WaitForSingleObject(m_process.Get(), 5000);
  }
}

bool ChildProcess::WriteLine(const std::string& line) {
  const std::string bytes = line + "\n";
  DWORD written = 0;
  // A short write counts as a failure.
  return WriteFile(m_input.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::optional<std::string> ChildProcess::ReadLine(DWORD timeoutMs) {
  // The deadline is fixed once, so time spent reading chunks counts against the timeout; with a
  // timeout of 0 the loop still returns a line that is already buffered or readable.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    const std::size_t end = m_pending.find('\n');
    if (end != std::string::npos) {
      std::string line = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      // Removes the CR of a CRLF line end: "ok\r\n" gives "ok".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    DWORD available = 0;
    // Bytes of a final line without a newline stay in m_pending and are not returned.
    if (!PeekNamedPipe(m_output.Get(), nullptr, 0, nullptr, &available, nullptr)) return std::nullopt;  // ended
    if (available > 0) {
      // Only the bytes the peek reported are asked for, so ReadFile does not block.
      std::string chunk(available, '\0');
      DWORD read = 0;
      if (!ReadFile(m_output.Get(), chunk.data(), available, &read, nullptr)) return std::nullopt;
      m_pending.append(chunk, 0, read);
      continue;
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return std::nullopt;
    // Wakes early when the child ends; then the next peek tells whether output is left.
    WaitForSingleObject(m_process.Get(), static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)));
  }
}

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) {
  // After this, WriteLine fails; a child that reads to the end of its input can now finish.
  m_input.Reset();
  // On timeout the child keeps running until the destructor terminates it.
  if (WaitForSingleObject(m_process.Get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(m_process.Get(), &code);
  return code;
}

}  // namespace plinth::test
