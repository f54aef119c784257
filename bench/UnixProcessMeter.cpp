/*
 * Reads Linux /proc through Wine's Z: drive to find another program's Linux process and add up its
 * threads' processor time. ProcPath maps a Linux path to its Z: form, and ForEachNumberedEntry
 * lists the numeric names in a /proc folder. FindUnixProcess walks those names as process ids,
 * while ProcessorMeter::Sample walks them as thread ids. Sample keeps the latest nanosecond count
 * of each thread in m_threadNs and TotalMs sums them, so TotalMs reports nothing until Sample has
 * run.
 */
#include "bench/UnixProcessMeter.h"

#include "tests/support/FileText.h"
#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <cstdlib>
#include <cstring>

namespace zrbench {

namespace {

// Linux paths reach Windows programs through drive Z:.
std::string ProcPath(const std::string& linuxPath) {
  // For example, /proc/42/task becomes Z:\proc\42\task.
  std::string path = "Z:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

template <class Visit>
void ForEachNumberedEntry(const std::string& folder, Visit visit) {
  WIN32_FIND_DATAA found;
  const win32::FindHandle search(FindFirstFileA((ProcPath(folder) + "\\*").c_str(), &found));
  if (!search) return;
  do {
    char* end = nullptr;
    const unsigned long number = std::strtoul(found.cFileName, &end, 10);
    // Only wholly decimal names count: "42" visits 42, while "self" (end still at the start) and
    // "42a" (end not at the null) are skipped.
    if (end != found.cFileName && *end == '\0') visit(static_cast<unsigned>(number));
  } while (FindNextFileA(search.Get(), &found));
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (_strnicmp(text.c_str() + i, part.c_str(), part.size()) == 0) return true;
  }
  return false;
}

}  // namespace

std::string OwnPrefix() {
  // The wrapper that runs us names the prefix; without it, the build folder's own.
  char prefix[MAX_PATH];
  // When the value does not fit, the call returns the size it needs, which is at least MAX_PATH;
  // so only lengths from 1 to MAX_PATH - 1 are used.
  const DWORD named = GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
  if (named > 0 && named < MAX_PATH) return prefix;
  std::string own = win32::ProgramFile();  // Z:\...\build\bench\ZentrikBench.exe
  // Drops the two characters of the drive letter and colon.
  own = own.substr(2);
  for (char& c : own)
    if (c == '\\') c = '/';
  own = own.substr(0, own.find_last_of('/'));  // .../build/bench
  // For example, /home/u/build/bench/ZentrikBench.exe gives /home/u/build/wineprefix.
  return own.substr(0, own.find_last_of('/')) + "/wineprefix";
}

std::optional<unsigned> FindUnixProcess(const std::string& exeName, const std::string& prefix) {
  std::optional<unsigned> result;
  const std::string wanted = std::string("WINEPREFIX=") + prefix;
  ForEachNumberedEntry("/proc", [&](unsigned pid) {
    // The walk cannot be stopped from here, so once a pid matches, the remaining entries are
    // skipped.
    if (result) return;
    const std::string folder = "/proc/" + std::to_string(pid);
    if (!ContainsNoCase(zrtest::ReadFileText(ProcPath(folder + "/cmdline")), exeName)) return;
    const std::string environment = zrtest::ReadFileText(ProcPath(folder + "/environ"));
    // environ holds null-terminated NAME=value entries back to back; each step moves past one
    // entry and its null, and a match must equal the whole entry.
    for (size_t at = 0; at < environment.size(); at += std::strlen(environment.c_str() + at) + 1) {
      if (std::strcmp(environment.c_str() + at, wanted.c_str()) == 0) {
        result = pid;
        return;
      }
    }
  });
  return result;
}

void ProcessorMeter::Sample() {
  const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task";
  ForEachNumberedEntry(tasks, [&](unsigned tid) {
    // The first field: nanoseconds this thread has run on a processor.
    const std::string text = zrtest::ReadFileText(ProcPath(tasks + "/" + std::to_string(tid) + "/schedstat"));
    if (text.empty()) return;
    // schedstat only grows, so the latest read replaces the thread's earlier count.
    m_threadNs[tid] = std::strtoull(text.c_str(), nullptr, 10);
  });
}

double ProcessorMeter::TotalMs() const {
  uint64_t total = 0;
  for (const auto& [tid, ns] : m_threadNs) total += ns;
  // Converts nanoseconds to milliseconds: 2,500,000 ns gives 2.5.
  return static_cast<double>(total) / 1e6;
}

}  // namespace zrbench
