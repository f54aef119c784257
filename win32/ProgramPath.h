// Where the running program lies: its file and its folder, which holds the
// program's libraries, pictures, movies and language files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// The full path of the program file, however long.
inline std::string ProgramFile() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) return std::string(buffer.data(), length);
    // A length equal to the buffer's size means the path may have been cut.
    buffer.resize(buffer.size() * 2);
  }
}

// The folder part of `path` with its delimiter: up to and including its last
// backslash; without one, up to and including its first colon (the drive); with
// neither, empty.
inline std::string FolderOf(const std::string& path) {
  size_t end = path.rfind('\\');
  if (end == std::string::npos) end = path.find(':');
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// The folder of the program file, with its trailing backslash.
inline std::string ProgramFolder() { return FolderOf(ProgramFile()); }

}  // namespace win32
